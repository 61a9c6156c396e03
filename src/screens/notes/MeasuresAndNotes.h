// The notes summary screen: every note of the current file in one filterable list under the
// client's title bar. The frame shows what its controller decides and hands it the user's touches.
#pragma once

#include "screens/common/FilteredList.h"
#include "screens/notes/ControllerNotesSummary.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class TFOListView;
class TNavigationHeader;
class TSearchHeader;

class TMeasuresAndNotes : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under MeasuresAndNotes.
    explicit TMeasuresAndNotes(QWidget* parent = nullptr);
    ~TMeasuresAndNotes() override;

    TControllerNotesSummary& Controller() { return *controller; }

    void ShowTitle();
    // The rows' look, set on every entry.
    void SetUpList();
    void ShowNotes(const std::vector<TNotesSummaryRow>& rows);
    void ShowCount(const TNotesSummaryCount& count);

    TNavigationHeader* NavigationHeader1;
    TSearchHeader* SearchHeader1;
    QLineEdit* edtSearch;
    TFOListView* FOListView1;
    QLabel* lblNoRows;

private:
    TFilteredList list;
    std::unique_ptr<TControllerNotesSummary> controller;
};
