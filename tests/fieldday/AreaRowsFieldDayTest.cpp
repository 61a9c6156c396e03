// A technician works an area's rows on the inventory's Add-Items tab: a count that its measure's
// targets follow, what a timer controls, and in installation files the installed mark, its date
// and the installer's hours. Leaving and coming back shows everything kept, and the next
// synchronisation uploads the changed file.
#include "RoadSteps.h"

#include "app/CaseLookups.h"
#include "components/FOListView.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "proposal/MeasuresEngine.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/InstallationDateText.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/SubControllerControlledItemsExisting.h"
#include "screens/inventory/SubControllerInstallationDateTime.h"
#include "screens/inventory/SubControllerInstallerTimes.h"

#include <QPointer>
#include <QTableWidget>

namespace {

using V = TViewEnum;

// The helpers work the inventory as a user does, through clicks and typed text, and read back what
// the rows show. The tests share one shape: sign in, open an area, change something, leave and
// re-enter to see it kept, then synchronise and check the uploaded file. ItemIn and TargetsIn
// serve that last step and read the model, not the screen.
class AreaRowsFieldDay : public FieldDay {
protected:
    // Looked up from the current screen on each call, so the helpers keep working after a test has
    // left the inventory and opened it again.
    TListViewDisplay* Inventory() { return filescreens::FrameOn<TListViewDisplay>(CurrentScreen()); }
    TFOListView& AreaList() { return *Inventory()->lvAddItemsInArea; }
    // Matches the whole title, case included, and takes the first of several equal rows. -1 means
    // no such row and must be caught before it is used as an index.
    int RowOf(const QString& title)
    {
        for (int row = 0; row < AreaList().Items().Count(); ++row)
            if (AreaList().Items()[row]->Text == title)
                return row;
        return -1;
    }
    bool TapRow(const QString& title, const QString& button) { return road::TapRow(&AreaList(), title, button); }
    QString Glyph(const QString& title, const QString& button)
    {
        const int row = RowOf(title);
        const auto* data = row < 0 ? nullptr : AreaList().Items()[row]->ButtonData(button);
        return data ? data->ForegroundGlyph : QStringLiteral("<none>");
    }
    bool TapMenu(const QString& title) { return road::TapMenu(*this, title); }
    bool CloseMenu() { return road::CloseMenu(*this); }
    template <class Dialog>
    Dialog* OpenDialog() { return qobject_cast<Dialog*>(Inventory()->Controller().OpenDialog()); }
    template <class Dialog>
    bool TapDone(Dialog* dialog)
    {
        // The QPointer turns null once the dialog is destroyed, which is how the close is noticed.
        // After a successful return the caller's own pointer dangles and must not be used; a
        // dialog still alive after five seconds makes this false.
        QPointer<Dialog> open(dialog);
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        return WaitFor([&] { return open.isNull(); }, 5000);
    }
    // The list is a parameter because counts are entered both in the area's own rows and in the
    // search list beside them.
    bool EnterCount(TFOListView& list, const QString& title, const QString& button, int count)
    {
        return road::EnterCount(*this, &list, title, button, count);
    }
    // From Home to the Add-Items tab of the file's area.
    bool OpenArea(const QString& company, const QString& area) { return road::OpenFile(*this, company) && EnterArea(area); }
    // From the file overview.
    bool EnterArea(const QString& area) { return road::OpenInventory(*this) && road::OpenArea(*this, area); }
    bool BackToOverview() { return road::BackToOverview(*this); }
    bool SignedIn() { return road::SignInFirstTime(*this); }
    static std::shared_ptr<TIBF_AreaItem> ItemIn(const TIBF_File& file, const QString& area, const QString& name)
    {
        // Deleted areas are passed over, so an item is not taken from a removed area that bears
        // the same name. The result is null when no area holds the item.
        for (const auto& a : file.Areas().ToVector())
            if (a->Name() == area && IsAreaNotDeleted(*a))
                for (const auto& item : a->AreaItems().ToVector())
                    if (item->Name() == name)
                        return item;
        return nullptr;
    }
    // The targets of the file's collector measures in the area: count, mark and date text.
    static std::vector<const AreaTarget*> TargetsIn(const TMeasures& measures, const TIBF_File& file, const QString& area)
    {
        // These pointers lead into the measures passed in, so the caller has to keep that object
        // alive as long as it reads the targets.
        std::vector<const AreaTarget*> found;
        // A target belongs to the area when its areaCompareID equals the area's CompareIDText; the
        // name only selects the area. Transformations without an actionV1 have no targets to offer
        // and are skipped.
        for (const auto& a : file.Areas().ToVector())
            if (a->Name() == area)
                for (const auto& measure : measures.items)
                    for (const auto& t : measure->transformations)
                        if (t->actionV1)
                            for (const auto& target : t->actionV1->targets)
                                if (target->areaCompareID == CompareIDText(*a))
                                    found.push_back(target.get());
        return found;
    }
};

TEST_F(AreaRowsFieldDay, ACountMovesItsTargetsAndATimerControlsItemsKeptAndUploaded)
{
    ASSERT_TRUE(SignedIn());
    ASSERT_TRUE(OpenArea(QStringLiteral("Harbor Bakery"), QStringLiteral("Kitchen")));
    // Taken while the file is open, because the upload is looked up by this ID after the
    // synchronisation.
    const QUuid fileID = application->CurrentFile()->ID();
    // The exchange below picks from the search list, so the item lookup has to be available first.
    // The other two tests pick nothing there and do without this wait.
    ASSERT_TRUE(WaitFor([&] { return application->areaItemlookup->IsListAvailable(); }, 30000));

    // Two troffers are left; they are exchanged for two downlights; then there are four after all.
    ASSERT_TRUE(EnterCount(AreaList(), QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleLeft"), 2));
    // The troffer row is tapped before the search list is used, so that the downlights entered
    // next are recorded as its exchange. That exchange is the source of the single target checked
    // after the upload.
    ASSERT_TRUE(TapRow(QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleRight")));
    EXPECT_EQ(Glyph(QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleRight")), QStringLiteral("$"));
    ASSERT_TRUE(EnterCount(*Inventory()->lvAddItemsSearch, QStringLiteral("LED Downlight"), QStringLiteral("ButtonMiddleRight"), 2));
    // Raised only after the exchange was made with 2: the target can reach the 4 expected in the
    // upload only by following the row's count.
    ASSERT_TRUE(EnterCount(AreaList(), QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleLeft"), 4));
    EXPECT_EQ(AreaList().Items()[RowOf(QStringLiteral("LED Troffer"))]->ButtonData(QStringLiteral("ButtonMiddleLeft"))->ForegroundGlyph,
              QStringLiteral("4"));

    // The wall timer controls three of the troffers.
    ASSERT_TRUE(road::ControlItems(*this, QStringLiteral("Wall Timer"), QStringLiteral("[Kitchen] - LED Troffer"), 3));

    // Out and in again: kept.
    ASSERT_TRUE(BackToOverview());
    ASSERT_TRUE(EnterArea(QStringLiteral("Kitchen")));
    // The row is searched again because the list was left and reopened; the check keeps -1 from
    // being used as an index.
    const int troffer = RowOf(QStringLiteral("LED Troffer"));
    ASSERT_GE(troffer, 0);
    EXPECT_EQ(AreaList().Items()[troffer]->ButtonData(QStringLiteral("ButtonMiddleLeft"))->ForegroundGlyph, QStringLiteral("4"));
    ASSERT_TRUE(BackToOverview());

    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    const auto trofferItem = ItemIn(*uploaded, QStringLiteral("Kitchen"), QStringLiteral("LED Troffer"));
    const auto timer = ItemIn(*uploaded, QStringLiteral("Kitchen"), QStringLiteral("Wall Timer"));
    ASSERT_TRUE(trofferItem && timer);
    EXPECT_EQ(trofferItem->ItemCount().GetValueOrDefault(), 4);
    const auto measures = measuresengine::MeasuresFromJSON(uploaded->FileMeasures().GetValueOrDefault());
    const auto targets = TargetsIn(*measures, *uploaded, QStringLiteral("Kitchen"));
    // Exactly one target: changing the count must update the existing one, not add a second.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->count, 4);
    const auto links = timer->ControlledItems().ToVector();
    ASSERT_EQ(links.size(), 1u);
    // The link names the troffers by ID and carries its own count, so it says 3 while the item
    // itself says 4.
    EXPECT_EQ(links[0]->AreaItemLinkID(), trofferItem->ID());
    EXPECT_EQ(links[0]->ControlledCount().GetValueOrDefault(), 3);
}

TEST_F(AreaRowsFieldDay, AnInstalledMeasureGetsItsMarkAndDateKeptAndUploaded)
{
    ASSERT_TRUE(SignedIn());
    const auto file = road::FileOf(*this, QStringLiteral("Elm Street Laundry"));
    ASSERT_TRUE(file);
    // Turned before it is opened, so that the inventory comes up with the checkboxes of an
    // installation file.
    road::TurnInto(*this, file, TEnumFileType::InstallationData, false);
    ASSERT_TRUE(OpenArea(QStringLiteral("Elm Street Laundry"), QStringLiteral("Sales Floor")));

    // The fixtures' downlights are in: marked, then dated to when the work was done.
    EXPECT_EQ(Glyph(QStringLiteral("Wall Timer"), QStringLiteral("Checkbox")), QStringLiteral("<none>")) << "nothing to mark";
    ASSERT_TRUE(TapRow(QStringLiteral("CFL Fixture"), QStringLiteral("Checkbox")));
    EXPECT_EQ(Glyph(QStringLiteral("CFL Fixture"), QStringLiteral("Checkbox")), QStringLiteral("U"));
    ASSERT_TRUE(TapRow(QStringLiteral("CFL Fixture"), QStringLiteral("ButtonRight")));
    ASSERT_TRUE(TapMenu(QStringLiteral("Change Installation Time")));
    auto* when = OpenDialog<TSubControllerInstallationDateTime>();
    ASSERT_TRUE(when);
    // March 4, 2026 is a Wednesday, as the text typed below says. Whoever changes this value must
    // change the typed date, its weekday and the time along with it.
    const QDateTime installed(QDate(2026, 3, 4), QTime(10, 30));
    TypeAsUser(when->DEInstallationDate, QStringLiteral("Wednesday, March 4, 2026"));
    TypeAsUser(when->TEInstallationTime, QStringLiteral("10:30:00"));
    ASSERT_TRUE(TapDone(when));
    // The More menu stays open beneath the dialog, so it is closed second, before the way back is
    // tapped.
    ASSERT_TRUE(CloseMenu());

    ASSERT_TRUE(BackToOverview());
    ASSERT_TRUE(EnterArea(QStringLiteral("Sales Floor")));
    EXPECT_EQ(Glyph(QStringLiteral("CFL Fixture"), QStringLiteral("Checkbox")), QStringLiteral("U"));
    ASSERT_TRUE(BackToOverview());

    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(file->ID());
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    const auto measures = measuresengine::MeasuresFromJSON(uploaded->FileMeasures().GetValueOrDefault());
    const auto targets = TargetsIn(*measures, *uploaded, QStringLiteral("Sales Floor"));
    ASSERT_EQ(targets.size(), 1u);
    // The stored counterpart of the "U" shown in the row's checkbox.
    EXPECT_EQ(targets[0]->availableIndicator, 1);
    // The stored text is parsed and compared as a date and time, so the test doesn't depend on how
    // the text is written. It must parse before it is dereferenced.
    const auto stored = InstallationDateTimeFromText(targets[0]->installationDateTime);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ToQDateTime(), installed);
}

TEST_F(AreaRowsFieldDay, AnInstallerMarksAnItemAndRecordsHisHoursKeptAndUploaded)
{
    ASSERT_TRUE(SignedIn());
    const auto file = road::FileOf(*this, QStringLiteral("Harbor Bakery"));
    ASSERT_TRUE(file);
    // With this file type the mark is kept in the item's own history, not on a measure's target as
    // in the test before, so the upload is checked there.
    road::TurnInto(*this, file, TEnumFileType::InstallationDataNoTransformations, true);
    ASSERT_TRUE(OpenArea(QStringLiteral("Harbor Bakery"), QStringLiteral("Kitchen")));

    // The troffers are in; the installer's times open at once and take an hour and a half.
    ASSERT_TRUE(TapRow(QStringLiteral("LED Troffer"), QStringLiteral("Checkbox")));
    EXPECT_EQ(Glyph(QStringLiteral("LED Troffer"), QStringLiteral("Checkbox")), QStringLiteral("U"));
    // The tap on the checkbox opened this dialog by itself; no menu was used, so none has to be
    // closed afterwards.
    auto* times = OpenDialog<TSubControllerInstallerTimes>();
    ASSERT_TRUE(times) << "the installer times did not open";
    // The cells of row 0 are written directly, and item() gives null for a row that isn't there.
    ASSERT_GE(times->sgItems->rowCount(), 1);
    // Column 1 takes the hours and column 2 the minutes: 1 and 30 come back as duration 1 and
    // durationMinutes 30, not as 90 minutes.
    times->sgItems->item(0, 1)->setText(QStringLiteral("1"));
    times->sgItems->item(0, 2)->setText(QStringLiteral("30"));
    ASSERT_TRUE(TapDone(times));

    ASSERT_TRUE(BackToOverview());
    ASSERT_TRUE(EnterArea(QStringLiteral("Kitchen")));
    EXPECT_EQ(Glyph(QStringLiteral("LED Troffer"), QStringLiteral("Checkbox")), QStringLiteral("U"));
    ASSERT_TRUE(BackToOverview());

    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(file->ID());
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    const auto troffer = ItemIn(*uploaded, QStringLiteral("Kitchen"), QStringLiteral("LED Troffer"));
    ASSERT_TRUE(troffer);
    const auto history = JSONModel_AreaItemHistoryItems::FromString(troffer->History().GetValueOrDefault());
    const auto config = JSONModel_FileConfigItems::FromString(uploaded->Configuration().GetValueOrDefault());
    // The stage asked for is at least 1: a last stage ID of 0 gives stage 1, while 2 stays 2.
    const auto* stage = history->GetEnsuredStage(std::max(1, config->GetLastStageID()));
    EXPECT_EQ(stage->state, JSONModel_AreaItemHistoryItemState::hisInstalled);
    // Stops the test before the first record is read from an empty list.
    ASSERT_FALSE(stage->timeRecords.empty());
    EXPECT_EQ(stage->timeRecords[0]->duration, 1);
    EXPECT_EQ(stage->timeRecords[0]->durationMinutes, 30);
}

}
