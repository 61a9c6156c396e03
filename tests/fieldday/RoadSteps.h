// The steps of a technician's site visit, each done on the widgets the user touches through the
// real main window of a FieldDay fixture (any test's), each telling whether it could be done. A step
// starts and ends where its comment says, so roads are sequences of them.
#pragma once

#include "FieldDay.h"
#include "FileScreenSteps.h"

#include "app/CaseHelpers.h"
#include "model/Entities.h"
#include "model/Organization.h"
#include "model/json/StageModels.h"

#include "components/FOListView.h"
#include "components/ImagePaintBox.h"
#include "components/Switch.h"
#include "components/TypedDateTimeEdit.h"
#include "components/VectorPaintBox.h"
#include "screens/FakeCamera.h"
#include "screens/casefile/CaseData.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/SubControllerControlledItemsExisting.h"
#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/notes/SubControllerFileNotes.h"
#include "screens/notes/SubControllerPhotos.h"
#include "screens/proposals/ProposalViewNew.h"
#include "support/PenStroke.h"
#include "support/TypeAsUser.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

namespace road {

using V = TViewEnum;

// ---- Lists, as a finger uses them

inline QStringList Titles(TFOListView* list)
{
    QStringList titles;
    for (int row = 0; list && row < list->Items().Count(); ++row)
        titles << list->Items()[row]->Text;
    return titles;
}

// Scrolls the row with that text into view and taps its named button.
inline bool TapRow(TFOListView* list, const QString& title, const QString& button)
{
    const int row = int(Titles(list).indexOf(title));
    if (row < 0)
        return false;
    list->scrollTo(list->model()->index(row, 0));
    return filescreens::TapRowButton(list, row, button);
}

// ---- Files as the service would send them

// The device's file of that client's company; null when none.
inline std::shared_ptr<TIBF_File> FileOf(FieldDay& day, const QString& company)
{
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(day.application->StartupObject().AnchorObject());
    for (const auto& file : anchor ? anchor->TransferFiles().ToVector() : std::vector<std::shared_ptr<TIBF_File>>{})
        if (file->ClientInfo() && file->ClientInfo()->Company() == company)
            return file;
    return nullptr;
}

// The service sends site assessments only: the file becomes the installation it would have sent,
// stored and not marked for upload.
inline void TurnInto(FieldDay& day, const std::shared_ptr<TIBF_File>& file, TEnumFileType type, bool installerTimes)
{
    TFOApplication& application = *day.application;
    file->SetFileType(type);
    auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    const int stage = std::max(1, config->GetLastStageID());
    config->GetEnsuredStage(stage)->useInstallerTimes = installerTimes;
    file->SetConfiguration(config->ToString());
    // Each item comes with the installation's stage, as the service sends them.
    const auto current = application.CurrentFile();
    application.SetCurrentFile(file);
    for (const auto& area : file->Areas().ToVector())
        for (const auto& item : area->AreaItems().ToVector()) {
            auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().GetValueOrDefault());
            history->GetEnsuredStage(stage);
            item->SetHistory(NString(history->ToString()));
        }
    application.SetCurrentFile(current);
    application.SaveAnchor();
    GetFileState(*file)->SetIsModified(NBool(false));
    application.SaveAnchor();
}

// ---- Welcome and Home

// On Welcome of a fresh device: signs in against the stand-in and waits for Home after the first
// synchronisation.
inline bool SignInFirstTime(FieldDay& day)
{
    return day.WaitForView(V::Welcome, 10000) && day.SignIn(StandIn::Password()) && day.WaitForView(V::Home);
}

// On Home: taps "View File" on the company's row; ends on the file overview.
inline bool OpenFile(FieldDay& day, const QString& company)
{
    auto* home = day.CurrentScreen()->findChild<TFOListView*>();
    return TapRow(home, company, QStringLiteral("ButtonRight")) && day.WaitForView(V::CaseData);
}

// ---- The file overview

// The dialog the overview has open now, when it is of that kind.
template <class Dialog>
Dialog* OverviewDialog(FieldDay& day)
{
    auto* overview = filescreens::FrameOn<TCaseData>(day.CurrentScreen());
    return overview ? qobject_cast<Dialog*>(overview->Controller().OpenDialog()) : nullptr;
}

