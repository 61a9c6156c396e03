// A whole site visit in one road on a fresh device: the first sign-in and synchronisation, Home, a
// file's assessment date, client, building, schedule and to-do, its inventory (a new area, items
// from the catalogue, a recommendation, an associated measure, a control, item info, the
// checklist), a text note and photos, a drawing, a priced proposal and its report page, a signed
// document, the file marked done and the synchronisation that uploads it. The service's copy holds
// every change, the photos arrived and the other file on the device was not touched; the program
// closed and started again on the same folder shows the file and its proposal as they were.
#include "ReportPageSteps.h"

#include "app/CaseLookups.h"
#include "components/DrawingJson.h"
#include "model/json/AreaItemNotes.h"
#include "model/json/StageModels.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/Base64.h"
#include "proposal/MeasuresEngine.h"
#include "screens/notes/NoteStores.h"
#include "support/FreePort.h"

namespace {

using V = TViewEnum;

// Company names as the service's sample files carry them. FileOf compares them exactly, and the
// Home list shows the same text as titles.
const QString kVisited = QStringLiteral("Harbor Bakery");
const QString kOther = QStringLiteral("Elm Street Laundry");

// Adds readers of the model and of the recorded requests to the field day. They keep nothing
// between calls, so the test can ask again after a synchronisation or a restart and get the state
// of that moment.
class WholeRoad : public FieldDay {
protected:
    // Walks the files held by the signed-in user's anchor object and gives the first whose client
    // has this company. Files without client info are skipped. The result is null when none
    // matches, so callers assert it before use.
    std::shared_ptr<TIBF_File> FileOf(const QString& company)
    {
        const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application->StartupObject().AnchorObject());
        // Without an anchor of the expected type the loop runs over an empty vector and the lookup
        // ends in null instead of a crash.
        for (const auto& file : anchor ? anchor->TransferFiles().ToVector() : std::vector<std::shared_ptr<TIBF_File>>{})
            if (file->ClientInfo() && file->ClientInfo()->Company() == company)
                return file;
        return nullptr;
    }
    // What a technician would miss of a file: its client, areas and items with their counts, its
    // notes and photos, measures, documents and drawings. Item hashes are left out: the program
    // works them out anew from the items (the service's samples carry placeholders).
    static QStringList Contents(const TIBF_File& file)
    {
        // The file must have client info, which is dereferenced unchecked; FileOf finds no others.
        // The drawings go in as their raw stored text, so a change in that text alone makes two
        // listings differ.
        QStringList lines{file.ClientInfo()->Company(), file.ClientInfo()->PhoneCell(), file.FileDrawings().GetValueOrDefault()};
        // Areas marked as deleted are listed too, unlike in ItemIn, and the stored order is kept,
        // so a reordering also shows. Two photocells in the back office give "Back
        // Office/Photocell x2".
        for (const auto& area : file.Areas().ToVector())
            for (const auto& item : area->AreaItems().ToVector())
                lines << QStringLiteral("%1/%2 x%3").arg(area->Name(), item->Name()).arg(item->ItemCount().GetValueOrDefault());
        // The file's own notes come first, then those of its items. Each store is read into a
        // fresh helper, so the notes listed in one round belong to that store alone.
        for (const QString& store : {file.FileNotes().GetValueOrDefault(), file.AreaItemNotes().GetValueOrDefault()}) {
            TAreaItemNoteHelper notes;
            notes.FromJson(store);
            for (const TAreaItemTextNote* note : notes.GetTextNotes())
                lines << QStringLiteral("note %1").arg(note->text);
            // The path is listed beside the caption, so a photo that keeps its text but points to
            // another picture counts as a difference.
            for (const TAreaItemPhotoNote* note : notes.GetPhotoNotes())
                lines << QStringLiteral("photo %1 %2").arg(note->text, note->photoPath);
        }
        // An unset store is read as the default text. Each transformation gives one line, followed
        // by a line for each target of its action; one without an action gives just the first
        // line.
        const auto measures = measuresengine::MeasuresFromJSON(file.FileMeasures().GetValueOrDefault());
        for (const auto& measure : measures->items)
            for (const auto& transformation : measure->transformations) {
                lines << QStringLiteral("measure %1 %2").arg(measure->title, transformation->operation);
                if (transformation->actionV1)
                    for (const auto& target : transformation->actionV1->targets)
                        lines << QStringLiteral("target %1 x%2").arg(target->areaCompareID).arg(target->count);
            }
        // The signed flag prints as 1 or 0 and the pages are joined with commas, so signing a
        // document or replacing a page changes its line.
        const auto documents = jsonmodel::FromJson<TSignableDocuments>(file.SignableDocuments().GetValueOrDefault());
        for (const auto& document : documents->documents)
            lines << QStringLiteral("document %1 %2 %3").arg(document->name).arg(document->isSigned).arg(QStringList(document->pages.begin(), document->pages.end()).join(u','));
        return lines;
    }
    // Finds an item by area and item name, passing over deleted areas. If an area of that name
    // lacks the item, the search goes on to later areas; null means no match.
    static std::shared_ptr<TIBF_AreaItem> ItemIn(const TIBF_File& file, const QString& area, const QString& name)
    {
        for (const auto& a : file.Areas().ToVector())
            if (a->Name() == area && IsAreaNotDeleted(*a))
                for (const auto& item : a->AreaItems().ToVector())
                    if (item->Name() == name)
                        return item;
        return nullptr;
    }
    // Row and column count from zero. An index outside the grid yields an empty string and not an
    // error, so the test asserts that a row exists before it reads the price in column 3.
    QString Cell(int row, int column)
    {
        QTableView* grid = road::ProposalScreen(*this)->sgProposedItems;
        return grid->model()->index(row, column).data().toString();
    }
    // Lists one name for each photo upload recorded since the requests were last cleared.
    // PhotoFileName is applied here as it is to the expected names, so both sides are compared in
    // the same form.
    QStringList PhotosArrived()
    {
        QStringList names;
        for (const auto& request : service.Received("PUT Photos/Photo")) {
            const auto body = nlohmann::json::parse(request["body"].get<std::string>());
            names << TPhotosEncodeDecode::PhotoFileName(QString::fromStdString(body["name"].get<std::string>()));
        }
        return names;
    }
};

