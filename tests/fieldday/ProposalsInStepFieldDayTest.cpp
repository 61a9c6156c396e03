// A technician changes a recommendation the file's proposal uses (its count, then its operating
// schedule) and the program is killed right after Done, still on the inventory: started again, the
// next synchronisation uploads the proposal's copy with both changes, though Items was never left.
// A file an earlier version stored with its proposal behind its measures goes up in step too; marked
// done, it goes up as stored, with results worked out of what goes up.
#include "RoadSteps.h"

#include "app/CaseLookups.h"
#include "components/FOListView.h"
#include "model/MD5HashHelpers.h"
#include "model/json/JsonModel.h"
#include "model/json/UMeasureResultDTOs.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/SubControllerOperatingSchedule.h"

#include <QPointer>

namespace {

using V = TViewEnum;

class ProposalsInStepFieldDay : public FieldDay {
protected:
    TFOListView& AreaList() { return *road::Inventory(*this)->lvAddItemsInArea; }
    // The program ended where it stands: no screen is left and nothing more is stored; then started
    // again on the same documents folder.
    void KillAndStart()
    {
        window.reset();
        application.reset();
        Start();
    }
    // The kitchen's targets of the file's measures, collector or proposal copy, as "count at hours".
    static QStringList KitchenTargets(const TIBF_File& file, bool copies)
    {
        QString kitchen;
        for (const auto& area : file.Areas().ToVector())
            if (area->Name() == QLatin1String("Kitchen"))
                kitchen = CompareIDText(*area);
        QStringList found;
        const auto measures = measuresengine::MeasuresFromJSON(file.FileMeasures().GetValueOrDefault());
        for (const auto& measure : measures->items)
            if (measure->collectorMeasureID.isEmpty() != copies)
                for (const auto& t : measure->transformations)
                    if (t->actionV1)
                        for (const auto& target : t->actionV1->targets)
                            if (target->areaCompareID == kitchen)
                                found << QStringLiteral("%1 at %2").arg(target->count).arg(
                                    target->isOperatingScheduleChanged ? QString::number(target->newOperatingSchedule) : QStringLiteral("the item's hours"));
        return found;
    }
    // The kitchen's troffers exchanged for one LED panel, proposed; then the measure alone moved to
    // three panels, as an earlier version stored it. The troffers' hash is the one the rehash finds,
    // or a stale one it moves from. Answers the kitchen's compare id.
    static QString StoreTroffersOutOfStep(const std::shared_ptr<TIBF_File>& file, bool staleHash)
    {
        QString kitchen;
        std::shared_ptr<TIBF_AreaItem> troffer;
        for (const auto& area : file->Areas().ToVector())
            if (area->Name() == QLatin1String("Kitchen")) {
                kitchen = CompareIDText(*area);
                for (const auto& item : area->AreaItems().ToVector())
                    if (item->Name() == QLatin1String("LED Troffer"))
                        troffer = item;
            }
        if (!troffer)
            return QString();
        troffer->SetAreaItemHashID(staleHash ? QStringLiteral("STALE-TROFFER") : MD5HashHelpers::CalculateItemHash(*troffer));
        {
            TMeasuresEngine engine;
            engine.SetFile(file);
            Measure collector;
            collector.title = QStringLiteral("Lighting");
            const QString measure = engine.AddMeasure(collector, false);
            auto panel = TBOBaseObject::Create<TIBF_AreaItem>();
            panel->SetName(QStringLiteral("LED Panel"));
            panel->SetClassIdentifier(QStringLiteral("TIBF_Lighting"));
            const QString t = engine.AppendExchangeItem(troffer->AreaItemHashID(), SerializeAreaItemToBase64(panel), measure);
            engine.AppendAreaTargetCount(t, measure, kitchen, 1);
            engine.UseAllFirstOptionsInProposal(engine.AddProposal(QStringLiteral("Proposal 1"), QString()));
            engine.UpdateFile();
        }
        auto measures = measuresengine::MeasuresFromJSON(file->FileMeasures().GetValueOrDefault());
        for (const auto& measure : measures->items)
            if (measure->collectorMeasureID.isEmpty() && measure->title == QLatin1String("Lighting"))
                measure->transformations[0]->actionV1->targets[0]->count = 3;
        file->SetFileMeasures(NString(measuresengine::MeasuresToJSON(measures.get())));
        return kitchen;
    }
    // The kitchen's recommended counts in the file's proposal results.
    static QStringList KitchenResults(const TIBF_File& file, const QString& kitchen)
    {
        QStringList found;
        const auto results = jsonmodel::FromJson<AllProposalResults>(file.ProposalResults().GetValueOrDefault());
        for (const auto& proposal : results->items)
            for (const auto& item : proposal->uniqueItemProjections)
                for (const auto& occurence : item->occurences)
                    if (occurence->areaCompareId == kitchen && item->hasRecommendedItem)
                        found << QStringLiteral("%1 %2").arg(occurence->recommendedCount).arg(item->name);
        return found;
    }
};

TEST_F(ProposalsInStepFieldDay, AChangeRightBeforeAKillGoesUpWithTheProposalInStep)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    const auto file = application->CurrentFile();
    const QUuid fileID = file->ID();
    ASSERT_TRUE(road::OpenInventory(*this) && road::OpenArea(*this, QStringLiteral("Kitchen")));
    ASSERT_TRUE(WaitFor([&] { return application->areaItemlookup->IsListAvailable(); }, 30000));

