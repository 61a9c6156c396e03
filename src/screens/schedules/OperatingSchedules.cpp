/*
 * Lays out the schedules list and translates between its widgets and the controller. Clicks and
 * filter changes go to the controller, which answers through the Show and Set methods here; the
 * screen decides nothing about schedules itself. Rows arrive ready made as TScheduleRow and are
 * copied into list items under the data names that the item appearance draws. Row clicks travel
 * back as an item index and a button name, so the shown order must agree with the controller's own
 * rows.
 */
#include "screens/schedules/OperatingSchedules.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "components/IconFont.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/SideBarAddRemove.h"
#include "screens/schedules/EntryPages.h"
#include "shell/PartColors.h"
#include "shell/SearchHeaders.h"
#include "shell/ToolHeaders.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A letter that the icon font draws as a picture, not a text to translate.
const QString kTickGlyph = QStringLiteral("U");

// Describes one action button of a row as a glyph drawn over a background glyph. An invisible
// button still gets its full data, so a row that offers no Make Default differs in the Visible
// flag alone.
std::unique_ptr<TFOActionButtonInstanceData> RowButton(const QString& caption, const QString& glyph, bool visible)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = visible;
    button->Text = caption;
    button->BackgroundGlyph = QStringLiteral("C");
    button->BackgroundGlyphColor = 0xFFEEEEEE;
    button->ForegroundGlyph = glyph;
    button->ForegroundGlyphColor = 0xFF000000;
    return button;
}

// The box itself is the background glyph and the tick the foreground glyph, so an unticked row
// keeps its empty box. A change of tick is made by building new data, not by altering the old.
std::unique_ptr<TFOActionButtonInstanceData> TickBox(bool ticked)
{
    auto box = std::make_unique<TFOActionButtonInstanceData>();
    box->Visible = true;
    box->BackgroundGlyph = QStringLiteral("h");
    box->BackgroundGlyphColor = 0xFFB3B3B3;
    box->ForegroundGlyph = ticked ? kTickGlyph : QString();
    box->ForegroundGlyphColor = 0xFF000000;
    return box;
}

// Fills a list item from a row. The data names must match those of the item appearance and, for
// the buttons, those the controller compares when a click comes back.
void FillRow(TFOListViewItem& item, const TScheduleRow& row)
{
    item.Text = row.text;
    item.SetData(QStringLiteral("det1"), row.detail);
    auto background = std::make_unique<TFOBackgroundInstanceData>();
    // Normal and selected colours are equal, so this background looks the same whether or not the
    // row is selected.
    background->Color = background->SelectedColor = 0xFFFFFFFF;
    background->borderColor = background->borderSelectedColor = 0xFFB3B3B3;
    background->borderSides = Qt::BottomEdge;
    item.SetData(QStringLiteral("Background"), std::move(background));
    item.SetData(kScheduleCheckbox, TickBox(row.ticked));
    // A row that carries the default gets this button with Visible false; Edit below is shown on
    // each row.
    item.SetData(kMakeDefaultButton, RowButton(QStringLiteral("Make Default"), QStringLiteral("U"), row.offersMakeDefault));
    item.SetData(kEditScheduleButton, RowButton(QStringLiteral("Edit"), QStringLiteral("B"), true));
}

}

// Creates the widgets, arranges them, then makes the controller and connects the events. The order
// matters: the controller receives a finished screen, and the handlers need the controller.
TOperatingSchedulesScreen::TOperatingSchedulesScreen(QWidget* parent) : QWidget(parent)
{
    ToolHeader1 = NewToolHeader(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    // The shared header brings a right button that this screen has no use for; the left one serves
    // as Back.
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    PlainDetail1 = new TPlainDetail(this);
    PlainDetail1->SetLook(0xFFFFFABD, 0xFFEDE8A1, QStringLiteral("Operating Schedules"), QStringLiteral("D"));

    TSearchHeader1 = new TSearchHeader(this);
    TSearchHeader1->setObjectName(QStringLiteral("TSearchHeader1"));
    TSearchHeader1->edtSearch->setObjectName(QStringLiteral("edtSearch"));
    TSearchHeader1->edtSearch->setPlaceholderText(QStringLiteral("Filter Schedules"));
    TSearchHeader1->btnSearchIcon->setText(IconFont::Pictograms(QStringLiteral("u")));
    TSearchHeader1->btnSearchIcon->setFont(IconFont::Font(18));
    TSearchHeader1->lblCount->setObjectName(QStringLiteral("lblCount"));
    // The search header's extra check box has no role in this filter.
    TSearchHeader1->chbAdditional->hide();

    // Stands between the filter strip and the list and carries the notice for an empty file or a
    // filter without matches. ShowCounts sets its text and visibility.
    lblNoSchedules = new QLabel(this);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    lblNoSchedules->setWordWrap(true);
    lblNoSchedules->setAlignment(Qt::AlignCenter);
    lblNoSchedules->setContentsMargins(24, 24, 24, 24);
    QFont italic = lblNoSchedules->font();
    italic.setItalic(true);
    italic.setPixelSize(15);
    lblNoSchedules->setFont(italic);
    // The selector uses the object name given above, so renaming the label without changing this
    // text would lose its colours.
    lblNoSchedules->setStyleSheet(QStringLiteral("#lblNoSchedules { color: %1; background-color: white; }").arg(CssColor(0xFF5F5F5F)));

    FOListView1 = new TFOListView(this);
    FOListView1->setObjectName(QStringLiteral("FOListView1"));
    SideBarAddRemove1 = new TSideBarAddRemove(this);
    SideBarAddRemove1->setObjectName(QStringLiteral("SideBarAddRemove1"));
    // The side bar is shared with other screens; here its Add and Remove buttons stay in view.
    SideBarAddRemove1->btnNotesAndMeasures->hide();
    SideBarAddRemove1->btnClone->hide();

    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->addWidget(NavigationHeader1);
    content->addWidget(PlainDetail1);
    content->addWidget(TSearchHeader1);
    content->addWidget(lblNoSchedules);
    // The stretch of 1 gives the list the spare height, while the widgets above it keep the height
    // they ask for.
    content->addWidget(FOListView1, 1);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    // The content takes the spare width and the side bar keeps its own.
    body->addLayout(content, 1);
    body->addWidget(SideBarAddRemove1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(ToolHeader1);
    frame->addLayout(body, 1);

    // The screen owns the controller and the registration gets a plain pointer, so the controller
    // lives as long as the screen does.
    controller = std::make_unique<TControllerOperatingSchedules>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::OperatingSchedules, controller.get());

    // The handlers capture this plain pointer by value; it stays valid while the screen owns the
    // controller.
    TControllerOperatingSchedules* schedules = controller.get();
    // OnChange and OnButtonClick are callbacks, not Qt signals, so connectGuarded does not fit and
    // each body is wrapped in RunGuarded instead.
    TSearchHeader1->OnChange = [this, schedules](QObject*) {
        RunGuarded([&] { schedules->FilterChanged(TSearchHeader1->edtSearch->text()); });
    };
    // The controller learns the row's position in the list as shown, which under a filter is not
    // its position in the file.
    FOListView1->OnButtonClick = [schedules](TFOListView*, TFOListViewItem* item, TFOListItemActionButton* button) {
        RunGuarded([&] { schedules->RowButtonClicked(item->Index(), button->Name()); });
    };
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this, [schedules] { schedules->BackClicked(); });
    connectGuarded(SideBarAddRemove1->btnAdd, &QPushButton::clicked, this, [schedules] { schedules->AddClicked(); });
    connectGuarded(SideBarAddRemove1->btnRemove, &QPushButton::clicked, this, [schedules] { schedules->RemoveClicked(); });
}