TEST_F(WholeRoad, ASiteVisitReachesTheServiceWholeAndSurvivesARestart)
{
    // The rig lives to the end of the test and is set up before the program signs in; the photo
    // step later takes its pictures through it.
    FakeCameraRig cameras;
    cameras.devices = QStringList{QStringLiteral("Test camera")};
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    // Must be set before the report page is shown. The value belongs to the running program's
    // controller, so the test sets it again after the restart.
    road::ProposalScreen(*this)->Controller().reportServicePort = FreePort();
    // The listing is taken before any work on the visited file. It holds copied text, so later
    // changes to the model cannot alter this baseline.
    const auto other = FileOf(kOther);
    ASSERT_TRUE(other);
    const QStringList otherBefore = Contents(*other);

    // The overview: date, client, building, schedule, to-do.
    ASSERT_TRUE(road::OpenFile(*this, kVisited));
    const auto file = application->CurrentFile();
    // Kept by value, to find the upload by identity once the synchronisation has run.
    const QUuid fileID = file->ID();
    const QDateTime assessment(QDate(2026, 12, 16), QTime(10, 15));
    ASSERT_TRUE(road::SetAssessmentDate(*this, assessment));
    ASSERT_TRUE(Click(QStringLiteral("btnClientInfo")) && WaitForView(V::ClientInfo));
    // The step leaves the client screen by itself: no back button is pressed here, and the wait
    // makes sure the overview is there before its next button is clicked. The building step below
    // works the same way.
    ASSERT_TRUE(filescreens::ChangeClientPhone(CurrentScreen(), QStringLiteral("617-555-0142")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    ASSERT_TRUE(Click(QStringLiteral("btnBuildingInfo")) && WaitForView(V::BuildingInfo));
    ASSERT_TRUE(filescreens::AddUtility(CurrentScreen(), QStringLiteral("Electricity"), QStringLiteral("North Grid Power"),
                                        QStringLiteral("0.152")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    // The hours come back as the upload's default schedule of 2600, and the name as the overview's
    // label after the restart.
    ASSERT_TRUE(road::AddDefaultSchedule(*this, QStringLiteral("Office"), QStringLiteral("2600")));
    ASSERT_TRUE(road::AddToDo(*this, QStringLiteral("Check the cooler door seal")));

    // The inventory: a new area with catalogue items, a recommendation and a measure accompanying it.
    ASSERT_TRUE(road::OpenInventory(*this));
    // The searches below need the catalogue, which may still be loading when the inventory opens,
    // hence the long wait.
    ASSERT_TRUE(WaitFor([&] { return application->areaItemlookup->IsListAvailable(); }, 30000));
    ASSERT_TRUE(road::OpenArea(*this, QStringLiteral("Back Office")));
    ASSERT_TRUE(road::AddFromSearch(*this, QStringLiteral("Photocell"), 2));
    // The fixture has to be in the area before it can be given a recommendation and an associated
    // measure. Those two steps are what later appear as the "exchange" and "associated"
    // operations.
    ASSERT_TRUE(road::AddFromSearch(*this, QStringLiteral("CFL Fixture"), 4));
    ASSERT_TRUE(road::Recommend(*this, QStringLiteral("CFL Fixture"), QStringLiteral("LED Downlight"), 4));
    ASSERT_TRUE(road::AddAssociated(*this, QStringLiteral("CFL Fixture"), QStringLiteral("Occupancy Sensor"), 1));
    // The kitchen's timer controls three of its troffers.
    ASSERT_TRUE(road::OpenArea(*this, QStringLiteral("Kitchen")));
    // The list to choose from names an item together with its area, hence the bracketed prefix.
    // The link checked in the upload is by the troffer's id.
    ASSERT_TRUE(road::ControlItems(*this, QStringLiteral("Wall Timer"), QStringLiteral("[Kitchen] - LED Troffer"), 3));
    // Item info and the checklist, from the All-Items tab the inventory opens on.
    ASSERT_TRUE(road::BackToOverview(*this));
    ASSERT_TRUE(road::OpenInventory(*this));
    ASSERT_TRUE(road::AddItemNote(*this, QStringLiteral("Wall Timer"), QStringLiteral("Timers run a 7-day program")));
    // Written after the note on the same item, so the later lookup of that note also shows that it
    // still belongs to the timer once the timer has changed.
    ASSERT_TRUE(road::FillFromChecklist(*this, QStringLiteral("Wall Timer"), QStringLiteral("ControlledWattage"), QStringLiteral("150")));
    ASSERT_TRUE(road::BackToOverview(*this));

    // Notes, photos and a drawing.
    ASSERT_TRUE(road::AddFileNote(*this, QStringLiteral("Gas meter behind the garage")));
    ASSERT_TRUE(road::TakeFilePhotos(*this, cameras, {QStringLiteral("Meter room"), QStringLiteral("Boiler label")}));
    // One stroke between two points; the upload must then hold one drawing with a single data
    // entry.
    ASSERT_TRUE(road::DrawStroke(*this, {30, 40}, {200, 60}));
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")) && WaitForView(V::CaseData));

    // The proposal of the new measures, priced, and its report page.
    ASSERT_TRUE(Click(QStringLiteral("btnProposals")) && WaitForView(V::EditProposalNew));
    ASSERT_GE(road::ProposalScreen(*this)->sgProposedItems->model()->rowCount(), 1);
    // Percentages: 20 is added to the item cost and 8 is the tax on the resulting price.
    ASSERT_TRUE(road::PriceProposal(*this, QStringLiteral("20"), QStringLiteral("8")));
    // The shown text is kept, so that the restarted program can be compared with what the
    // technician saw.
    const QString price = Cell(0, 3);
    ASSERT_TRUE(road::ShowReportPage(*this));
    // Both texts are read from the loaded page itself. An empty status together with the
    // proposal's title shows that the page received its data.
    EXPECT_EQ(road::EvaluateOnReportPage(*this, QStringLiteral("document.getElementById('status').textContent")).toString(), "");
    EXPECT_EQ(road::EvaluateOnReportPage(*this, QStringLiteral("document.getElementById('proposal').textContent")).toString(),
              "Proposal 1");
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")) && WaitForView(V::CaseData));

    // The client signs the work order; the file is done.
    ASSERT_TRUE(Click(QStringLiteral("btnDocuments")) && WaitForView(V::Attachments));
    ASSERT_TRUE(road::SignDocument(*this, QStringLiteral("Work Order")));
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")) && WaitForView(V::CaseData));
    // Comes after all the edits, so the file is marked done with the whole visit in it; the upload
    // must then carry the mark.
    ASSERT_TRUE(road::MarkFileAsDone(*this));
    QStringList taken;
    {
        // Collected from the local file before the synchronisation. Photos the file already had
        // from elsewhere are filtered out, since they are not expected among the uploads; exactly
        // the two just taken must remain.
        TAreaItemNoteHelper notes;
        notes.FromJson(file->FileNotes().GetValueOrDefault());
        for (const TAreaItemPhotoNote* note : notes.GetPhotoNotes())
            if (TAreaItemNoteHelper::IsMobile(note->photoPath))  // taken on this device
                taken << TPhotosEncodeDecode::PhotoFileName(note->photoPath);
    }
    ASSERT_EQ(taken.size(), 2);
    // A message shown at any step so far fails the test here, with its text in the output.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();

    // Drops the requests of the first synchronisation, so the upload and the photos found below
    // can only come from this one.
    service.ClearRequests();
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    std::string markAsDone;
    // From here the checks read the file as the service received it, not the one in memory, so a
    // change that was made but not sent is caught.
    const auto uploaded = UploadedFile(fileID, &markAsDone);
    ASSERT_TRUE(uploaded) << "the visited file was not uploaded";
    EXPECT_EQ(markAsDone, "true");

    // The overview's changes.
    const auto config = JSONModel_FileConfigItems::FromString(uploaded->Configuration().GetValueOrDefault());
    // The configuration is a list of entries and the assessment date is expected in its last one;
    // the assertion guards the dereference on the next line.
    ASSERT_TRUE(config->GetLast());
    EXPECT_EQ(config->GetLast()->assessmentDateTime, TDateTime::FromQDateTime(assessment));
    EXPECT_EQ(uploaded->ClientInfo()->PhoneCell(), "617-555-0142");
    // Asserted, not just expected, because the first element is read next. The count also rules
    // out a utility stored twice.
    ASSERT_EQ(uploaded->Utilities().Count(), 1);
    EXPECT_EQ(uploaded->Utilities().At(0)->Name(), "North Grid Power");
    EXPECT_EQ(uploaded->Utilities().At(0)->UnitCost(), NDouble(0.152));
    EXPECT_EQ(uploaded->Default_Operating_Schedule(), NDouble(2600));
    ASSERT_EQ(uploaded->ToDo().Count(), 1);
    EXPECT_EQ(uploaded->ToDo().At(0)->Task(), "Check the cooler door seal");
    EXPECT_TRUE(uploaded->ToDo().At(0)->Completed());

    // The inventory's changes.
    const auto photocell = ItemIn(*uploaded, QStringLiteral("Back Office"), QStringLiteral("Photocell"));
    const auto fixture = ItemIn(*uploaded, QStringLiteral("Back Office"), QStringLiteral("CFL Fixture"));
    ASSERT_TRUE(photocell && fixture) << "the new area's items were not uploaded";
    EXPECT_EQ(photocell->ItemCount().GetValueOrDefault(), 2);
    EXPECT_EQ(fixture->ItemCount().GetValueOrDefault(), 4);
    QStringList operations;
    const auto measures = measuresengine::MeasuresFromJSON(uploaded->FileMeasures().GetValueOrDefault());
    // Other usages are skipped, so measures kept for another purpose do not count. Sorting makes
    // the comparison independent of the order in which they were stored.
    for (const auto& measure : measures->items)
        if (measure->usage == QLatin1String("Collection"))
            for (const auto& transformation : measure->transformations)
                operations << transformation->operation;
    operations.sort();
    EXPECT_EQ(operations, (QStringList{"associated", "exchange"})) << operations.join(u'|').toStdString();
    const auto timer = ItemIn(*uploaded, QStringLiteral("Kitchen"), QStringLiteral("Wall Timer"));
    const auto troffer = ItemIn(*uploaded, QStringLiteral("Kitchen"), QStringLiteral("LED Troffer"));
    ASSERT_TRUE(timer && troffer);
    ASSERT_EQ(timer->ControlledItems().Count(), 1);
    EXPECT_EQ(timer->ControlledItems().At(0)->AreaItemLinkID(), troffer->ID());
    EXPECT_EQ(timer->ControlledItems().At(0)->ControlledCount().GetValueOrDefault(), 3);
    // The checklist's controlled wattage of 150 is stored in the item's first numbered field.
    EXPECT_EQ(timer->F(1), NDouble(150.0));
    TAreaItemNoteHelper itemNotes;
    itemNotes.FromJson(uploaded->AreaItemNotes().GetValueOrDefault());
    // Item notes sit in one store for the whole file and are tied to an item by its hash. The
    // lookup uses the uploaded timer's own hash, so it fails if item and note no longer agree.
    ASSERT_EQ(itemNotes.GetTextNotesForHash(timer->AreaItemHashID()).size(), 1u);
    EXPECT_EQ(itemNotes.GetTextNotesForHash(timer->AreaItemHashID())[0]->text, "Timers run a 7-day program");

    // Notes, photos, the drawing, the proposal and the signed work order.
    TAreaItemNoteHelper fileNotes;
    fileNotes.FromJson(uploaded->FileNotes().GetValueOrDefault());
    ASSERT_EQ(fileNotes.GetTextNotes().size(), 1u);
    EXPECT_EQ(fileNotes.GetTextNotes()[0]->text, "Gas meter behind the garage");
    QStringList captions;
    // The captions are tested with contains and not by count, because the file may have had photos
    // before the visit.
    for (const TAreaItemPhotoNote* note : fileNotes.GetPhotoNotes())
        captions << note->text;
    EXPECT_TRUE(captions.contains(QStringLiteral("Meter room")) && captions.contains(QStringLiteral("Boiler label")))
        << captions.join(u'|').toStdString();
    const auto drawings = drawingjson::Read(uploaded->FileDrawings().GetValueOrDefault());
    ASSERT_TRUE(drawings);
    ASSERT_EQ(drawings->drawings.size(), 1u);
    EXPECT_EQ(drawings->drawings[0].data.size(), 1u);
    // The engine works on the uploaded copy: it needs the file first, and then gives the
    // proposal's measures by the proposal's id.
    TMeasuresEngine engine;
    engine.SetFile(uploaded);
    ASSERT_EQ(engine.GetProposals().items.size(), 1u);
    const auto priced = engine.GetMeasuresForProposal(engine.GetProposals().items[0]->id);
    ASSERT_FALSE(priced.empty());
    const auto& action = priced.front()->transformations.front()->actionV1;
    // With a cost of 50 the price is 50 * 1.2 = 60 and the tax 60 * 0.08 = 4.80: tax is worked out
    // on the marked-up price, not on the cost.
    EXPECT_DOUBLE_EQ(action->unitItemPrice, action->unitItemCost * 1.2);
    EXPECT_DOUBLE_EQ(action->unitMaterialTax, action->unitItemPrice * 0.08);
    QString signedPage;
    const auto documents = jsonmodel::FromJson<TSignableDocuments>(uploaded->SignableDocuments().GetValueOrDefault());
    for (const auto& document : documents->documents)
        if (document->name == QLatin1String("Work Order")) {
            EXPECT_TRUE(document->isSigned);
            // The first page stands for the document. The name stays empty if no work order is
            // found, which the assertion after the loop reports.
            signedPage = TPhotosEncodeDecode::PhotoFileName(document->pages.front());
        }
    ASSERT_FALSE(signedPage.isEmpty()) << "the work order was not uploaded";

    // The photos and the signed page arrived; the other file stayed on the device as it was.
    const QStringList arrived = PhotosArrived();
    for (const QString& name : taken + QStringList{signedPage})
        EXPECT_TRUE(arrived.contains(name)) << name.toStdString() << " did not arrive";
    EXPECT_FALSE(UploadedFile(other->ID())) << "the untouched file was uploaded";
    ASSERT_TRUE(FileOf(kOther));
    // The file is looked up again instead of using the earlier pointer, so the comparison is with
    // what the device holds after the synchronisation.
    EXPECT_EQ(Contents(*FileOf(kOther)).join(u'\n').toStdString(), otherBefore.join(u'\n').toStdString());
    // Taken after the synchronisation, so the restart is measured against the state the program
    // was closed in.
    const QStringList visited = Contents(*FileOf(kVisited));

    // Closed and started again on the same folder: Home, the file and its proposal as they were.
    Restart();
    // No sign-in step comes before this wait: the restarted program has to reach Home from what
    // its folder holds. Files are looked up anew from here on.
    ASSERT_TRUE(WaitForView(V::Home, 30000)) << int(Navigation().CurrentView());
    road::ProposalScreen(*this)->Controller().reportServicePort = FreePort();
    const QStringList listed = road::Titles(CurrentScreen()->findChild<TFOListView*>());
    EXPECT_TRUE(listed.contains(kVisited) && listed.contains(kOther)) << listed.join(u'|').toStdString();
    ASSERT_TRUE(FileOf(kOther));
    EXPECT_EQ(Contents(*FileOf(kOther)), otherBefore);
    ASSERT_TRUE(road::OpenFile(*this, kVisited));
    EXPECT_EQ(Contents(*application->CurrentFile()), visited);
    EXPECT_EQ(TextOf(QStringLiteral("lblOperatingScheduleDefault")), "Default: Office");
    ASSERT_TRUE(Click(QStringLiteral("btnProposals")) && WaitForView(V::EditProposalNew));
    EXPECT_EQ(road::ProposalScreen(*this)->lblProposalTitle->text(), "Proposal 1");
    // The price was not entered again, so equal text means that it was restored from the stored
    // file.
    EXPECT_EQ(Cell(0, 3), price);
}

}
