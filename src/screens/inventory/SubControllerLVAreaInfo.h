// An area's own data: name, type, width, length, height and default operating schedule, with its
// square footage and identical area count shown. Creates the area when none is given. Done stores
// the area through the edit door, which checks the name; a changed default schedule may be pushed
// to the area's items that used the old one.
#pragma once

#include "platform/core/Nullable.h"
#include "screens/common/SubControllerBase.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TIBF_Area;
struct TAreaInfoValues;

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
    // The area as the fields hold it; hours that are not a number are none.
    TAreaInfoValues Values() const;

    QString oldOperatingScheduleName;
    NDouble oldOperatingScheduleValue;
    // Done waits for the answer about the items; a second Done meanwhile does nothing.
    bool waitingForAnswer = false;
    bool answered = false;
};
