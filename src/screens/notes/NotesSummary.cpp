/*
 * Builds the notes summary frame widget by widget and connects it to its controller. Input flows
 * from the search box, the row buttons and the back button into the controller; rows and counts
 * come back through ShowNotes and ShowCount. ShowNotes rebuilds the whole list each time, using
 * FillRow for each note and Button for each button of a row. The controller is made after the
 * widgets because it works on the finished frame.
 */
#include "screens/notes/NotesSummary.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "components/IconFont.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/GuardedConnect.h"
#include "shell/PartColors.h"
#include "shell/SearchHeaders.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Builds the data of one row button, with the foreground glyph fixed to opaque black. Hidden
// buttons are built too, so that a slot a row does not use still says explicitly that it is
// invisible.
std::unique_ptr<TFOActionButtonInstanceData> Button(bool visible, const QString& caption, const QString& background,
                                                    TAlphaColor backgroundColor, const QString& glyph)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = visible;
    button->Text = caption;
    button->BackgroundGlyph = background;
    button->BackgroundGlyphColor = backgroundColor;
    button->ForegroundGlyph = glyph;
    button->ForegroundGlyphColor = 0xFF000000;
    return button;
}

// Stores one note under the slot names of a list item. The item takes ownership of the background,
// tag list and button objects, so each row needs its own.
void FillRow(TFOListViewItem& item, const TControllerNotesSummaryDTO& row)
{
    using T = TControllerNotesSummaryDTOType;
    item.Text = row.Text;
    item.SetData(QStringLiteral("det2"), NoteDetailText(row));
    auto background = std::make_unique<TFOBackgroundInstanceData>();
    // Normal and selected colours are equal, so this data gives a selected row no different fill
    // or border; the bottom edge alone separates the rows.
    background->Color = background->SelectedColor = 0xFFFFFFFF;
    background->borderColor = background->borderSelectedColor = 0xFFB3B3B3;
    background->borderSides = Qt::BottomEdge;
    item.SetData(QStringLiteral("Background"), std::move(background));
    item.SetData(QStringLiteral("TagObject"), std::make_unique<TFOTagList>());
    auto checkbox = Button(false, QString(), QStringLiteral("h"), 0xFFB3B3B3, QString());
    item.SetData(QStringLiteral("Checkbox"), std::move(checkbox));
    // Photos get one glyph, and the three text types share the other.
    const QString kind = row.noteType == T::typeJSONNotePhoto ? QStringLiteral("z") : QStringLiteral("P");
    // The background colour has zero alpha, so only the kind glyph is seen.
    item.SetData(QStringLiteral("ButtonLeft"), Button(true, QString(), QStringLiteral("C"), 0x00000000, kind));
    item.SetData(QStringLiteral("ButtonMiddleRight"), Button(false, QString(), QString(), 0, QString()));
    // The button is present in each row but visible only where CanViewNote allows it.
    item.SetData(kViewNoteButton, Button(CanViewNote(row), QStringLiteral("View"), QStringLiteral("C"), 0xFFEEEEEE, QStringLiteral("B")));
}

}

TMeasuresAndNotes::TMeasuresAndNotes(QWidget* parent) : QWidget(parent)
{
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    SearchHeader1 = new TSearchHeader(this);
    SetFill(SearchHeader1->Rectangle1, 0xFFFFFFFF);
    edtSearch = SearchHeader1->edtSearch;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Filter Notes"));
    SearchHeader1->btnSearchIcon->setText(IconFont::Pictograms(QStringLiteral("u")));
    SearchHeader1->btnSearchIcon->setFont(IconFont::Font(18));
    SearchHeader1->lblCount->setObjectName(QStringLiteral("lblCount"));
    SearchHeader1->lblAdditionalCount->hide();
    lblNoSchedules = new QLabel(this);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    lblNoSchedules->setAlignment(Qt::AlignCenter);
    lblNoSchedules->setStyleSheet(QStringLiteral("color: #808080; padding: 12px;"));
    // Hidden until ShowCount brings a message, so an empty label takes no room above the list.
    lblNoSchedules->hide();
    FOListView1 = new TFOListView(this);
    FOListView1->setObjectName(QStringLiteral("FOListView1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavigationHeader1);
    layout->addWidget(SearchHeader1);
    layout->addWidget(lblNoSchedules);
    // The stretch factor gives the list all the height the headers and the message leave.
    layout->addWidget(FOListView1, 1);

    controller = std::make_unique<TControllerNotesSummary>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::MeasuresAndNotes, controller.get());

    // The handlers capture this plain pointer; ownership stays with the controller member.
    TControllerNotesSummary* notes = controller.get();
    // These two callbacks are plain function members and not Qt signals, so they call RunGuarded
    // themselves where the back button uses connectGuarded. The text is read from edtSearch at the
    // moment of the change.
    SearchHeader1->OnChange = [this, notes](QObject*) { RunGuarded([&] { notes->FilterChanged(edtSearch->text()); }); };
    FOListView1->OnButtonClick = [notes](TFOListView*, TFOListViewItem* item, TFOListItemActionButton* button) {
        // The index counts the rows shown, not all notes. If the filter lets only the third and
        // fifth notes through, a tap on the second row reports 1 and means the fifth note.
        RunGuarded([&] { notes->DoOnButtonClick(item->Index(), button->Name()); });
    };
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this, [notes] { notes->BackClicked(); });
}

TMeasuresAndNotes::~TMeasuresAndNotes() = default;

void TMeasuresAndNotes::ShowTitle()
{
    ShowClientTitle(*NavigationHeader1);
    NavigationHeader1->lblTitle->setText(QStringLiteral("Notes Summary"));
}

void TMeasuresAndNotes::SetUpList()
{
    using B = TGenericListViewSetupButton;
    // Comes before the loop, because it asks for the check box that the loop then hides.
    TGenericListViewSetup(*FOListView1, 0xFFFFFFFF, 0xFFDCECFF, B::Checkbox | B::ActionButtonLeft | B::ActionButtonRight);
    // The check box shows only for single targets, which this screen never has.
    for (TFOItemAppearance* appearance : {FOListView1->ItemAppearance(), FOListView1->ItemEditAppearance()}) {
        // An unchecked cast: both appearances must be TFOPresetItemObjects for it to hold.
        auto& rows = static_cast<TFOPresetItemObjects&>(*appearance);
        rows.BeginUpdate();
        rows.Checkbox->Visible = false;
        rows.EndUpdate();
    }
}

void TMeasuresAndNotes::ShowNotes(const std::vector<TNotesSummaryRow>& rows)
{
    FOListView1->BeginUpdate();
    // The selection is dropped before the items go, so that the index does not point at a row of
    // the old list.
    FOListView1->SetItemIndex(-1);
    FOListView1->Items().Clear();
    // One item per row in the given order keeps item indexes equal to positions in the filtered
    // rows, which DoOnButtonClick depends on.
    for (const TNotesSummaryRow& row : rows)
        FillRow(*FOListView1->Items().Add(), *row);
    FOListView1->EndUpdate();
}

void TMeasuresAndNotes::ShowCount(const TNotesSummaryCount& count)
{
    SearchHeader1->lblCount->setText(count.label);
    lblNoSchedules->setText(count.message);
    // An empty message hides the label, and a later message shows it again.
    lblNoSchedules->setVisible(!count.message.isEmpty());
}