// The Assessment Date button, the date and time typed as shown, Done; ends on the overview.
inline bool SetAssessmentDate(FieldDay& day, const QDateTime& when)
{
    if (!day.Click(QStringLiteral("btnCallClient"))
        || !day.WaitFor([&] { return day.Find<TTypedDateTimeEdit>(QStringLiteral("DateEdit1")) != nullptr; }, 10000))
        return false;
    TypeAsUser(day.Find<TTypedDateTimeEdit>(QStringLiteral("DateEdit1")), QLocale::c().toString(when.date(), u"M/d/yyyy"));
    TypeAsUser(day.Find<TTypedDateTimeEdit>(QStringLiteral("TimeEdit1")), QLocale::c().toString(when.time(), u"h:mm AP"));
    return day.Click(QStringLiteral("btnDone"))
           && day.WaitFor([&] { return !day.Find<TTypedDateTimeEdit>(QStringLiteral("DateEdit1")); }, 10000);
}

// "New To Do Item", the task typed, Save, and the new (first) row ticked with a click on its box.
inline bool AddToDo(FieldDay& day, const QString& task)
{
    if (!day.Click(QStringLiteral("btnAddToDoItem")))
        return false;
    auto* memo = day.Find<QPlainTextEdit>(QStringLiteral("memToDo"));
    if (!memo)
        return false;
    QTest::keyClicks(memo, task);
    auto* list = day.Find<QTableView>(QStringLiteral("sbToDoItems"));
    if (!day.Click(QStringLiteral("btnAddToDo")) || !list || list->model()->rowCount() == 0)
        return false;
    const QModelIndex first = list->model()->index(0, 0);
    const QRect cell = list->visualRect(first);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 12, cell.center().y()));
    return first.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The schedules tile, Add, the name and hours typed, Continue, the new row made the default, and
// back to the overview.
inline bool AddDefaultSchedule(FieldDay& day, const QString& name, const QString& hoursPerYear)
{
    const auto list = [&] { return day.Find<TFOListView>(QString()); };
    if (!day.Click(QStringLiteral("btnOperatingSchedules")) || !day.WaitForView(V::OperatingSchedules))
        return false;
    const int before = int(Titles(list()).size());
    if (!day.Click(QStringLiteral("btnAdd")) || !day.WaitForView(V::NewOperatingSchedule)
        || !day.TypeInto(QStringLiteral("edtScheduleName"), name) || !day.TypeInto(QStringLiteral("edtHoursPerYear"), hoursPerYear)
        || !day.Click(QStringLiteral("btnContinue")) || !day.WaitForView(V::OperatingSchedules))
        return false;
    if (Titles(list()).size() != before + 1 || !TapRow(list(), name, QStringLiteral("ButtonMiddleRight")))
        return false;
    return day.WaitFor([&] { return Titles(list()).contains(name + QStringLiteral(" [Default]")); }, 10000)
           && day.Click(QStringLiteral("btnLeft")) && day.WaitForView(V::CaseData);
}

// "Mark File as Done" on the side bar, the completion screen's Continue; ends on the overview.
inline bool MarkFileAsDone(FieldDay& day)
{
    return day.Click(QStringLiteral("btnCaseComplete")) && day.WaitForView(V::CaseComplete)
           && day.Click(QStringLiteral("btnContinue")) && day.WaitForView(V::CaseData);
}

// The side bar's Text Notes: a new note typed into the list's last row, Done.
inline bool AddFileNote(FieldDay& day, const QString& text)
{
    if (!day.Click(QStringLiteral("btnNotesAndMeasures")))
        return false;
    QPointer<TSubControllerFileNotes> notes = OverviewDialog<TSubControllerFileNotes>(day);
    if (!notes)
        return false;
    notes->CellClick(TSubControllerFileNotes::GlyphColumn, notes->sgNotes->rowCount() - 1);
    notes->Memo1->setPlainText(text);
    QTest::mouseClick(notes->view->btnDone, Qt::LeftButton);
    return day.WaitFor([&] { return notes.isNull(); }, 5000);
}

