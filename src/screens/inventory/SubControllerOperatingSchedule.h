// The yearly operating hours of a row, total and in peak time, with the file's named schedules to
// choose from. The dialog writes nothing itself: Done returns the numbers with doChange set.
#pragma once

#include "screens/common/SubControllerBase.h"

class QComboBox;
class QLineEdit;

struct TSubControllerOperatingScheduleDTO {
    double operatingHoursPerYear = 0;
    double operatingHoursPerYearInPeak = 0;
    QString caption;
    bool doChange = false;
};

class TSubControllerOperatingSchedule final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerOperatingScheduleDTO;
    explicit TSubControllerOperatingSchedule(QObject* owner) : TSubControllerBase(owner) {}

    DTO dto;
    QComboBox* cbOperatingSchedules = nullptr;
    QLineEdit* edtHoursPerYear = nullptr;
    QLineEdit* edtPeakHoursPerYear = nullptr;

protected:
    void FillView() override;
    bool Accept() override;
    void Discard() override { dto.doChange = false; }
};
