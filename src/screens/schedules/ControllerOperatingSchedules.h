// The operating schedules list's decisions: the file's schedules under the word filter, one row
// each with its tick, the counts, Make Default and Edit of a row, Add, and Remove of the ticked
// rows of the list as filtered.
#pragma once

#include "app/ItemLookup.h"
#include "app/ViewControllerBaseImpl.h"
#include "screens/schedules/OperatingScheduleChanges.h"

#include <QTimer>
#include <memory>
#include <vector>

class TControllerPartToolHeader;
class TOperatingSchedulesScreen;

// The names of the row objects.
inline const QString kScheduleCheckbox = QStringLiteral("Checkbox");
inline const QString kMakeDefaultButton = QStringLiteral("ButtonMiddleRight");
inline const QString kEditScheduleButton = QStringLiteral("ButtonRight");

class TControllerOperatingSchedules final : public TViewControllerBaseImpl {
public:
    explicit TControllerOperatingSchedules(TOperatingSchedulesScreen& view);
    ~TControllerOperatingSchedules() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void AfterLeaveView() override;

    // What the frame reports.
    void FilterChanged(const QString& text);
    void RowButtonClicked(int row, const QString& objectName);
    void AddClicked();
    void RemoveClicked();
    void BackClicked();

    const std::vector<TScheduleRow>& Rows() const { return rows; }
    bool AnyTicked() const;

    static constexpr int kDeferMs = 10;

private:
    // The file's schedules into the lookup, the edit's filter applied again.
    void ReloadLookup();
    void Rebuild();
    void UpdateCounts();

    TOperatingSchedulesScreen& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    TItemLookup itemLookup;
    std::vector<TScheduleRow> rows;
    QTimer deferTimer;
};