// On an open photos dialog: a picture from the camera per caption (Take Photo, the frame, Take
// Photo), each new row captioned, Done.
inline bool TakePhotos(FieldDay& day, TSubControllerPhotosBase* photos, FakeCameraRig& cameras, const QStringList& captions)
{
    QPointer<TSubControllerPhotosBase> open(photos);
    if (!photos)
        return false;
    const int stored = photos->sgNotes->rowCount();
    for (int n = 0; n < captions.size(); ++n) {
        QTest::mouseClick(photos->btnTakePhoto, Qt::LeftButton);
        cameras.Feed(QColor::fromHsv(n * 60 % 360, 200, 200));
        QTest::mouseClick(photos->btnTakePhoto, Qt::LeftButton);
    }
    if (!day.WaitFor([&] { return open && photos->sgNotes->rowCount() == stored + captions.size(); }, 10000))
        return false;
    for (int n = 0; n < captions.size(); ++n)
        photos->sgNotes->item(stored + n, TSubControllerPhotosBase::NoteColumn)->setText(captions[n]);
    QTest::mouseClick(photos->view->btnDone, Qt::LeftButton);
    return day.WaitFor([&] { return open.isNull(); }, 5000);
}

// The side bar's Photo Notes: the file's own photos taken and captioned.
inline bool TakeFilePhotos(FieldDay& day, FakeCameraRig& cameras, const QStringList& captions)
{
    return day.Click(QStringLiteral("btnPhotoNotes"))
           && TakePhotos(day, OverviewDialog<TSubControllerFilePhotos>(day), cameras, captions);
}

// The side bar's Drawings, the pen, one stroke; ends on the drawing screen.
inline bool DrawStroke(FieldDay& day, QPoint from, QPoint to)
{
    if (!day.Click(QStringLiteral("btnOrphanChecklist")) || !day.WaitForView(V::Drawings))
        return false;
    auto* pad = day.Find<TVectorPaintBox>(QStringLiteral("fDrawBox"));
    if (!pad || !day.Click(QStringLiteral("pPen")))
        return false;
    PenStroke(pad, from, to);
    return true;
}

// On the documents screen: the document opened with its row's button, in the signing dialog.
inline bool OpenDocument(FieldDay& day, const QString& name)
{
    return TapRow(day.Find<TFOListView>(QStringLiteral("FOListView1")), name, QStringLiteral("ButtonMiddleRight"))
           && day.WaitFor([&] { return day.Find<TImagePaintBox>(QStringLiteral("ImagePaintBox1")) != nullptr; }, 10000);
}

// In the open signing dialog: the pen across the first page, the next page turned to, Overwrite;
// the document's row then reads signed.
inline bool SignOpenDocument(FieldDay& day, const QString& name)
{
    SignatureStroke(day.Find<TImagePaintBox>(QStringLiteral("ImagePaintBox1")));
    (void)day.Click(QStringLiteral("btnNext"));
    return day.Click(QStringLiteral("btnOverwrite")) && day.WaitFor([&] {
        return filescreens::RowDetail(day.Find<TFOListView>(QStringLiteral("FOListView1")), name, QStringLiteral("det1"))
               == QLatin1String("Is Signed: True");
    }, 10000);
}

inline bool SignDocument(FieldDay& day, const QString& name) { return OpenDocument(day, name) && SignOpenDocument(day, name); }

// ---- The inventory (TListViewDisplay)

inline TListViewDisplay* Inventory(FieldDay& day) { return filescreens::FrameOn<TListViewDisplay>(day.CurrentScreen()); }

// The overview's inventory tile.
inline bool OpenInventory(FieldDay& day)
{
    return day.Click(QStringLiteral("btnInventory")) && day.WaitForView(V::ListViewDisplay);
}

// The inventory's back button to the overview.
inline bool BackToOverview(FieldDay& day)
{
    return day.Click(QStringLiteral("btnLeft")) && day.WaitForView(V::CaseData);
}

// The Add-Items tab (unless it is shown) with the area's name typed (a new name makes a new area).
inline bool OpenArea(FieldDay& day, const QString& area)
{
    auto* name = day.Find<QLineEdit>(QStringLiteral("edtAddAdrea"));
    const bool shown = name && name->isVisible();
    return (shown || day.Click(QStringLiteral("btnAllItemsAdd"))) && day.TypeInto(QStringLiteral("edtAddAdrea"), area);
}

