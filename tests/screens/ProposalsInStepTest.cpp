// A proposal's copy of the file's measures follows every write of them: read afresh from the store
// (as after a kill), the proposals grid, the page's projection and the file as the upload writes it
// agree with the change, and what the proposals screen itself changes is stored when it is made.
#include "ProposalsFixture.h"

#include "app/CaseEdits.h"
#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/LocalDatabase.h"
#include "model/QIRASettings.h"
#include "orm/CorvaneJsonSerializer.h"
#include "report/RESTServiceModel.h"

#include <nlohmann/json.hpp>

namespace {

// The file's measures as the upload carries them, read without an engine.
std::unique_ptr<TMeasures> UploadedMeasures(const std::shared_ptr<TIBF_File>& file)
{
    const auto json = nlohmann::json::parse(TCorvaneJsonSerializer().ToJson(file));
    const QByteArray text = QByteArray::fromBase64(QByteArray::fromStdString(json.at("FileMeasures").get<std::string>()));
    return measuresengine::MeasuresFromJSON(QString::fromUtf8(text));
}

// The kitchen's target of the first transformation in the measure that a proposal measure clones
// (the clone) or that none does (the collector).
const AreaTarget* FirstTarget(const TMeasures& measures, bool clone, const QString& area)
{
    for (const auto& m : measures.items)
        if (m && m->collectorMeasureID.isEmpty() != clone && !m->transformations.empty() && m->transformations[0]->actionV1)
            for (const auto& target : m->transformations[0]->actionV1->targets)
                if (target->areaCompareID == area)
                    return target.get();
    return nullptr;
}

QString TargetText(const AreaTarget* target)
{
    if (!target)
        return QStringLiteral("no target");
    return QStringLiteral("%1 at %2 h (%3)")
        .arg(target->count)
        .arg(target->newOperatingSchedule)
        .arg(target->isOperatingScheduleChanged ? "changed" : "as the item");
}

}

class ProposalsInStep : public ProposalsScreen {
protected:
    // A file with Proposal 1 made of its measures, stored.
    std::shared_ptr<TIBF_File> FileWithProposal()
    {
        const auto file = AddFile();
        TMeasuresEngine engine;
        engine.SetFile(file);
        App().currentProposalID = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
        engine.UseAllFirstOptionsInProposal(App().currentProposalID);
        engine.UpdateFile();
        App().SaveAnchor();
        return file;
    }
    QString Kitchen(const TIBF_File& file) { return CompareIDText(*file.Areas().ToVector()[0]); }

    // Every object read anew from the store, as after a kill and a restart; the file as read.
    std::shared_ptr<TIBF_File> ReadAfresh(const QUuid& id)
    {
        fixture.Objects().Clear();
        App().StartupObject().ClearForAccountChange();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        for (const auto& each : Anchor()->TransferFiles().ToVector())
            if (each->ID() == id) {
                App().SetCurrentFile(each);
                return each;
            }
        ADD_FAILURE() << "the file is not stored";
        return nullptr;
    }
    // The price method of the settings row as the store holds it (read by an object manager of its
    // own); -1 when it holds none.
    int StoredPriceMethod()
    {
        db::ObjectManager stored(LocalDB->ObjectManager().GetConnection(), LocalDB->ObjectManager().GetMapping());
        const auto settings = stored.FindFirst<TFOSettings>();
        return settings && settings->ApplyPriceMethod().HasValue() ? settings->ApplyPriceMethod().Value() : -1;
    }
};

// A change of the measures written as any screen writes it (an engine of its own, through the edit
// door, the screen never left): the kitchen's LED lamps from 4 to 9 at 5000 h with a note. Read
// afresh, the upload carries the proposal's copy as the measure says, the grid counts 13 lamps and
// the page's projection gives the note.
TEST_F(ProposalsInStep, AChangeOfTheMeasuresReachesTheProposalInItsOwnWrite)
{
    const auto written = FileWithProposal();
    const QUuid id = written->ID();
    const QString kitchen = Kitchen(*written);
    {
        TMeasuresEngine engine;
        engine.SetFile(written);
        Measure* measure = engine.GetCollectorMeasures().front();
        TransformationV1* lamp = measure->transformations[0].get();
        lamp->actionV1->note = QStringLiteral("Warm white in the kitchen");
        AreaTarget* target = engine.GetOccurence(lamp->id, measure->id, kitchen);
        ASSERT_NE(target, nullptr);
        target->count = 9;
        target->isOperatingScheduleChanged = true;
        target->newOperatingSchedule = 5000;
        ASSERT_TRUE(CaseEdits().StoreEngineMeasures(written, [&] { engine.UpdateFile(); }));
    }

    const auto file = ReadAfresh(id);
    ASSERT_TRUE(file);
    const auto uploaded = UploadedMeasures(file);
    EXPECT_EQ(TargetText(FirstTarget(*uploaded, false, kitchen)).toStdString(), "9 at 5000 h (changed)");
    EXPECT_EQ(TargetText(FirstTarget(*uploaded, true, kitchen)).toStdString(), "9 at 5000 h (changed)");

    ASSERT_NO_FATAL_FAILURE(Enter(file));
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 1), "LED lamp");
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 2).toStdString(), "13");
    const ProposalResultProjections* served = App().CurrentRESTData()->CurrentResultProjections();
    ASSERT_NE(served, nullptr);
    QStringList notes;
    for (const auto& line : served->uniqueItemProjections)
        if (line->name == QLatin1String("LED lamp"))
            notes << line->recommendedNote;
    EXPECT_EQ(notes.join(u'|').toStdString(), "Warm white in the kitchen");
}

