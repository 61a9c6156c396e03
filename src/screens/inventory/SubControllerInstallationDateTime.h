// The installation date and time of a row: a date picker, a time picker and "Now". The dialog
// writes nothing itself; Done returns the value with doChange set, Cancel clears it. A row without a
// date that Done closes with its date still empty and its time untouched returns no change.
#pragma once

#include "platform/core/DateTime.h"
#include "screens/common/SubControllerBase.h"

class TCorvaneButton;
class TTypedDateTimeEdit;

struct TSubControllerInstallationDateTimeDTO {
    TDateTime installationDateTime;  // in and out
    QString caption;                 // the row's name
    bool doChange = false;
};

class TSubControllerInstallationDateTime final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerInstallationDateTimeDTO;
    explicit TSubControllerInstallationDateTime(QObject* owner) : TSubControllerBase(owner) {}

    DTO dto;
    TTypedDateTimeEdit* DEInstallationDate = nullptr;
    TTypedDateTimeEdit* TEInstallationTime = nullptr;
    TCorvaneButton* btnNow = nullptr;

protected:
    void FillView() override;
    bool Accept() override;
    void Discard() override { dto.doChange = false; }
};