TOperatingSchedulesScreen::~TOperatingSchedulesScreen() = default;

// The leading :: picks the free function; without it the name would find this method, which takes
// no argument.
void TOperatingSchedulesScreen::ShowClientTitle()
{
    ::ShowClientTitle(*NavigationHeader1);
}

// Chooses the row's parts: tick box, middle right button and right button. The setup call comes
// first because the loop then adjusts the appearances of the list.
void TOperatingSchedulesScreen::SetUpList()
{
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(*FOListView1, 0xFFFFFFFF, 0xFFDCECFF, B::Checkbox | B::ActionButtonMiddleRight | B::ActionButtonRight);
    // "Make Default" needs more room under its button than the common 60.
    for (TFOItemAppearance* appearance : {FOListView1->ItemAppearance(), FOListView1->ItemEditAppearance()}) {
        // The cast is unchecked and relies on both appearances being preset ones. The normal and
        // the edit appearance get the same width, so the buttons do not shift between the two
        // modes.
        auto& rows = static_cast<TFOPresetItemObjects&>(*appearance);
        rows.BeginUpdate();
        rows.ActionButtonMiddleRight->Width = 84;
        rows.EndUpdate();
    }
}

// Sets the three buttons alike. SetRemoveEnabled sets Remove again, so of these two calls the
// later one decides its state.
void TOperatingSchedulesScreen::SetEditingAllowed(bool allowed)
{
    SideBarAddRemove1->btnNotesAndMeasures->setEnabled(allowed);
    SideBarAddRemove1->btnAdd->setEnabled(allowed);
    SideBarAddRemove1->btnRemove->setEnabled(allowed);
}

QString TOperatingSchedulesScreen::FilterText() const
{
    return TSearchHeader1->edtSearch->text();
}

// Replaces the whole list. The rows are added between BeginUpdate and EndUpdate, so the list can
// treat them as one change.
void TOperatingSchedulesScreen::ShowRows(const std::vector<TScheduleRow>& rows)
{
    FOListView1->BeginUpdate();
    // The selection is dropped before the items go, so the index does not point at a removed item.
    FOListView1->SetItemIndex(-1);
    FOListView1->Items().Clear();
    for (const TScheduleRow& row : rows)
        FillRow(*FOListView1->Items().Add(), row);
    FOListView1->EndUpdate();
}

// Changes one row's tick without rebuilding the list. The row is an index into the rows last shown
// and must lie within them.
void TOperatingSchedulesScreen::ShowTick(int row, bool ticked)
{
    FOListView1->Items()[row]->SetData(kScheduleCheckbox, TickBox(ticked));
    // Asks for a repaint of the visible area so that the new tick appears.
    FOListView1->viewport()->update();
}

// Puts the texts of ScheduleCountTexts on screen. The label is hidden when there is no notice,
// which returns its space to the list.
void TOperatingSchedulesScreen::ShowCounts(const TScheduleCountTexts& counts)
{
    TSearchHeader1->lblCount->setText(counts.count);
    TSearchHeader1->lblAdditionalCount->clear();
    lblNoSchedules->setText(counts.notice);
    lblNoSchedules->setVisible(counts.noticeVisible);
}

void TOperatingSchedulesScreen::SetRemoveEnabled(bool enabled)
{
    SideBarAddRemove1->btnRemove->setEnabled(enabled);
}