// A file an earlier version stored with its proposal behind its measures is brought in step as it
// is read: the grid counts what the measure says before anything is stored again. Marked done, it
// goes up as stored, so the grid counts what goes up.
TEST_F(ProposalsInStep, AFileStoredOutOfStepIsReadInStepUnlessDone)
{
    for (const bool done : {false, true}) {
        SCOPED_TRACE(done ? "done" : "open");
        const auto written = FileWithProposal();
        const QString kitchen = Kitchen(*written);
        auto measures = measuresengine::MeasuresFromJSON(written->FileMeasures().GetValueOrDefault());
        const_cast<AreaTarget*>(FirstTarget(*measures, false, kitchen))->count = 9;
        written->SetFileMeasures(NString(measuresengine::MeasuresToJSON(measures.get())));
        if (done)
            written->SetFileState(TEnumFileState::Done);
        App().SaveAnchor();

        const auto file = ReadAfresh(written->ID());
        ASSERT_TRUE(file);
        ASSERT_EQ(FirstTarget(*measuresengine::MeasuresFromJSON(file->FileMeasures().GetValueOrDefault()), true, kitchen)->count, 4)
            << "stored out of step";
        ASSERT_NO_FATAL_FAILURE(Enter(file));
        EXPECT_EQ(Cell(screen->sgProposedItems, 0, 2).toStdString(), done ? "8" : "13");
        if (done)
            EXPECT_EQ(FirstTarget(*UploadedMeasures(file), true, kitchen)->count, 4) << "a done file is never rewritten";
    }
}

// What the entry changes is stored at once: a proposal naming a collector measure is dropped (the
// collector measure it named stays, with the inventory's recommendations), and rows still priced
// for another allocation take the proposal's. Read afresh while the screen is still shown (a kill
// on it), the store holds both.
TEST_F(ProposalsInStep, WhatTheEntryChangesIsStoredBeforeTheScreenIsLeft)
{
    const auto written = FileWithProposal();
    QString stray;
    {
        TMeasuresEngine engine;
        engine.SetFile(written);
        engine.GetProposal(App().currentProposalID)->selectedFundingSourceName = QStringLiteral("State grant");
        stray = engine.AddProposal(QStringLiteral("Stray"), QString());
        engine.AddMeasureToProposal(stray, engine.GetCollectorMeasures().front()->id);
        engine.UpdateFile();
        App().SaveAnchor();
    }
    GetFileState(*written)->SetIsModified(NBool(false));
    App().SaveAnchor();
    ASSERT_NO_FATAL_FAILURE(Enter(written));
    EXPECT_EQ(Cell(screen->sgProposedItems, 0, 3), "$13.00");
    EXPECT_EQ(screen->lblProposalSubTitle->text(), "1 of 1 proposals");
    EXPECT_TRUE(IsFileModified(*written));

    db::ObjectManager stored(LocalDB->ObjectManager().GetConnection(), LocalDB->ObjectManager().GetMapping());
    const auto file = stored.Find<TIBF_File>(written->ID());
    ASSERT_TRUE(file);
    TMeasuresEngine engine;
    engine.SetFile(file);
    EXPECT_EQ(engine.GetProposal(stray), nullptr) << "the stray proposal is still stored";
    EXPECT_EQ(engine.GetCollectorMeasures().size(), 1u) << "the file's measure went with the stray proposal";
    const auto proposalMeasures = engine.GetMeasuresForProposal(App().currentProposalID);
    ASSERT_FALSE(proposalMeasures.empty());
    EXPECT_EQ(proposalMeasures.front()->transformations[0]->actionV1->unitItemPrice, 13);
}

// The margin selector's choice is the settings row's as soon as the user makes it; merely showing
// the stored choice writes nothing.
TEST_F(ProposalsInStep, TheMarginSelectorsChoiceIsStoredWhenMade)
{
    const auto file = FileWithProposal();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    EXPECT_EQ(StoredPriceMethod(), -1);
    const int laborOnly = screen->cbMarginSelector->findText(QStringLiteral("Labor Only"));
    ASSERT_GE(laborOnly, 0);
    screen->cbMarginSelector->setCurrentIndex(laborOnly);
    EXPECT_EQ(StoredPriceMethod(), laborOnly);
    ASSERT_NO_FATAL_FAILURE(Leave());
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    EXPECT_EQ(screen->cbMarginSelector->currentIndex(), laborOnly);
}

// The item-cost dialog's selector is the same choice: Done stores it at once, the screen's selector
// shows it, and leaving keeps it.
TEST_F(ProposalsInStep, TheItemCostDialogsMarginChoiceIsStoredAtDoneAndKept)
{
    const auto file = FileWithProposal();
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    const int materialOnly = screen->cbMarginSelector->findText(QStringLiteral("Material Only"));
    ASSERT_GE(materialOnly, 0);
    Tap(screen->sgProposedItems, 0, 4);
    auto* dialog = OpenDialog<TSubControllerProposalItemCost>();
    ASSERT_NE(dialog, nullptr);
    dialog->cbMarginSelector->setCurrentIndex(materialOnly);
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Controller().OpenDialog() == nullptr; }, 5000));
    EXPECT_EQ(StoredPriceMethod(), materialOnly);
    EXPECT_EQ(screen->cbMarginSelector->currentIndex(), materialOnly);
    ASSERT_NO_FATAL_FAILURE(Leave());
    App().SaveAnchor();  // the settings row goes with the next store of any change
    EXPECT_EQ(StoredPriceMethod(), materialOnly);
}
