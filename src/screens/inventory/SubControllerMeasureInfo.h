// The measure info dialog: one measure of the program's library, read-only, with whether the
// current file qualifies for it. It changes nothing; Done and a click beside it close it.
#pragma once

#include "screens/common/SubControllerBase.h"
#include "screens/inventory/MeasureInfoFields.h"

struct TSubControllerMeasureInfoDTO {
    QString currentMeasureJSON;  // one measure as JSON
};

class TSubControllerMeasureInfo final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerMeasureInfoDTO;
    explicit TSubControllerMeasureInfo(QObject* owner);

    DTO dto;
    TMeasureInfoFields fields;

protected:
    void FillView() override;
};
