// What the list screens (documents, notes summary, operating schedules) share: the filter strip
// with its count, the notice shown in place of rows, the list of rows and the look of a row's
// buttons and background.
#pragma once

#include "components/FOListItemObjects.h"
#include "components/FOListView.h"
#include "screens/common/GuardedConnect.h"
#include "shell/SearchHeaders.h"

#include <QString>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;
class TNavigationHeader;

// The strip, the notice and the list, made for the frame and added to its column in that order
// (the list takes the room left).
struct TFilteredList {
    TSearchHeader* searchHeader = nullptr;
    QLabel* lblNoRows = nullptr;
    TFOListView* listView = nullptr;
};
TFilteredList NewFilteredList(QWidget* frame, QVBoxLayout& column, const QString& placeholder);
// A whole list screen: the navigation header (its back button shown, the right one hidden) over
// the filtered list, filling the frame.
TFilteredList NewListScreen(QWidget* frame, TNavigationHeader*& header, const QString& placeholder);

// The text of the strip's edit.
QString SearchText(const TSearchHeader& header);

// Hands the strip's text and the taps on a row's buttons to the screen's controller, each guarded.
template <class Controller>
void ConnectFilteredList(const TFilteredList& list, Controller* controller, void (Controller::*filterChanged)(const QString&),
                         void (Controller::*buttonClicked)(int row, const QString& buttonName))
{
    TSearchHeader* header = list.searchHeader;
    header->OnChange = [header, controller, filterChanged](QObject*) {
        RunGuarded([&] { (controller->*filterChanged)(SearchText(*header)); });
    };
    list.listView->OnButtonClick = [controller, buttonClicked](TFOListView*, TFOListViewItem* item, TFOListItemActionButton* button) {
        RunGuarded([&] { (controller->*buttonClicked)(item->Index(), button->Name()); });
    };
}
// The count in the strip, and the notice (hidden when empty).
void ShowFilteredCount(const TFilteredList& list, const QString& count, const QString& notice);

// The list refilled with one row per entry, none selected.
template <class Row, class Fill>
void ShowFilteredRows(TFOListView& listView, const std::vector<Row>& rows, Fill&& fill)
{
    listView.BeginUpdate();
    listView.SetItemIndex(-1);
    listView.Items().Clear();
    for (const Row& row : rows)
        fill(*listView.Items().Add(), row);
    listView.EndUpdate();
}

// A row's button: the caption under a glyph drawn on a background glyph.
std::unique_ptr<TFOActionButtonInstanceData> ListRowButton(bool visible, const QString& caption, const QString& background,
                                                           TAlphaColor backgroundColor, const QString& glyph);
// An area row's left button: the area's count ("3x", at least 1) written on a pale picture of an
// area, where it can be read.
std::unique_ptr<TFOActionButtonInstanceData> AreaCountButton(int areaCount);
// A row's background of one colour with a grey line below.
std::unique_ptr<TFOBackgroundInstanceData> ListRowBackground(TAlphaColor color);
