/*
 * Builds the notes list frame and passes traffic both ways between it and its controller. Filter
 * text, row buttons and the back button go to the controller, which answers through ShowTitle,
 * SetUpList, ShowNotes and ShowCount. The list widgets come from the shared list helpers, and
 * FillRow turns one note into the data of one list item.
 */
#include "screens/notes/MeasuresAndNotes.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/FilteredList.h"
#include "screens/common/GuardedConnect.h"
#include "shell/SearchHeaders.h"

#include <QVBoxLayout>

namespace {

// Stores the note under the slot names of the item. Only the left button differs by note type,
// with one glyph for photos and another for the three text types; the check box and middle button
// are stored as invisible.
void FillRow(TFOListViewItem& item, const TControllerNotesSummaryDTO& row)
{
    using T = TControllerNotesSummaryDTOType;
    item.Text = row.Text;
    item.SetData(QStringLiteral("det2"), NoteDetailText(row));
    item.SetData(QStringLiteral("Background"), ListRowBackground(0xFFFFFFFF));
    item.SetData(QStringLiteral("TagObject"), std::make_unique<TFOTagList>());
    auto checkbox = ListRowButton(false, QString(), QStringLiteral("h"), 0xFFB3B3B3, QString());
    item.SetData(QStringLiteral("Checkbox"), std::move(checkbox));
    const QString kind = row.noteType == T::typeJSONNotePhoto ? QStringLiteral("z") : QStringLiteral("P");
    item.SetData(QStringLiteral("ButtonLeft"), ListRowButton(true, QString(), QStringLiteral("C"), 0x00000000, kind));
    item.SetData(QStringLiteral("ButtonMiddleRight"), ListRowButton(false, QString(), QString(), 0, QString()));
    // The shared constant names the slot, so the name here and the one the controller's header
    // declares cannot drift apart.
    item.SetData(kViewNoteButton, ListRowButton(CanViewNote(row), QStringLiteral("View"), QStringLiteral("C"), 0xFFEEEEEE, QStringLiteral("B")));
}

}

TMeasuresAndNotes::TMeasuresAndNotes(QWidget* parent) : QWidget(parent)
{
    // NavigationHeader1 gets its value in this call, so nothing may use it earlier. The
    // assignments below are further names for widgets the list already holds.
    list = NewListScreen(this, NavigationHeader1, QStringLiteral("Filter Notes"));
    SearchHeader1 = list.searchHeader;
    edtSearch = SearchHeader1->edtSearch;
    lblNoRows = list.lblNoRows;
    FOListView1 = list.listView;

    // The controller takes a reference to this frame, so it is made once the widget pointers are
    // set.
    controller = std::make_unique<TControllerNotesSummary>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::MeasuresAndNotes, controller.get());

    TControllerNotesSummary* notes = controller.get();
    ConnectFilteredList(list, notes, &TControllerNotesSummary::FilterChanged, &TControllerNotesSummary::DoOnButtonClick);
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
    // Has to run before the loop, which hides the check box that this setup asks for.
    TGenericListViewSetup(*FOListView1, 0xFFFFFFFF, 0xFFDCECFF, B::Checkbox | B::ActionButtonLeft | B::ActionButtonRight);
    // The check box shows only for single targets, which this screen never has.
    for (TFOItemAppearance* appearance : {FOListView1->ItemAppearance(), FOListView1->ItemEditAppearance()}) {
        // The cast is unchecked and relies on both appearances being TFOPresetItemObjects; another
        // appearance type in the setup would break it.
        auto& rows = static_cast<TFOPresetItemObjects&>(*appearance);
        rows.BeginUpdate();
        rows.Checkbox->Visible = false;
        rows.EndUpdate();
    }
}

void TMeasuresAndNotes::ShowNotes(const std::vector<TNotesSummaryRow>& rows)
{
    // Each shared pointer is dereferenced without a test, so the rows must not hold null.
    ShowFilteredRows(*FOListView1, rows, [](TFOListViewItem& item, const TNotesSummaryRow& row) { FillRow(item, *row); });
}

void TMeasuresAndNotes::ShowCount(const TNotesSummaryCount& count)
{
    ShowFilteredCount(list, count.label, count.message);
}