    // Two troffers, exchanged for two downlights; a proposal is made of the file's measures.
    ASSERT_TRUE(road::EnterCount(*this, &AreaList(), QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleLeft"), 2));
    ASSERT_TRUE(road::TapRow(&AreaList(), QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleRight")));
    ASSERT_TRUE(road::AddFromSearch(*this, QStringLiteral("LED Downlight"), 2));
    ASSERT_TRUE(road::BackToOverview(*this));
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        engine.UseAllFirstOptionsInProposal(engine.AddProposal(QStringLiteral("Proposal 1"), QString()));
        engine.UpdateFile();
        application->SaveAnchor();
    }
    ASSERT_EQ(KitchenTargets(*file, true), QStringList{QStringLiteral("2 at the item's hours")});

    // Four troffers after all, which the downlights follow; then the downlights' own hours.
    ASSERT_TRUE(road::OpenInventory(*this) && road::OpenArea(*this, QStringLiteral("Kitchen")));
    ASSERT_TRUE(road::EnterCount(*this, &AreaList(), QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleLeft"), 4));
    ASSERT_TRUE(road::TapRow(&AreaList(), QStringLiteral("LED Troffer"), QStringLiteral("ButtonRight")));
    ASSERT_TRUE(road::TapMenu(*this, QStringLiteral("Change Recommended Operating Schedule")));
    QPointer<TSubControllerOperatingSchedule> hours =
        qobject_cast<TSubControllerOperatingSchedule*>(road::Inventory(*this)->Controller().OpenDialog());
    ASSERT_TRUE(hours);
    hours->edtHoursPerYear->setText(QStringLiteral("5000"));
    QTest::mouseClick(hours->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return hours.isNull(); }, 5000));

    KillAndStart();
    ASSERT_TRUE(WaitForView(V::Home));
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    EXPECT_EQ(KitchenTargets(*uploaded, false).join(u'|').toStdString(), "4 at 5000");
    EXPECT_EQ(KitchenTargets(*uploaded, true).join(u'|').toStdString(), "4 at 5000");
}

TEST_F(ProposalsInStepFieldDay, AFileStoredOutOfStepGoesUpInStep)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    const auto file = application->CurrentFile();
    const QUuid fileID = file->ID();
    const QString kitchen = StoreTroffersOutOfStep(file, false);
    ASSERT_FALSE(kitchen.isEmpty());
    application->SaveAnchor();
    ASSERT_EQ(KitchenTargets(*file, true), QStringList{QStringLiteral("1 at the item's hours")});

    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    EXPECT_EQ(KitchenTargets(*uploaded, false).join(u'|').toStdString(), "3 at the item's hours");
    EXPECT_EQ(KitchenTargets(*uploaded, true).join(u'|').toStdString(), "3 at the item's hours");
    EXPECT_EQ(KitchenResults(*uploaded, kitchen).join(u'|').toStdString(), "3 LED Panel");
}

// A file an earlier version stored with its proposal behind its measures, then marked done: it goes
// up as stored, and the results sent beside it are worked out of that copy, whether or not the
// rehash before the upload moves the identity hash its measures name.
TEST_F(ProposalsInStepFieldDay, ADoneFileStoredOutOfStepGoesUpWithResultsOfWhatGoesUp)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    for (const bool staleHash : {false, true}) {
        SCOPED_TRACE(staleHash ? "the rehash moves the hash the measures name" : "no hash moves");
        const QString company = staleHash ? QStringLiteral("Elm Street Laundry") : QStringLiteral("Harbor Bakery");
        ASSERT_TRUE(Navigation().Home() && WaitForView(V::Home));
        ASSERT_TRUE(road::OpenFile(*this, company));
        const auto file = application->CurrentFile();
        const QUuid fileID = file->ID();
        const QString kitchen = StoreTroffersOutOfStep(file, staleHash);
        ASSERT_FALSE(kitchen.isEmpty());
        application->SaveAnchor();
        ASSERT_TRUE(road::MarkFileAsDone(*this));

        ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
        std::string markAsDone;
        const auto uploaded = UploadedFile(fileID, &markAsDone);
        ASSERT_TRUE(uploaded) << "the done file was not uploaded";
        EXPECT_EQ(markAsDone, "true");
        EXPECT_EQ(KitchenTargets(*uploaded, false).join(u'|').toStdString(), "3 at the item's hours");
        EXPECT_EQ(KitchenTargets(*uploaded, true).join(u'|').toStdString(), "1 at the item's hours");
        EXPECT_EQ(KitchenResults(*uploaded, kitchen).join(u'|').toStdString(), "1 LED Panel");
    }
}

}
