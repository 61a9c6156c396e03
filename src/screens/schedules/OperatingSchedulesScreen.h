// The operating schedules list of the current file: a filter strip, one row per schedule with its
// tick box, Make Default and Edit, and the side bar's Add and Delete. The frame shows what its
// controller decides and hands it the user's touches.
#pragma once

#include "screens/common/FilteredList.h"
#include "screens/schedules/ControllerOperatingSchedules.h"

#include <QWidget>
#include <memory>

class QLabel;
class TFOListView;
class TNavigationHeader;
class TPlainDetail;
class TSearchHeader;
class TSideBarAddRemove;
class TToolHeader;

// (Named apart from the schedule selection's TOperatingSchedules, the list type every editor uses.)
class TOperatingSchedulesScreen : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under OperatingSchedules.
    explicit TOperatingSchedulesScreen(QWidget* parent = nullptr);
    ~TOperatingSchedulesScreen() override;

    TControllerOperatingSchedules& Controller() { return *controller; }

    void ShowClientTitle();
    void SetUpList();
    // Add (and the hidden Notes & Measures) only while the file may change; Delete waits for a tick.
    void SetEditingAllowed(bool allowed);
    QString FilterText() const;
    void ShowRows(const std::vector<TScheduleRow>& rows);
    void ShowTick(int row, bool ticked);
    void ShowCounts(const TScheduleCountTexts& counts);
    void SetRemoveEnabled(bool enabled);

    TToolHeader* ToolHeader1;
    TNavigationHeader* NavigationHeader1;
    TPlainDetail* PlainDetail1;
    TSearchHeader* SearchHeader1;
    QLabel* lblNoRows;
    TFOListView* FOListView1;
    TSideBarAddRemove* SideBarAddRemove1;

private:
    TFilteredList list;
    std::unique_ptr<TControllerOperatingSchedules> controller;
};
