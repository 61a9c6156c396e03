// An area's own data: name, type, width, length, height and default operating schedule, with its
// square footage and identical area count shown. Creates the area when none is given. Done checks
// the name, writes the area and stores the file itself; a changed default schedule may be pushed to
// the area's items that used the old one.
#pragma once

#include "platform/core/Nullable.h"
#include "screens/common/SubControllerBase.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TIBF_Area;

struct TSubControllerLVAreaInfoDTO {
    // The area to edit; none makes a new one, which is here after Done.
    std::shared_ptr<TIBF_Area> area;
    QString areaName;  // proposed name of a new area
};

class TSubControllerLVAreaInfo final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerLVAreaInfoDTO;
    explicit TSubControllerLVAreaInfo(QObject* owner) : TSubControllerBase(owner) {}

    static const QString kNotUnique;
    // The question when the default schedule changes: old name, old hours, new name, new hours.
    static QString ScheduleChangedQuestion(const QString& oldName, double oldHours, const QString& newName, double newHours);

    DTO dto;
    QLineEdit* edtAreaName = nullptr;
    QComboBox* cbAreaType = nullptr;
    QLineEdit* edtWidth = nullptr;
    QLineEdit* edtDepth = nullptr;
    QLineEdit* edtHeight = nullptr;
    QLabel* lblSquareFootage = nullptr;
    QLabel* lblAreaCount = nullptr;
    QComboBox* cbOperatingSchedules = nullptr;
    QLineEdit* edtHoursPerYear = nullptr;

protected:
    void FillView() override;
    bool Accept() override;

private:
    bool IsNameUnique(const QString& name) const;
    void WriteArea(TIBF_Area& area);
    // Writes the schedule; answers whether the area's items must be asked about.
    bool WriteSchedule(TIBF_Area& area);

    QString oldOperatingScheduleName;
    NDouble oldOperatingScheduleValue;
    // Done waits for the answer about the items; a second Done meanwhile does nothing.
    bool waitingForAnswer = false;
    bool answered = false;
};

// Gives every item of the area whose hours equal oldHours (none counts as 0) the area's default.
void PushDefaultScheduleToItems(TIBF_Area& area, double oldHours);
