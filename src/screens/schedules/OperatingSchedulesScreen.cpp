/*
 * Shows the schedules list and passes the user's actions to the controller, which calls back with
 * rows, ticks and counts. The filter strip, the notice and the list come from the shared
 * filtered-list helpers, and this code adds the headers, the side bar and the look of a row. The
 * constructor sets up the widgets first, then the controller, then the connections. Row clicks
 * identify a row by its place in the shown list, so the controller's rows must keep that order.
 */
#include "screens/schedules/OperatingSchedulesScreen.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/FilteredList.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/SideBarAddRemove.h"
#include "screens/schedules/EntryPages.h"
#include "shell/SearchHeaders.h"
#include "shell/ToolHeaders.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString kTickGlyph = QStringLiteral("U");

// The box is the background glyph and the tick the foreground glyph, so an unticked row still
// shows an empty box.
std::unique_ptr<TFOActionButtonInstanceData> TickBox(bool ticked)
{
    return ListRowButton(true, QString(), QStringLiteral("h"), 0xFFB3B3B3, ticked ? kTickGlyph : QString());
}

// Turns one row into list item data. It is also handed to ShowFilteredRows as the function that
// fills each item, so its parameters must fit that helper.
void FillRow(TFOListViewItem& item, const TScheduleRow& row)
{
    item.Text = row.text;
    item.SetData(QStringLiteral("det1"), row.detail);
    item.SetData(QStringLiteral("Background"), ListRowBackground(0xFFFFFFFF));
    item.SetData(kScheduleCheckbox, TickBox(row.ticked));
    // The button's data is set even when it is not offered; the first argument then hides it, as
    // for the row that carries the default.
    item.SetData(kMakeDefaultButton, ListRowButton(row.offersMakeDefault, QStringLiteral("Make Default"), QStringLiteral("C"), 0xFFEEEEEE, QStringLiteral("U")));
    item.SetData(kEditScheduleButton, ListRowButton(true, QStringLiteral("Edit"), QStringLiteral("C"), 0xFFEEEEEE, QStringLiteral("B")));
}

}

TOperatingSchedulesScreen::TOperatingSchedulesScreen(QWidget* parent) : QWidget(parent)
{
    ToolHeader1 = NewToolHeader(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    PlainDetail1 = new TPlainDetail(this);
    PlainDetail1->SetLook(0xFFFFFABD, 0xFFEDE8A1, QStringLiteral("Operating Schedules"), QStringLiteral("D"));

    SideBarAddRemove1 = new TSideBarAddRemove(this);
    SideBarAddRemove1->setObjectName(QStringLiteral("SideBarAddRemove1"));
    SideBarAddRemove1->btnNotesAndMeasures->hide();
    SideBarAddRemove1->btnClone->hide();

    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->addWidget(NavigationHeader1);
    content->addWidget(PlainDetail1);
    // The helper receives the content layout, so it is called after the two headers are added, to
    // come below them.
    list = NewFilteredList(this, *content, QStringLiteral("Filter Schedules"));
    // These three are shortcuts to widgets of the filtered list, kept so that other code can reach
    // them directly.
    SearchHeader1 = list.searchHeader;
    lblNoRows = list.lblNoRows;
    FOListView1 = list.listView;
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addLayout(content, 1);
    body->addWidget(SideBarAddRemove1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(ToolHeader1);
    frame->addLayout(body, 1);

    // Created once the widgets exist, since it gets a reference to this screen. Ownership stays
    // here; the registration receives a plain pointer.
    controller = std::make_unique<TControllerOperatingSchedules>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::OperatingSchedules, controller.get());

    TControllerOperatingSchedules* schedules = controller.get();
    // Connects the filter text and the row buttons to two controller methods, given as member
    // pointers. Their signatures must therefore stay in step with the helper.
    ConnectFilteredList(list, schedules, &TControllerOperatingSchedules::FilterChanged,
                        &TControllerOperatingSchedules::RowButtonClicked);
    // These handlers capture the plain controller pointer, valid as long as the screen owns the
    // controller.
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this, [schedules] { schedules->BackClicked(); });
    connectGuarded(SideBarAddRemove1->btnAdd, &QPushButton::clicked, this, [schedules] { schedules->AddClicked(); });
    connectGuarded(SideBarAddRemove1->btnRemove, &QPushButton::clicked, this, [schedules] { schedules->RemoveClicked(); });
}

TOperatingSchedulesScreen::~TOperatingSchedulesScreen() = default;

// The :: is needed to reach the free function, as this method hides its name.
void TOperatingSchedulesScreen::ShowClientTitle()
{
    ::ShowClientTitle(*NavigationHeader1);
}

// Selects the tick box and the two buttons of a row, then widens the middle button. The setup must
// run before the widening, which works on the list's appearances.
void TOperatingSchedulesScreen::SetUpList()
{
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(*FOListView1, 0xFFFFFFFF, 0xFFDCECFF, B::Checkbox | B::ActionButtonMiddleRight | B::ActionButtonRight);
    // "Make Default" needs more room under its button than the common 60.
    for (TFOItemAppearance* appearance : {FOListView1->ItemAppearance(), FOListView1->ItemEditAppearance()}) {
        // An unchecked cast: both appearances must be preset ones. Each is widened, so rows look
        // alike in normal and edit mode.
        auto& rows = static_cast<TFOPresetItemObjects&>(*appearance);
        rows.BeginUpdate();
        rows.ActionButtonMiddleRight->Width = 84;
        rows.EndUpdate();
    }
}

// Treats the three buttons alike; a later SetRemoveEnabled call overrides the state given to
// Remove here.
void TOperatingSchedulesScreen::SetEditingAllowed(bool allowed)
{
    SideBarAddRemove1->btnNotesAndMeasures->setEnabled(allowed);
    SideBarAddRemove1->btnAdd->setEnabled(allowed);
    SideBarAddRemove1->btnRemove->setEnabled(allowed);
}

QString TOperatingSchedulesScreen::FilterText() const
{
    return SearchText(*SearchHeader1);
}

// Passes the rows in the order received, which gives the indexes that ShowTick and the row clicks
// use.
void TOperatingSchedulesScreen::ShowRows(const std::vector<TScheduleRow>& rows)
{
    ShowFilteredRows(*FOListView1, rows, FillRow);
}

// Replaces the tick data of one shown row and repaints, leaving the other rows, the selection and
// the scroll position alone. The index must be within the rows last shown.
void TOperatingSchedulesScreen::ShowTick(int row, bool ticked)
{
    FOListView1->Items()[row]->SetData(kScheduleCheckbox, TickBox(ticked));
    FOListView1->viewport()->update();
}

// The helper takes no visibility flag, so a notice that is not to be seen is replaced by an empty
// text.
void TOperatingSchedulesScreen::ShowCounts(const TScheduleCountTexts& counts)
{
    ShowFilteredCount(list, counts.count, counts.noticeVisible ? counts.notice : QString());
}

void TOperatingSchedulesScreen::SetRemoveEnabled(bool enabled)
{
    SideBarAddRemove1->btnRemove->setEnabled(enabled);
}
