// The "File Assessment Date" dialog of the file overview: the user picks the date and time of the
// site assessment; Done stores them in the stage entry of the file's last stage. Half the size of
// the screen, without Cancel: a click beside it closes without storing.
#pragma once

#include "platform/core/DateTime.h"
#include "screens/common/SubControllerBase.h"

class TIBF_File;
class TTypedDateTimeEdit;

struct TSubControllerAssessmentDateTimeDTO {
    // Shown when the dialog opens; unset (0) shows the present day and hour instead.
    TDateTime assessmentDateTime;
};

class TSubControllerAssessmentDateTime final : public TSubControllerBase {
    Q_OBJECT
public:
    explicit TSubControllerAssessmentDateTime(QObject* owner);

    TSubControllerAssessmentDateTimeDTO dto;
    TTypedDateTimeEdit* DateEdit1 = nullptr;
    TTypedDateTimeEdit* TimeEdit1 = nullptr;

    // The date and time the pickers show, as stored; unset while either cannot be read.
    TDateTime PickedDateTime() const;

protected:
    void FillView() override;
    bool Accept() override;
};