// The All-Items tab listing the areas, or the items.
inline bool ListAllItemsByArea(FieldDay& day, bool byArea)
{
    TListViewDisplay* inventory = Inventory(day);
    if (inventory && inventory->swAllShowArea->IsChecked() != byArea)
        QTest::mouseClick(inventory->swAllShowArea, Qt::LeftButton);
    return inventory && inventory->swAllShowArea->IsChecked() == byArea;
}

// From the All-Items tab, the area's rows, only to look at them (the way a done file allows): the
// areas listed and the area row's button that shows its items.
inline bool LookAtArea(FieldDay& day, const QString& area)
{
    TListViewDisplay* inventory = Inventory(day);
    return ListAllItemsByArea(day, true) && TapRow(inventory->lvAllItems, area, QStringLiteral("ButtonMiddleLeft"))
           && inventory->tcMode->currentWidget() == inventory->taAddItems;
}

// Taps the entry of a row's More menu.
inline bool TapMenu(FieldDay& day, const QString& title)
{
    for (auto* row : Inventory(day)->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>())
        if (row->isVisible() && row->lblTitle->text() == title) {
            QTest::mouseClick(row, Qt::LeftButton);
            return true;
        }
    return false;
}

// Closes a More menu still shown with a tap on its cover.
inline bool CloseMenu(FieldDay& day)
{
    QWidget* cover = Inventory(day)->rectMoreMenu;
    if (cover->isVisible())
        QTest::mouseClick(cover, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    return cover->isHidden();
}

// A row's count popup (of `button` on the row of `list`): the count typed, Done. An item's info that
// the add opens as the popup goes (a renamed item) is taken as it is.
inline bool EnterCount(FieldDay& day, TFOListView* list, const QString& title, const QString& button, int count)
{
    if (!day.WaitFor([&] { return Titles(list).contains(title); }, 10000) || !TapRow(list, title, button))
        return false;
    auto* popup = day.Find<TfrmItemCount>(QStringLiteral("frmItemCount"));
    if (!popup)
        return false;
    popup->edtCount->setText(QString::number(count));
    QTest::mouseClick(popup->btnDone, Qt::LeftButton);
    if (!day.WaitFor([&] { return day.Find<TfrmItemCount>(QStringLiteral("frmItemCount")) == nullptr; }, 5000))
        return false;
    QPointer<TSubControllerBase> opened;
    (void)QTest::qWaitFor([&] { return (opened = Inventory(day)->Controller().OpenDialog()) != nullptr; }, 100);  // most adds open none
    if (!opened)
        return true;
    QTest::mouseClick(opened->view->btnDone, Qt::LeftButton);
    return day.WaitFor([&] { return opened.isNull(); }, 5000);
}

// On the Add-Items tab: the catalogue's item added to the area (or, after a row's recommend
// button, as its recommendation) with the count.
inline bool AddFromSearch(FieldDay& day, const QString& title, int count)
{
    return EnterCount(day, Inventory(day)->lvAddItemsSearch, title, QStringLiteral("ButtonMiddleRight"), count);
}

// On the Add-Items tab: the area's item replaced by the catalogue's, the new count given.
inline bool Recommend(FieldDay& day, const QString& item, const QString& replacement, int count)
{
    return TapRow(Inventory(day)->lvAddItemsInArea, item, QStringLiteral("ButtonMiddleRight")) && AddFromSearch(day, replacement, count);
}

// On the Add-Items tab: a catalogue item accompanying the area's item's recommendation.
inline bool AddAssociated(FieldDay& day, const QString& item, const QString& associated, int count)
{
    return TapRow(Inventory(day)->lvAddItemsInArea, item, QStringLiteral("ButtonRight"))
           && TapMenu(day, QStringLiteral("Add Associated Recommendation")) && AddFromSearch(day, associated, count);
}

// On the Add-Items tab: the control's More menu, "Controlled Items...", `count` of the row that
// reads `controlled` ("[Area] - Item"), Done.
inline bool ControlItems(FieldDay& day, const QString& control, const QString& controlled, int count)
{
    if (!TapRow(Inventory(day)->lvAddItemsInArea, control, QStringLiteral("ButtonRight"))
        || !TapMenu(day, QStringLiteral("Controlled Items...")))
        return false;
    QPointer<TSubControllerControlledItemsExisting> dialog =
        qobject_cast<TSubControllerControlledItemsExisting*>(Inventory(day)->Controller().OpenDialog());
    if (!dialog)
        return false;
    int row = -1;
    for (int n = 0; n < dialog->sgControlledItems->rowCount(); ++n)
        if (dialog->sgControlledItems->item(n, 2)->text() == controlled)
            row = n;
    if (row < 0)
        return false;
    dialog->CellTapped(row, 0);
    dialog->ValueTyped(row, QString::number(count));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    return day.WaitFor([&] { return dialog.isNull(); }, 5000) && CloseMenu(day);
}

// On the All-Items tab: the item's More menu, "Item Info".
inline TSubControllerItemInfo* OpenItemInfo(FieldDay& day, const QString& item)
{
    if (!TapRow(Inventory(day)->lvAllItems, item, QStringLiteral("ButtonMiddleRight")) || !TapMenu(day, QStringLiteral("Item Info")))
        return nullptr;
    return day.CurrentScreen()->findChild<TSubControllerItemInfo*>();
}

// Replaces the text of the generated editor's field for the property by typing.
inline bool RetypeProperty(TDefaultViewController* editor, const QString& property, const QString& text)
{
    TBOEditorAdapterBinding* binding = editor ? editor->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(property) : nullptr;
    auto* edit = binding ? qobject_cast<QLineEdit*>(binding->editor) : nullptr;
    if (!edit || !edit->isEnabled())
        return false;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    return edit->text() == text;
}

// On the All-Items tab: the item's info, Add Note, the note typed, Done.
inline bool AddItemNote(FieldDay& day, const QString& item, const QString& note)
{
    QPointer<TSubControllerItemInfo> info = OpenItemInfo(day, item);
    if (!info)
        return false;
    QTest::mouseClick(info->btnAddNote, Qt::LeftButton);
    QTest::keyClicks(info->memNote, note);
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    return day.WaitFor([&] { return info.isNull(); }, 5000);
}

// On the All-Items tab: the checklist button, the "Missing Detail Data" tab, the item's row, the
// property typed into its info, Done on both; true when the row went away.
inline bool FillFromChecklist(FieldDay& day, const QString& item, const QString& property, const QString& value)
{
    if (!day.Click(QStringLiteral("btnAllItemsChecklist")))
        return false;
    QPointer<TSubControllerExitCheckList> checklist = day.CurrentScreen()->findChild<TSubControllerExitCheckList*>();
    if (!checklist)
        return false;
    checklist->tcExitChecklist->setCurrentIndex(1);
    if (!TapRow(checklist->lvMissingDetailData, item, QStringLiteral("ButtonMiddleRight")))
        return false;
    QPointer<TSubControllerItemInfo> info = checklist->findChild<TSubControllerItemInfo*>();
    if (!info || !RetypeProperty(info->Editor(), property, value))
        return false;
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    const bool gone = !Titles(checklist->lvMissingDetailData).contains(item);
    QTest::mouseClick(checklist->view->btnDone, Qt::LeftButton);
    return day.WaitFor([&] { return checklist.isNull(); }, 5000) && gone;
}

// ---- Proposals

// The proposals screen, built now if the program has not come to it yet.
inline TProposalViewNew* ProposalScreen(FieldDay& day)
{
    day.window->BuildLateScreens();
    return day.window->findChild<TProposalViewNew*>();
}

// On the proposal screen: a margin and a tax typed and applied to the proposal's items, both
// questions answered yes.
inline bool PriceProposal(FieldDay& day, const QString& marginPercent, const QString& taxPercent)
{
    day.messages.answers = {true, true};
    return day.TypeInto(QStringLiteral("edtMargin"), marginPercent) && day.Click(QStringLiteral("btnApplyMargin"))
           && day.TypeInto(QStringLiteral("edtTax"), taxPercent) && day.Click(QStringLiteral("btnApplyTax"));
}

}
