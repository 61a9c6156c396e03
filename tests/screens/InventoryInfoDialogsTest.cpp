// The item info panel, the recommended-info and measure info dialogs and the exit checklist on
// real widgets: an edited item's identity carried to its copies (and only its identity), its notes
// and its measures; the duplicate check before anything is stored; the recommended item returned
// encoded; the qualification texts; and the checklist's lists and the rows fixed from it.
#include "InventoryInfoDialogsFixture.h"
#include "support/ItemShows.h"
#include "support/ReadableTexts.h"

#include "app/CaseEdits.h"
#include "app/CaseHelpers.h"
#include "app/LocalDatabase.h"
#include "components/FOListView.h"
#include "model/json/AreaItemNotes.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "orm/CorvaneJsonSerializer.h"
#include "platform/core/Guid.h"
#include "proposal/ItemOptions.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/inventory/SubControllerMeasureInfo.h"
#include "screens/inventory/SubControllerRecommendedInfo.h"
#include "screens/notes/ControllerNotesSummary.h"
#include "support/WaitFor.h"

#include <QCheckBox>
#include <QSet>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <optional>

namespace {

// The measure of the file exchanging the CFL fixture, with a target in each of the three areas.
struct Exchange {
    QString measure, transformation;
};

class ItemInfoPanel : public InventoryInfoDialogs {
protected:
    Exchange RecommendForFixture(TMeasuresEngine& engine)
    {
        Measure collector;
        collector.title = QStringLiteral("Lighting");
        Exchange made;
        made.measure = engine.AddMeasure(collector, false);
        auto led = TBOBaseObject::Create<TIBF_AreaItem>();
        led->SetName(QStringLiteral("LED Panel"));
        led->SetClassIdentifier(QStringLiteral("Lighting"));
        made.transformation = engine.AppendExchangeItem(copies[0]->AreaItemHashID(), SerializeAreaItemToBase64(led), made.measure);
        for (const QString& area : AreaIDs({0, 1, 2}))
            engine.AppendAreaTargetCount(made.transformation, made.measure, area, 1);
        return made;
    }
    TSubControllerItemInfo* Open(std::vector<QString> areaIDs, TMeasuresEngine* engine, const QString& hash = {},
                                 const std::function<void(TSubControllerItemInfo::DTO&)>& more = {})
    {
        auto* panel = new TSubControllerItemInfo(&host);
        panel->dto.areaIDs = std::move(areaIDs);
        panel->dto.areaItemHash = hash.isEmpty() ? copies[0]->AreaItemHashID() : hash;
        panel->dto.measureEngine = engine;
        if (more)
            more(panel->dto);
        panel->OnClose = [this](TSubControllerBase&, TDialogResult) { ++closed; };
        panel->Present(&host);
        return panel;
    }
    QString FilterHash(TMeasuresEngine& engine, const Exchange& made)
    {
        return engine.GetTransformation(made.measure, made.transformation)->filter->filterHash;
    }
    int closed = 0;
};

TEST_F(ItemInfoPanel, ARenameReachesEveryCopyWithItsNotesAndMeasuresButLeavesTheirOwnCounts)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    const Exchange made = RecommendForFixture(engine);
    const QString oldHash = copies[0]->AreaItemHashID();
    TAreaItemNoteHelper notes;
    notes.AddTextNote(oldHash, QStringLiteral("Two lamps flicker"));
    file->SetAreaItemNotes(notes.ToJson());
    copies[1]->SetOperating_Schedule(2000.0);

    QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({0, 1, 2}), &engine);
    EXPECT_EQ(panel->AffectedItems(), copies);
    EXPECT_EQ(panel->view->lblTitle->text(), "Item info for CFL Fixture");
    EXPECT_TRUE(panel->memNote->toPlainText().endsWith("Two lamps flicker"));
    EXPECT_TRUE(panel->memNote->isReadOnly());
    Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("CFL Fixture 2-lamp"));
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);

    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(messages.questions.isEmpty());  // every area was listed: nothing to ask
    const QString newHash = copies[0]->AreaItemHashID();
    EXPECT_NE(newHash, oldHash);
    const std::vector<int> counts{12, 3, 5};
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copies[i]->Name(), "CFL Fixture 2-lamp");
        EXPECT_EQ(copies[i]->AreaItemHashID(), newHash);
        EXPECT_EQ(copies[i]->ItemCount().GetValueOrDefault(), counts[i]);  // each area keeps its own count
    }
    EXPECT_EQ(copies[1]->Operating_Schedule(), NDouble(2000.0));
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    EXPECT_EQ(notes.GetTextNotesForHash(newHash).size(), 1u);
    EXPECT_TRUE(notes.GetTextNotesForHash(oldHash).empty());
    EXPECT_EQ(FilterHash(engine, made), newHash);
    EXPECT_TRUE(FileModified());
    EXPECT_TRUE(App().GetAreaItemChanges(*copies[2]).empty());  // stored
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
}

// Given by hash and areas or opened for one area's row, the answer decides alone how far a rename
// reaches: No renames the item the panel stands for, Yes every copy; the store holds what is shown.
TEST_F(ItemInfoPanel, TheAllAreasQuestionComesOnlyForCopiesTheOpenerDidNotListAndItsAnswerDecidesTheirReach)
{
    const struct Case {
        const char* name;
        bool fromAreaRow;
        bool yes;
        const char* otherAreasName;
    } cases[] = {
        {"by hash and areas, Yes", false, true, "T8 Fixture"},
        {"by hash and areas, No", false, false, "CFL Fixture"},
        {"from an area's row, Yes", true, true, "T8 Fixture"},
        {"from an area's row, No", true, false, "CFL Fixture"},
    };
    const auto storedName = [](const TIBF_AreaItem& item) {
        const rtti::ClassInfo& info = TIBF_AreaItem::StaticClassInfo();
        SQLite::Statement query(LocalDB->dbConnection().Database(),
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                    .arg(info.FindProperty(QStringLiteral("Name"))->ColumnName(), info.TableName(),
                                         info.IdMember()->ColumnName())
                                    .toStdString());
        query.bind(1, guid::ToText(item.ID()).toStdString());
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QStringLiteral("<not stored>");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& copy : copies) {
            copy->SetName(QStringLiteral("CFL Fixture"));
            App().UpdateHash(copy.get(), true, false);
        }
        const QString oldHash = copies[0]->AreaItemHashID();
        TAreaItemNoteHelper notes;
        notes.AddTextNote(oldHash, QStringLiteral("Two lamps flicker"));
        file->SetAreaItemNotes(notes.ToJson());
        App().SaveAnchor();
        TMeasuresEngine engine;
        engine.SetFile(file);
        const Exchange made = RecommendForFixture(engine);
        messages.questions.clear();
        messages.answers = {c.yes};
        TAreaItemWithOptions kitchenRow;
        kitchenRow.areaItem = copies[0];
        kitchenRow.areaID = AreaIDs({0})[0];
        kitchenRow.itemHash = oldHash;
        QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({0}), &engine, {}, [&](auto& dto) {
            if (c.fromAreaRow)
                dto.aiWithOptions = &kitchenRow;
        });
        Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("T8 Fixture"));
        ClickBeside(*panel);  // the same as Done
        EXPECT_EQ(messages.questions, QStringList{TSubControllerItemInfo::kAllAreasQuestion});
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));

        const QString newHash = copies[0]->AreaItemHashID();
        EXPECT_EQ(storedName(*copies[0]), "T8 Fixture");
        for (size_t i = 1; i < copies.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(storedName(*copies[i]), c.otherAreasName);
            EXPECT_EQ(copies[i]->Name(), c.otherAreasName);
            EXPECT_EQ(copies[i]->AreaItemHashID(), c.yes ? newHash : oldHash);
        }
        EXPECT_EQ(copies[1]->ItemCount().GetValueOrDefault(), 3);
        // The notes follow the renamed item and stay with the copies that keep the hash; the
        // exchange follows whole, or only in the kitchen (a part of its own).
        notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
        EXPECT_EQ(notes.GetTextNotesForHash(newHash).size(), 1u);
        EXPECT_EQ(notes.GetTextNotesForHash(oldHash).size(), c.yes ? 0u : 1u);
        EXPECT_EQ(FilterHash(engine, made), c.yes ? newHash : oldHash);
    }
    EXPECT_EQ(closed, 4);
}

// Every door of the panel that changes an item's identity keeps what each item of the file shows:
// its own notes and photos, those of the items it now shares a hash with, and the measures that
// targeted it in its area. Each CFL copy, a T8 fixture in the kitchen and an LED panel in the
// office have a note, a photo note and a target of their hash's exchange; checked as the store
// holds the file afterwards, with nothing left on a hash no item has. While the all-areas question
// is open the store holds the file as before: the change is stored whole once it is answered.
// Copies that parted and later share a hash again show each note once.
TEST_F(ItemInfoPanel, EveryDoorKeepsWhatEachItemShowsThroughARename)
{
    const struct Case {
        const char* name;
        bool fromAreaRow;
        const char* edited;  // the item renamed: in the kitchen
        const char* newName;
        std::vector<int> listed;  // the areas the panel is given (by hash and areas)
        std::optional<bool> answer;
        bool renamedBack = false;  // then renamed back to its name, alone under its hash
    } cases[] = {
        {"a row alone under its hash, renamed onto another item's name", true, "T8 Fixture", "LED Panel", {0}, {}},
        {"a row, the question answered Yes", true, "CFL Fixture", "CFL 2-lamp", {0}, true},
        {"a row, the question answered No", true, "CFL Fixture", "CFL 2-lamp", {0}, false},
        {"by hash and areas, every area listed", false, "CFL Fixture", "CFL 2-lamp", {0, 1, 2}, {}},
        {"by hash and areas, the question answered Yes", false, "CFL Fixture", "CFL 2-lamp", {0}, true},
        {"by hash and areas, the question answered No", false, "CFL Fixture", "CFL 2-lamp", {0}, false},
        {"by hash and areas, renamed onto another item's name", false, "T8 Fixture", "LED Panel", {0}, {}},
        {"a row, the question answered No, then renamed back", true, "CFL Fixture", "CFL 2-lamp", {0}, false, true},
        {"by hash and areas, the question answered No, then renamed back", false, "CFL Fixture", "CFL 2-lamp", {0}, false, true},
    };
    // The file as the store holds it: read by an object manager of its own, as after a restart.
    const auto storedShows = [&](const std::function<QString(const TIBF_Area&, const TIBF_AreaItem&)>& label) {
        db::ObjectManager stored(LocalDB->ObjectManager().GetConnection(), LocalDB->ObjectManager().GetMapping());
        const auto storedFile = stored.Find<TIBF_File>(file->ID());
        return storedFile ? ReadItemShows(*storedFile, label) : TItemShows{{}, {"the file is not stored"}};
    };
    const auto named = [](const TIBF_Area& area, const TIBF_AreaItem& item) { return area.Name() + u'/' + item.Name(); };
    const auto namedAndHashed = [](const TIBF_Area& area, const TIBF_AreaItem& item) {
        return area.Name() + u'/' + item.Name() + u'#' + item.AreaItemHashID();
    };
    const auto lines = [](const std::map<QString, QString>& of) {
        QStringList all;
        for (const auto& [id, line] : of)
            all << line;
        return all.join(u'\n').toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case: the three CFL copies, and the others.
        StartFileWithCopies();
        std::vector<std::shared_ptr<TIBF_AreaItem>> items(copies.begin(), copies.end());
        items.push_back(AddItem(areas[0], QStringLiteral("T8 Fixture"), 4, 13.0));
        items.push_back(AddItem(areas[2], QStringLiteral("LED Panel"), 2, 13.0));
        const auto label = [](const TIBF_AreaItem& item) { return item.Area()->Name() + u'/' + item.Name(); };
        const auto areaID = [](const TIBF_AreaItem& item) { return CompareIDText(*item.Area()); };
        TMeasuresEngine engine;
        engine.SetFile(file);
        TAreaItemNoteHelper notes;
        std::map<QString, Exchange> exchangeOf;  // by hash
        std::vector<QString> before;
        std::vector<QString> written;  // each item as its notes name it
        for (const auto& item : items) {
            const QString hash = item->AreaItemHashID();
            before.push_back(hash);
            written.push_back(label(*item));
            notes.AddTextNote(hash, "note of " + label(*item));
            notes.AddPhotoNote(hash, label(*item) + ".jpg", "photo of " + label(*item));
            Exchange& made = exchangeOf[hash];
            if (made.measure.isEmpty()) {
                Measure collector;
                collector.title = "exchange of " + item->Name();
                made.measure = engine.AddMeasure(collector, false);
                auto led = TBOBaseObject::Create<TIBF_AreaItem>();
                led->SetName(QStringLiteral("LED Tube"));
                led->SetClassIdentifier(QStringLiteral("Lighting"));
                made.transformation = engine.AppendExchangeItem(hash, SerializeAreaItemToBase64(led), made.measure);
            }
            engine.AppendAreaTargetCount(made.transformation, made.measure, areaID(*item), 1);
        }
        engine.UpdateFile();
        file->SetAreaItemNotes(notes.ToJson());
        App().SaveAnchor();

        const auto edited = std::find_if(items.begin(), items.end(), [&](const auto& item) {
            return item->Area() == areas[0] && item->Name() == QString::fromUtf8(c.edited);
        });
        std::vector<QString> listed;
        for (int area : c.listed)
            listed.push_back(AreaIDs({area})[0]);
        TAreaItemWithOptions row;
        const auto rename = [&](const char* newName, std::optional<bool> answer) {
            const TItemShows asStored = storedShows(namedAndHashed);
            row.areaItem = *edited;
            row.areaID = AreaIDs({0})[0];
            row.itemHash = (*edited)->AreaItemHashID();
            messages.questions.clear();
            messages.holdQuestions = true;
            QPointer<TSubControllerItemInfo> panel = Open(listed, &engine, (*edited)->AreaItemHashID(), [&](auto& dto) {
                if (c.fromAreaRow)
                    dto.aiWithOptions = &row;
            });
            Retype(panel->Editor(), QStringLiteral("Name"), QString::fromUtf8(newName));
            QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
            EXPECT_EQ(messages.questions.size(), answer ? 1 : 0);
            if (answer) {
                EXPECT_FALSE(panel.isNull());
                EXPECT_EQ(lines(storedShows(namedAndHashed).lines), lines(asStored.lines)) << "stored with the question open";
                messages.Answer(*answer);
            }
            messages.holdQuestions = false;
            EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
        };
        rename(c.newName, c.answer);
        if (c.renamedBack)
            rename(c.edited, {});

        // Each item shows the notes of every item that had the hash of an item it now shares its
        // hash with, and the exchange of the hash it had, in its own area.
        std::map<QString, QString> expected;
        for (size_t n = 0; n < items.size(); ++n) {
            QStringList shown;
            for (size_t other = 0; other < items.size(); ++other)
                if (items[other]->AreaItemHashID() == items[n]->AreaItemHashID())
                    for (size_t of = 0; of < items.size(); ++of)
                        if (before[of] == before[other] && !shown.contains("note of " + written[of]))
                            shown << "note of " + written[of] << "photo of " + written[of];
            shown << engine.GetMeasure(exchangeOf[before[n]].measure)->title;
            shown.sort();
            expected[items[n]->ID().toString()] = label(*items[n]) + ": " + shown.join(", ");
        }

        const TItemShows shows = storedShows(named);
        EXPECT_EQ(lines(shows.lines), lines(expected));
        EXPECT_EQ(shows.strays, QStringList());
    }
}

// When a group of copies parts (one copy renamed alone, the question answered No), everything that
// hangs on its exchange follows, whether a proposal's copy of the exchange is behind its collector
// (a target added after the proposal was made) or ahead of it (a target the collector dropped
// since): collector and copy part into the same transformations; every target's filter names its
// own area's item; the sensor's controls, by hash and by transformation, follow the items they
// control; the copy's own price and incentive go with each of its parts; the exchange's note is
// listed once. Checked in memory, after the inventory brings the copy in step, and as the store
// holds the file; the proposal's savings, the sensor's included, stay what they were.
TEST_F(ItemInfoPanel, WhatHangsOnAnExchangeFollowsItsItemsWhenTheirGroupParts)
{
    const struct Case {
        const char* name;
        bool copyAhead;
        int renamed;  // the area whose copy is renamed alone
    } cases[] = {
        {"copy behind its collector, the sales floor renamed", false, 1},
        {"copy behind its collector, the kitchen renamed", false, 0},
        {"copy ahead of its collector, the sales floor renamed", true, 1},
        {"copy ahead of its collector, the kitchen renamed", true, 0},
    };
    const QString kNote = QStringLiteral("Use 4000K, ceiling is low");
    const auto itemText = [](const QString& name, double watts) {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetEnergyConsumptionRateElectricity(NDouble(watts));
        return SerializeAreaItemToBase64(item);
    };
    const auto control = [](double percent, const QString& mode, const QString& reference) {
        auto made = std::make_unique<ControlTarget>();
        made->controlSavingsPercentage = percent;
        made->filter = std::make_unique<Filter>();
        made->filter->filterMode = mode;
        (mode == "hash" ? made->filter->filterHash : made->filter->transformationID) = reference;
        return made;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFileWithCopies();
        for (const auto& copy : copies) {
            copy->SetEnergyConsumptionRateElectricity(NDouble(100));
            copy->SetOperating_Schedule(NDouble(2000));
            copy->SetOperating_ScheduleInPeak(NDouble(500));
            App().UpdateHash(copy.get(), true, false);
        }
        const QString hash = copies[0]->AreaItemHashID();
        const std::vector<QString> area = AreaIDs({0, 1, 2});  // kitchen, sales floor, office

        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure relampLibrary;
        relampLibrary.title = QStringLiteral("Relamp");
        const QString relamp = engine.AddMeasure(relampLibrary, false);
        const QString exchange = engine.AppendExchangeItem(hash, itemText(QStringLiteral("LED Panel"), 50), relamp);
        engine.GetTransformation(relamp, exchange)->actionV1->note = kNote;
        for (const auto& [index, count] : {std::pair{1, 3}, std::pair{2, 5}})
            engine.AppendAreaTargetCount(exchange, relamp, area[size_t(index)], count);
        if (c.copyAhead)
            engine.AppendAreaTargetCount(exchange, relamp, area[0], 12);
        // A sensor in each area: on the kitchen's CFLs by their hash, on the new LEDs elsewhere.
        Measure sensorLibrary;
        sensorLibrary.title = QStringLiteral("Sensors");
        const QString sensors = engine.AddMeasure(sensorLibrary, false);
        const QString sensor = engine.AppendAddItem(itemText(QStringLiteral("Occupancy Sensor"), 1), sensors);
        engine.GetTransformation(sensors, sensor)->actionV1->isControl = true;
        for (size_t n = 0; n < area.size(); ++n) {
            engine.AppendAreaTargetCount(sensor, sensors, area[n], 1);
            engine.GetOccurence(sensor, sensors, area[n])->controlTargets.push_back(
                n == 0 ? control(20, QStringLiteral("hash"), hash) : control(30, QStringLiteral("transformation"), exchange));
        }
        // The proposal's copy with money of its own and an incentive on the exchange.
        const QString proposal = engine.AddProposal(QStringLiteral("Offer"), QString());
        Measure* offer = nullptr;
        for (Measure* m : engine.GetMeasuresForProposal(proposal)) {
            for (const auto& t : m->transformations)
                for (const auto& target : t->actionV1->targets)
                    target->usedInProposal = true;
            if (m->collectorMeasureID == relamp)
                offer = m;
        }
        ASSERT_NE(offer, nullptr);
        engine.UpdateItemCosts(exchange, 20, 10, 0, 0, 0, 99, 15, 0, 0, offer->id, QString());
        engine.GetTransformation(offer->id, exchange)->actionV1->incentive = std::make_unique<Expression>();
        engine.GetTransformation(offer->id, exchange)->actionV1->incentive->resultStoragePropertyName = QStringLiteral("rebate");
        // In the same visit the collector gains a kitchen target, or loses the one the copy holds.
        std::vector<QString> emptied;
        if (c.copyAhead)
            engine.RemoveOccurence(exchange, relamp, area[0], emptied);
        else
            engine.AppendAreaTargetCount(exchange, relamp, area[0], 12);
        engine.UpdateFile();
        App().SaveAnchor();

        // The proposal's energy savings as it would be projected after the inventory is left.
        const auto savings = [&](const std::shared_ptr<TIBF_File>& of) {
            TMeasuresEngine projected;
            projected.SetFile(of);
            projected.EqualizeProposalMeasures(proposal);
            projected.CalculateViewItemDataForProposal(proposal);
            projected.CalculateSavingsAndCost(proposal);
            QStringList fuels;
            const auto& totals = *projected.ResultProjection().fileProjection;
            for (const auto* list : {&totals.totalEnergyReductionPerYearNonPeak, &totals.totalEnergyReductionPerYearInPeak})
                for (const auto& pair : *list)
                    fuels << pair->energyType + u'=' + QString::number(pair->value);
            return fuels.join(u' ');
        };
        const QString savedBefore = savings(file);

        TAreaItemWithOptions row;
        row.areaItem = copies[size_t(c.renamed)];
        row.areaID = area[size_t(c.renamed)];
        row.itemHash = hash;
        messages.questions.clear();
        messages.answers = {false};
        QPointer<TSubControllerItemInfo> panel =
            Open({area[size_t(c.renamed)]}, &engine, hash, [&](auto& dto) { dto.aiWithOptions = &row; });
        Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("CFL 2-lamp"));
        QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
        ASSERT_NE(copies[size_t(c.renamed)]->AreaItemHashID(), hash);

        // What the measures refer to that does not stand in its area, one line each.
        const auto strays = [](const TIBF_File& of, const TMeasures& measures) -> std::string {
            QHash<QString, QSet<QString>> hashesIn;  // by area: its items' hashes
            for (const auto& a : of.Areas().ToVector())
                for (const auto& item : a->AreaItems().ToVector())
                    hashesIn[CompareIDText(*a)].insert(item->AreaItemHashID());
            QHash<QString, QSet<QString>> standsIn;  // by transformation id: the areas of its targets
            for (const auto& m : measures.items)
                for (const auto& t : m->transformations)
                    for (const auto& target : t->actionV1->targets)
                        standsIn[t->id].insert(target->areaCompareID);
            const auto refersToStanding = [&](const Filter& filter, const QString& areaID) {
                return filter.filterMode == "hash" ? hashesIn.value(areaID).contains(filter.filterHash)
                                                   : standsIn.value(filter.transformationID).contains(areaID);
            };
            QStringList found;
            for (const auto& m : measures.items)
                for (const auto& t : m->transformations)
                    for (const auto& target : t->actionV1->targets) {
                        const QString where = m->title + u'/' + m->usage + QStringLiteral(" in ") + FindAreaByCompareID(&of, target->areaCompareID)->Name();
                        if (t->filter && !t->filter->filterMode.isEmpty() && !refersToStanding(*t->filter, target->areaCompareID))
                            found << where + QStringLiteral(": filter ") + t->filter->filterHash + t->filter->transformationID;
                        for (const auto& ct : target->controlTargets)
                            if (!refersToStanding(*ct->filter, target->areaCompareID))
                                found << where + QStringLiteral(": control of ") + ct->filter->filterHash + ct->filter->transformationID;
                    }
            return found.join(u'\n').toStdString();
        };
        // Each proposal part of the exchange carries the copy's own money and incentive.
        const auto offerPieces = [&](const TMeasures& measures) {
            QStringList pieces;
            for (const auto& m : measures.items)
                if (m->collectorMeasureID == relamp)
                    for (const auto& t : m->transformations) {
                        const auto& action = *t->actionV1;
                        pieces << QStringLiteral("%1 %2 %3").arg(action.unitItemPrice).arg(action.incentive ? action.incentive->resultStoragePropertyName : "none").arg(action.targets.size());
                    }
            return pieces;
        };
        // The transformations of the exchange in a measure: "id hash: areas", sorted.
        const auto shape = [&](const Measure& m) -> std::string {
            QStringList lines;
            for (const auto& t : m.transformations) {
                QStringList areas;
                for (const auto& target : t->actionV1->targets)
                    areas << FindAreaByCompareID(file.get(), target->areaCompareID)->Name();
                areas.sort();
                lines << t->id + u' ' + t->filter->filterHash + QStringLiteral(": ") + areas.join(QStringLiteral(", "));
            }
            lines.sort();
            return lines.join(u'\n').toStdString();
        };
        const auto notesListed = [&](const TIBF_File& of, const TMeasuresEngine& me) {
            const std::vector<TNotesSummaryRow> rows = CollectNotes(of, me);
            return std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return r->Text == kNote; });
        };

        EXPECT_EQ(strays(*file, engine.GetMeasures()), "") << "before the copy is brought in step";
        EXPECT_EQ(notesListed(*file, engine), 1);
        // The inventory left: the copy is brought in step with its collector and stored.
        CaseEdits().StoreEngineMeasures(file, [&] {
            engine.EqualizeProposalMeasures(proposal);
            engine.UpdateFile();
        });
        EXPECT_EQ(strays(*file, engine.GetMeasures()), "") << "after the copy is brought in step";
        EXPECT_EQ(shape(*engine.GetMeasure(relamp)), shape(*offer)) << "collector and copy part alike";
        for (const QString& piece : offerPieces(engine.GetMeasures()))
            EXPECT_TRUE(piece.startsWith("99 rebate ")) << piece.toStdString();

        db::ObjectManager stored(LocalDB->ObjectManager().GetConnection(), LocalDB->ObjectManager().GetMapping());
        const auto storedFile = stored.Find<TIBF_File>(file->ID());
        ASSERT_NE(storedFile, nullptr);
        TMeasuresEngine reloaded;
        reloaded.SetFile(storedFile);
        EXPECT_EQ(strays(*storedFile, reloaded.GetMeasures()), "") << "as stored";
        EXPECT_EQ(offerPieces(reloaded.GetMeasures()), offerPieces(engine.GetMeasures()));
        EXPECT_EQ(notesListed(*storedFile, reloaded), 1);
        EXPECT_EQ(savings(storedFile).toStdString(), savedBefore.toStdString());
    }
}

// A sensor in the kitchen saves 30 % of the LEDs its measure's exchange puts there, naming the
// exchange. The kitchen's copy renamed alone at the panel (the question answered No) parts the
// exchange, and its kitchen part is appended behind the sensor: the proposal's report, read from
// the stored file, still counts the sensor's savings, with the part behind the sensor as stored
// and with the sensor moved behind it.
TEST_F(ItemInfoPanel, ASensorKeepsItsSavingsInTheReportWhenTheExchangeItControlsParts)
{
    auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
    module->SetMappingModule(QStringLiteral("Controls"));
    auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
    mapping->SetClassIdentifier(QStringLiteral("Sensor"));
    mapping->SetIsControl(true);
    module->ClassMappings().Add(mapping);
    fixture.Objects().Save(module);
    fixture.Objects().Flush();
    AreaItemClassMappings().Initialize();
    const auto itemText = [](const QString& name, const QString& cls, double watts) {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(cls);
        item->SetEnergyConsumptionRateElectricity(NDouble(watts));
        return SerializeAreaItemToBase64(item);
    };
    for (const auto& copy : copies) {
        copy->SetEnergyConsumptionRateElectricity(NDouble(100));
        copy->SetOperating_Schedule(NDouble(2000));
        copy->SetOperating_ScheduleInPeak(NDouble(500));
        App().UpdateHash(copy.get(), true, false);
    }
    const QString hash = copies[0]->AreaItemHashID();
    const std::vector<QString> area = AreaIDs({0, 1});  // kitchen (12 copies), sales floor (3)

    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure library;
    library.title = QStringLiteral("Relamp");
    const QString relamp = engine.AddMeasure(library, false);
    const QString exchange = engine.AppendExchangeItem(hash, itemText(QStringLiteral("LED Panel"), QStringLiteral("Lighting"), 50), relamp);
    engine.AppendAreaTargetCount(exchange, relamp, area[0], 12);
    engine.AppendAreaTargetCount(exchange, relamp, area[1], 3);
    const QString sensor = engine.AppendAddItem(itemText(QStringLiteral("Occupancy Sensor"), QStringLiteral("Sensor"), 0), relamp);
    engine.AppendAreaTargetCount(sensor, relamp, area[0], 1);
    auto control = std::make_unique<ControlTarget>();
    control->controlSavingsPercentage = 30;
    control->areaCompareID = area[0];
    control->filter = std::make_unique<Filter>();
    control->filter->filterMode = QStringLiteral("transformation");
    control->filter->transformationID = exchange;
    engine.GetOccurence(sensor, relamp, area[0])->controlTargets.push_back(std::move(control));
    const QString proposal = engine.AddProposal(QStringLiteral("Offer"), QString());
    for (Measure* m : engine.GetMeasuresForProposal(proposal))
        for (const auto& t : m->transformations)
            for (const auto& target : t->actionV1->targets)
                target->usedInProposal = true;
    engine.UpdateFile();
    App().SaveAnchor();

    // The savings of the proposal's controls in its report, as the store holds the file, outside
    // and in peak hours; with the sensor moved to the end of each measure's list when asked.
    const auto reported = [&](bool sensorLast) -> std::string {
        db::ObjectManager stored(LocalDB->ObjectManager().GetConnection(), LocalDB->ObjectManager().GetMapping());
        const auto storedFile = stored.Find<TIBF_File>(file->ID());
        if (!storedFile)
            return "the file is not stored";
        TMeasuresEngine projected;
        projected.SetFile(storedFile);
        projected.EqualizeProposalMeasures(proposal);
        if (sensorLast)
            for (const auto& m : projected.GetMeasures().items) {
                auto& list = m->transformations;
                const auto at = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t->id == sensor; });
                if (at != list.end())
                    std::rotate(at, at + 1, list.end());
            }
        projected.CalculateViewItemDataForProposal(proposal);
        projected.CalculateSavingsAndCost(proposal);
        const auto& totals = *projected.ResultProjection().fileProjection;
        QStringList fuels;
        for (const auto* list : {&totals.totalEnergySavingsOfControlsPerYearNonPeak, &totals.totalEnergySavingsOfControlsPerYearInPeak})
            for (const auto& pair : *list)
                if (pair->energyType == QLatin1String("Electricity"))
                    fuels << QString::number(pair->value);
        return fuels.join(u'/').toStdString();
    };
    // 30 % of 12 LEDs x 0.05 kW x 1500 h outside peak and x 500 h in peak, counted with the sign
    // the totals give an added item.
    const std::string expected = "-270/-90";
    EXPECT_EQ(reported(false), expected) << "before the rename";

    TAreaItemWithOptions row;
    row.areaItem = copies[0];
    row.areaID = area[0];
    row.itemHash = hash;
    messages.questions.clear();
    messages.answers = {false};
    QPointer<TSubControllerItemInfo> panel = Open({area[0]}, &engine, hash, [&](auto& dto) { dto.aiWithOptions = &row; });
    Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("CFL 2-lamp"));
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return panel.isNull(); }));
    ASSERT_NE(copies[0]->AreaItemHashID(), hash);
    ASSERT_EQ(copies[1]->AreaItemHashID(), hash);

    const auto& parted = engine.GetMeasure(relamp)->transformations;
    ASSERT_EQ(parted.size(), 3u) << "the exchange parted";
    EXPECT_EQ(parted[1]->id, sensor);
    EXPECT_EQ(parted[2]->filter->filterHash, copies[0]->AreaItemHashID()) << "the kitchen's part behind the sensor";
    EXPECT_EQ(engine.GetOccurence(sensor, relamp, area[0])->controlTargets[0]->filter->transformationID, parted[2]->id);
    EXPECT_EQ(reported(false), expected) << "the part behind the sensor";
    EXPECT_EQ(reported(true), expected) << "the sensor behind the part";
}

TEST_F(ItemInfoPanel, ADuplicateNameInTheAreaKeepsThePanelOpenAndReachesTheStoreOnlyOnceMended)
{
    AddItem(areas[0], QStringLiteral("LED Panel"), 2, 13.0);
    App().SaveAnchor();
    QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({0, 1, 2}), nullptr);
    Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("LED Panel"));
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);

    EXPECT_EQ(messages.messages, QStringList{TCaseEdits::kSameItemInArea});
    EXPECT_EQ(closed, 0);
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel->view->btnDone->isEnabled());
    EXPECT_FALSE(App().GetAreaItemChanges(*copies[0]).empty());  // the duplicate was not stored
    EXPECT_EQ(copies[1]->Name(), "CFL Fixture");

    Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("LED Panel 4ft"));
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(copies[1]->Name(), "LED Panel 4ft");
    EXPECT_TRUE(App().GetAreaItemChanges(*copies[0]).empty());
}

// An editor that fits the panel shows no scroll bar, though the keyboard's room below it still
// scrolls; one that does not fit shows it.
TEST_F(ItemInfoPanel, TheEditorShowsAScrollBarOnlyWhenItDoesNotFit)
{
    host.resize(1280, 800);
    QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({0}), nullptr);
    QScrollArea& page = *panel->VertScrollBox1;
    ASSERT_TRUE(WaitFor([&] { return page.isVisible(); }));
    EXPECT_FALSE(page.verticalScrollBar()->isVisible());
    EXPECT_GT(page.verticalScrollBar()->maximum(), 0) << "the keyboard's room scrolls";
    host.resize(1280, 250);
    ASSERT_TRUE(WaitFor([&] { return page.verticalScrollBar()->isVisible(); })) << "too low for its fields, the page shows its scroll bar";
    host.resize(1280, 800);
    ASSERT_TRUE(WaitFor([&] { return !page.verticalScrollBar()->isVisible(); })) << "high enough again, the page hides its scroll bar";
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

// Opened from the area list the panel holds the item itself: the same check, and only a panel
// that cannot rename the item lets an earlier duplicate through.
TEST_F(ItemInfoPanel, TheAreaListsPanelRefusesADuplicateNameTooUnlessItCannotRename)
{
    AddItem(areas[0], QStringLiteral("LED Panel"), 2, 13.0);
    App().SaveAnchor();
    TAreaItemWithOptions kitchenFixtures;
    kitchenFixtures.areaItem = copies[0];
    kitchenFixtures.areaID = AreaIDs({0})[0];
    kitchenFixtures.itemHash = copies[0]->AreaItemHashID();
    const auto fromAreaList = [&](bool readOnly) {
        return Open(AreaIDs({0}), nullptr, {}, [&](auto& dto) {
            dto.aiWithOptions = &kitchenFixtures;
            dto.isReadOnly = readOnly;
        });
    };
    QPointer<TSubControllerItemInfo> panel = fromAreaList(false);
    Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("LED Panel"));
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(messages.messages, QStringList{TCaseEdits::kSameItemInArea});
    EXPECT_EQ(closed, 0);
    ASSERT_FALSE(panel.isNull());
    EXPECT_FALSE(App().GetAreaItemChanges(*copies[0]).empty()) << "the duplicate was not stored";
    Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("LED Panel 4ft"));
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));

    // A duplicate stored before: the read-only panel closes, the editable one asks for a new name.
    copies[0]->SetName(QStringLiteral("LED Panel"));
    App().UpdateHash(copies[0].get(), true, true);
    App().SaveAnchor();
    kitchenFixtures.itemHash = copies[0]->AreaItemHashID();
    messages.messages.clear();
    panel = fromAreaList(true);
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(messages.messages.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    panel = fromAreaList(false);
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(messages.messages, QStringList{TCaseEdits::kSameItemInArea});
}

TEST_F(ItemInfoPanel, ANoteStartsEmptyIsKeptAtDoneAnEmptyOneIsNotAndNullNotesAreOnlyRead)
{
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed);
        file->SetAreaItemNotes(QStringLiteral("NULL"));
        QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({0}), nullptr);
        EXPECT_EQ(file->AreaItemNotes().GetValueOrDefault(), QStringLiteral("NULL"));
        QTest::mouseClick(panel->btnAddNote, Qt::LeftButton);
        EXPECT_TRUE(panel->IsWritingNote());
        EXPECT_EQ(panel->btnAddNote->text(), "Done");
        EXPECT_FALSE(panel->memNote->isReadOnly());
        // The box starts empty: "New Note" is only its hint, never part of what is typed.
        EXPECT_EQ(panel->memNote->toPlainText(), QString());
        EXPECT_EQ(panel->memNote->placeholderText(), "New Note");
        if (typed) {
            QTest::mouseClick(panel->memNote->viewport(), Qt::LeftButton);
            QTest::keyClicks(panel->memNote, QStringLiteral("Ballast hums"));
        }
        QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
        TAreaItemNoteHelper notes;
        notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
        const auto kept = notes.GetTextNotesForHash(copies[0]->AreaItemHashID());
        ASSERT_EQ(kept.size(), typed ? 1u : 0u);
        if (typed) {
            EXPECT_EQ(kept[0]->text, "Ballast hums");
            EXPECT_EQ(kept[0]->userID, "U-7");
        } else {
            EXPECT_EQ(file->AreaItemNotes().GetValueOrDefault(), QStringLiteral("NULL")) << "no notes then, no notes now";
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    }
}

// A note finished with its own Done is a completed change: stored, stamped and marked at once, so
// that a kill before the panel's Done keeps it; the item's rename, still open in the editor, is not
// stored with it and reaches the store (with its history) only at the panel's Done.
TEST_F(ItemInfoPanel, ANoteFinishedWithItsOwnDoneIsStoredAtOnceWithoutTheItemsOpenEdits)
{
    const TDateTime fileStamp = file->LastModifiedDate();
    const NString notesBefore = file->AreaItemNotes();
    QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({0, 1, 2}), nullptr);
    Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("CFL Fixture 2-lamp"));
    QTest::mouseClick(panel->btnAddNote, Qt::LeftButton);
    QTest::mouseClick(panel->btnAddNote, Qt::LeftButton);  // finished empty: nothing
    EXPECT_EQ(file->LastModifiedDate(), fileStamp);
    EXPECT_TRUE(file->AreaItemNotes() == notesBefore);
    EXPECT_FALSE(fixture.Objects().IsObjectChanged(*file));
    QTest::mouseClick(panel->btnAddNote, Qt::LeftButton);
    QTest::keyClicks(panel->memNote, QStringLiteral("Ballast hums"));
    QTest::mouseClick(panel->btnAddNote, Qt::LeftButton);

    EXPECT_FALSE(panel->IsWritingNote());
    EXPECT_TRUE(panel->memNote->toPlainText().endsWith("Ballast hums"));
    EXPECT_TRUE(FileModified());
    EXPECT_NE(file->LastModifiedDate(), fileStamp);
    EXPECT_FALSE(fixture.Objects().IsObjectChanged(*file)) << "stored";
    TAreaItemNoteHelper notes;
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    ASSERT_EQ(notes.GetTextNotesForHash(panel->OriginalHash()).size(), 1u);
    const auto open = App().GetAreaItemChanges(*copies[0]);
    ASSERT_EQ(open.size(), 1u) << "the rename stays open";
    EXPECT_EQ(open[0].oldValue, "CFL Fixture");
    EXPECT_EQ(copies[0]->Name(), "CFL Fixture 2-lamp");

    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    EXPECT_TRUE(App().GetAreaItemChanges(*copies[0]).empty());
    const auto history = JSONModel_AreaItemHistoryItems::FromString(copies[0]->History().GetValueOrDefault());
    ASSERT_EQ(history->stages.size(), 1u);
    ASSERT_EQ(history->stages[0]->propertyChangeItems.size(), 1u);
    EXPECT_EQ(history->stages[0]->propertyChangeItems[0]->oldPropertyValue, "CFL Fixture");
    EXPECT_EQ(history->stages[0]->propertyChangeItems[0]->newPropertyValue, "CFL Fixture 2-lamp");
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    EXPECT_EQ(notes.GetTextNotesForHash(copies[0]->AreaItemHashID()).size(), 1u);
}

TEST_F(ItemInfoPanel, AnItemMissingFromTheFirstListedAreaCannotBeOpened)
{
    auto* panel = new TSubControllerItemInfo(&host);
    panel->dto.areaIDs = AreaIDs({0});
    panel->dto.areaItemHash = QStringLiteral("NO-SUCH-HASH");
    EXPECT_THROW(panel->Present(&host), std::logic_error);
    delete panel;
}

// ---- Replacement list

// The fixture's exchange for LED panels, priced and funded, in the Kitchen and the Office only (the
// file's collection measure); and LED tubes that replace another item in a measure of their own.
class ItemReplacement : public ItemInfoPanel {
protected:
    ItemReplacement()
    {
        engine.SetFile(file);
        Measure collector;
        collector.title = QStringLiteral("Lighting");
        collector.scopeHandling = std::make_unique<MeasureScopeHandling>();
        collector.scopeHandling->allowExistingItems = true;
        panels.measure = engine.AddMeasure(collector, false);
        panels.transformation = engine.AppendExchangeItem(copies[0]->AreaItemHashID(), Encoded("LED Panel"), panels.measure);
        for (const QString& area : AreaIDs({0, 2}))
            engine.AppendAreaTargetCount(panels.transformation, panels.measure, area, 1);
        engine.UpdateItemCosts(panels.transformation, 50, 20, 1, 2, 3, 80, 30, 4, 5, panels.measure, QStringLiteral("Utility rebate"));
        engine.UpdateItemLifetime(panels.transformation, 15, panels.measure);
        Measure other;
        other.title = QStringLiteral("Tubes");
        tubes.measure = engine.AddMeasure(other, false);
        tubes.transformation = engine.AppendExchangeItem(QStringLiteral("HASH-T12"), Encoded("LED Tube"), tubes.measure);
        engine.AppendAreaTargetCount(tubes.transformation, tubes.measure, AreaIDs({0})[0], 4);
        engine.UpdateItemCosts(tubes.transformation, 22, 9, 0, 0, 0, 40, 15, 0, 0, tubes.measure, QString());
        engine.UpdateItemLifetime(tubes.transformation, 12, tubes.measure);
        engine.UpdateFile();
        App().SaveAnchor();
    }
    static QString Encoded(const char* name)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(QString::fromUtf8(name));
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        return SerializeAreaItemToBase64(item);
    }
    // The Sales Floor's fixtures (3 of them) with "Replace" offered, and the list opened with it.
    TSubControllerItemInfo* OpenList()
    {
        TSubControllerItemInfo* panel = Open(AreaIDs({1}), &engine, {}, [](auto& dto) { dto.isAllowRecommendation = true; });
        EXPECT_TRUE(panel->btnRecommendations->isVisible());
        EXPECT_FALSE(panel->layRecommendations->isVisible());
        QTest::mouseClick(panel->btnRecommendations, Qt::LeftButton);
        EXPECT_TRUE(panel->layRecommendations->isVisible());
        EXPECT_FALSE(panel->btnRecommendations->isEnabled());
        return panel;
    }
    static QStringList Titles(TFOListView& list)
    {
        QStringList titles;
        for (int row = 0; row < list.Items().Count(); ++row)
            titles << list.Items()[row]->Text;
        return titles;
    }
    static void TapReplace(TFOListView& list, const QString& title)
    {
        const int row = int(Titles(list).indexOf(title));
        ASSERT_GE(row, 0) << title.toStdString();
        list.EnsureObjectLayout();
        const QRectF where = list.ObjectRect(row, QStringLiteral("ButtonMiddleRight"));
        ASSERT_FALSE(where.isEmpty());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
    }
    // The transformations of the stored measures that exchange the fixtures, by their item's name.
    std::map<QString, const TransformationV1*> StoredExchanges(TMeasuresEngine& stored)
    {
        stored.SetFile(file);
        std::map<QString, const TransformationV1*> found;
        for (const auto& measure : stored.GetMeasures().items)
            for (const auto& transformation : measure->transformations)
                if (transformation->filter && transformation->filter->filterHash == copies[0]->AreaItemHashID()) {
                    auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(transformation->actionV1->jsonObject);
                    found[item ? item->Name() : QString()] = transformation.get();
                }
        return found;
    }
    static int Target(const TransformationV1& transformation, const QString& area)
    {
        for (const auto& target : transformation.actionV1->targets)
            if (target->areaCompareID == area)
                return target->count;
        return -1;
    }
    TMeasuresEngine engine;
    Exchange panels, tubes;
};

TEST_F(ItemReplacement, TheListOffersTheMeasuresReplacementsAndTheSearchNarrowsThemOncePerPause)
{
    QPointer<TSubControllerItemInfo> panel = OpenList();
    EXPECT_EQ(Titles(*panel->lvItems), (QStringList{QStringLiteral("LED Panel"), QStringLiteral("LED Tube")}));
    EXPECT_EQ(panel->lvItems->Items()[0]->ButtonData(QStringLiteral("ButtonMiddleLeft"))->ForegroundGlyph, QStringLiteral("2"));
    QTest::keyClicks(panel->edtSearch, QStringLiteral("same"));
    EXPECT_EQ(panel->lvItems->Items().Count(), 2) << "no redraw while typing";
    ASSERT_TRUE(WaitFor([&] { return !panel->IsSearchPending(); }));
    EXPECT_EQ(Titles(*panel->lvItems), QStringList{QStringLiteral("LED Panel")});

    // An edit of the item changes the hash the measures are looked up by: the panels' exchange is
    // now one made for another item.
    Retype(panel->Editor(), QStringLiteral("Name"), QStringLiteral("CFL Fixture 3-lamp"));
    ASSERT_TRUE(WaitFor([&] { return !panel->IsSearchPending(); }));
    EXPECT_TRUE(Titles(*panel->lvItems).isEmpty());
}

// The next panel on the same screen fills the frame the last one left: nothing of the last one
// shows or acts in it, whatever it was left doing.
TEST_F(ItemReplacement, ASecondPanelOnTheKeptFrameShowsNothingOfTheFirst)
{
    const auto tube = AddItem(areas[1], QStringLiteral("T8 Tube"), 2, 32.0);
    const auto offerReplace = [](TSubControllerItemInfo::DTO& dto) { dto.isAllowRecommendation = true; };
    const struct Case {
        const char* left;
        bool doneFile;
        std::function<void(TSubControllerItemInfo&)> act;
    } cases[] = {
        {"a note written and not finished", false,
         [](TSubControllerItemInfo& first) {
             QTest::mouseClick(first.btnAddNote, Qt::LeftButton);
             QTest::keyClicks(first.memNote, QStringLiteral("Flickers"));
         }},
        {"the replacement list open with a search text", false,
         [](TSubControllerItemInfo& first) {
             QTest::mouseClick(first.btnRecommendations, Qt::LeftButton);
             QTest::keyClicks(first.edtSearch, QStringLiteral("same"));
         }},
        {"a done file", true,
         [](TSubControllerItemInfo& first) {
             EXPECT_FALSE(first.btnAddNote->isEnabled());
             EXPECT_FALSE(first.layoutGeneratedContent->isEnabled());
             EXPECT_FALSE(first.btnRecommendations->isVisible());
         }},
        {"the editor scrolled down", false,
         [](TSubControllerItemInfo& first) {
             QScrollBar* bar = first.VertScrollBox1->verticalScrollBar();
             bar->setValue(bar->maximum());
             EXPECT_GT(bar->value(), 0) << "the editor should scroll in this fixture";
             first.cbInventory->setCurrentIndex(first.cbInventory->count() - 1);
         }},
    };
    // How the notes box's buttons look in a panel built anew.
    QImage freshAddNote, freshReplace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        if (c.doneFile)
            MarkFileAsDone(*file);
        QPointer<TSubControllerItemInfo> first = Open(AreaIDs({1}), &engine, {}, offerReplace);
        QPointer<TSubViewFrame> frame = first->view;
        if (freshAddNote.isNull()) {
            freshAddNote = first->btnAddNote->grab().toImage();
            freshReplace = first->btnRecommendations->grab().toImage();
        }
        c.act(*first);
        QTest::mouseClick(first->view->btnDone, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
        if (c.doneFile)
            UnmarkFileAsDone(*file);
        messages.messages.clear();

        QPointer<TSubControllerItemInfo> second = Open(AreaIDs({1}), &engine, tube->AreaItemHashID(), offerReplace);
        ASSERT_EQ(second->view, frame.data()) << "the panel was built anew, not refilled";
        EXPECT_EQ(second->view->lblTitle->text(), "Item info for T8 Tube");
        EXPECT_TRUE(second->background()->isVisible());
        EXPECT_TRUE(second->background()->isEnabled());
        EXPECT_TRUE(second->view->isEnabled());
        EXPECT_TRUE(second->view->btnDone->isEnabled());
        EXPECT_FALSE(second->view->btnCancel->isVisible());
        EXPECT_EQ(second->memNote->toPlainText(), QString());
        EXPECT_TRUE(second->memNote->isReadOnly());
        EXPECT_EQ(second->memNote->placeholderText(), QString());
        EXPECT_FALSE(second->memNote->hasFocus());
        EXPECT_EQ(second->btnAddNote->text(), "Add Note");
        EXPECT_TRUE(second->btnAddNote->isEnabled());
        EXPECT_TRUE(second->rectNotesBackground->styleSheet().isEmpty());
        EXPECT_TRUE(second->btnRecommendations->isVisible());
        EXPECT_TRUE(second->btnRecommendations->isEnabled());
        EXPECT_EQ(second->btnAddNote->grab().toImage(), freshAddNote);
        EXPECT_EQ(second->btnRecommendations->grab().toImage(), freshReplace);
        EXPECT_FALSE(second->layRecommendations->isVisible());
        EXPECT_EQ(second->edtSearch, nullptr);
        EXPECT_EQ(second->view->findChild<QLineEdit*>(QStringLiteral("edtSearch")), nullptr);
        EXPECT_EQ(second->view->findChild<TFOListView*>(), nullptr);
        EXPECT_EQ(second->VertScrollBox1->verticalScrollBar()->value(), 0);
        EXPECT_EQ(second->cbInventory->currentIndex(), 0);
        EXPECT_TRUE(second->layoutGeneratedContent->isEnabled());
        const auto* name = second->Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(name->editor)->text(), "T8 Tube");
        EXPECT_EQ(second->layoutGeneratedContent->findChildren<QLineEdit*>().size(),
                  second->Editor()->LayoutGenerator().GetBOEditorAdapter()->Bindings().size())
            << "the first panel's editor lines are gone";

        // What the second panel does is its own: Add Note writes a note for the tube alone.
        QTest::mouseClick(second->btnAddNote, Qt::LeftButton);
        EXPECT_EQ(second->btnAddNote->text(), "Done");
        QTest::keyClicks(second->memNote, QStringLiteral("Dim"));
        QTest::mouseClick(second->view->btnDone, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }));
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
        TAreaItemNoteHelper notes;
        notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
        const auto tubeNotes = notes.GetTextNotesForHash(tube->AreaItemHashID());
        ASSERT_FALSE(tubeNotes.empty());
        EXPECT_EQ(tubeNotes.back()->text, "Dim");
        file->SetAreaItemNotes(QString());
    }
}

// The next panel for an item of the same class shows it in the lines the last panel made: the
// item's own values, and an edit reaches that item alone.
TEST_F(ItemInfoPanel, ASecondItemOfTheClassIsShownInTheKeptLinesAndItsEditsReachItAlone)
{
    const auto tube = AddItem(areas[1], QStringLiteral("T8 Tube"), 2, 32.0);
    App().SaveAnchor();
    const auto nameEditor = [](TSubControllerItemInfo& panel) { return Line(panel.Editor(), QStringLiteral("Name")); };
    QPointer<TSubControllerItemInfo> first = Open(AreaIDs({1}), nullptr);
    const QString firstName = first->Item()->Name();
    QPointer<QLineEdit> firstLine = nameEditor(*first);
    ASSERT_NE(firstLine, nullptr);
    QTest::mouseClick(first->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));

    QPointer<TSubControllerItemInfo> second = Open(AreaIDs({1}), nullptr, tube->AreaItemHashID());
    QLineEdit* line = nameEditor(*second);
    EXPECT_EQ(line, firstLine.data()) << "the lines were made anew, not refilled";
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "T8 Tube");
    EXPECT_FALSE(line->isModified());
    line->setFocus();
    line->end(false);
    QTest::keyClicks(line, QStringLiteral(" HO"));
    EXPECT_EQ(tube->Name(), "T8 Tube HO");
    EXPECT_EQ(copies[1]->Name(), firstName);
    QTest::mouseClick(second->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    EXPECT_EQ(copies[1]->Name(), firstName);
}

// A lighting class whose lamp type is chosen from the program's list of LED, T12, T5 and T8.
class ItemInfoValueList : public ItemInfoPanel {
protected:
    ItemInfoValueList()
    {
        auto lampTypes = TBOBaseObject::Create<TIBF_ValueListMapping>();
        lampTypes->SetClassIdentifier(QStringLiteral("LampTypes"));
        lampTypes->SetColumnName(QStringLiteral("StringValue"));
        fixture.Objects().Save(lampTypes);
        auto lampType = TBOBaseObject::Create<TIBF_MappingProperty>();
        lampType->SetName(QStringLiteral("Lamp Type"));
        lampType->SetColumnName(QStringLiteral("S100_2"));
        lampType->SetValueListClassType(QStringLiteral("LampTypes"));
        lightingMapping->Properties().Add(lampType);
        fixture.Objects().Flush();
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        program->SetModulePermissions(QStringLiteral(
            R"({"moduleNames":["m"],"areaItemTypes":["lighting"],"areaItemProperties":[)"
            R"({"typeName":"Lighting","propertyName":"Name"},{"typeName":"Lighting","propertyName":"Lamp Type"}]})"));
        App().permissions.SetPermissionsForProgram(program);
        program->SetValueListValues(
            QStringLiteral(R"({"items":[{"ValueListTypeName":"LampTypes","Values":["T8","LED","T5","T12"]}]})"));
    }
    ~ItemInfoValueList() override
    {
        InstallClassMappingDefinitions(nullptr);
        ValueListClassMappings().Initialize();
    }
    std::shared_ptr<TIBF_AreaItem> AddLamp(int area, const QString& name, const QString& type)
    {
        auto item = AddItem(areas[size_t(area)], name, 1, 20.0);
        item->SetS100_(2, NString(type));
        App().UpdateHash(item.get(), true, false);
        return item;
    }
    static QComboBox* LampType(TSubControllerItemInfo& panel)
    {
        const TBOEditorAdapterBinding* binding =
            panel.Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Lamp Type"));
        return binding ? qobject_cast<QComboBox*>(binding->editor) : nullptr;
    }
    static QStringList Entries(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }
    static void Close(QPointer<TSubControllerItemInfo>& panel)
    {
        QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    }
};

// A lamp type the list no longer offers is shown as stored, in a new editor and in kept lines
// refilled for it, and Done leaves it and the file as they were; a type chosen from the list is
// stored. Lines refilled for another item show that item's type without the entry the last needed.
TEST_F(ItemInfoValueList, AStoredTypeTheListLacksIsShownAndKeptAndAListTypeCanStillBeChosen)
{
    const auto troffer = AddLamp(0, QStringLiteral("Troffer"), QStringLiteral("CFL"));
    const auto tube = AddLamp(1, QStringLiteral("Tube"), QStringLiteral("T8"));
    App().SaveAnchor();
    GetOrCreateFileState(*file)->SetIsModified(false);
    const std::string stored = TCorvaneJsonSerializer().ToJson(file);
    TAreaItemWithOptions opened;
    opened.areaItem = troffer;
    opened.areaID = AreaIDs({0})[0];
    const auto openTroffer = [&] {
        opened.itemHash = troffer->AreaItemHashID();
        return QPointer<TSubControllerItemInfo>(Open(AreaIDs({0}), nullptr, {}, [&](auto& dto) { dto.aiWithOptions = &opened; }));
    };

    QPointer<TSubControllerItemInfo> panel = openTroffer();
    QPointer<QComboBox> box = LampType(*panel);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "CFL");
    EXPECT_EQ(Entries(*box), (QStringList{"CFL", "LED", "T12", "T5", "T8"}));
    Close(panel);
    EXPECT_EQ(troffer->S100_(2).GetValueOrDefault(), "CFL");
    EXPECT_FALSE(FileModified());
    EXPECT_EQ(TCorvaneJsonSerializer().ToJson(file), stored);

    panel = openTroffer();
    ASSERT_EQ(LampType(*panel), box.data()) << "the lines were made anew, not refilled";
    EXPECT_EQ(box->currentText(), "CFL");
    EXPECT_EQ(Entries(*box), (QStringList{"CFL", "LED", "T12", "T5", "T8"}));
    box->setCurrentIndex(box->findText(QStringLiteral("T5")));  // as a tap on the list's entry
    EXPECT_EQ(troffer->S100_(2).GetValueOrDefault(), "T5");
    Close(panel);
    EXPECT_EQ(troffer->S100_(2).GetValueOrDefault(), "T5");
    EXPECT_TRUE(FileModified());

    panel = Open(AreaIDs({1}), nullptr, tube->AreaItemHashID());
    ASSERT_EQ(LampType(*panel), box.data());
    EXPECT_EQ(box->currentText(), "T8");
    EXPECT_EQ(Entries(*box), (QStringList{"LED", "T12", "T5", "T8"}));
    Close(panel);
    EXPECT_EQ(tube->S100_(2).GetValueOrDefault(), "T8");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

// A kept panel waits hidden and answers to no name on its screen, so that the screen's next
// dialog of another kind is the one found; it goes with the screen.
TEST_F(ItemInfoPanel, TheKeptPanelAnswersToNoNameWhileItWaitsAndGoesWithItsScreen)
{
    auto* screen = new QWidget(&host);
    screen->resize(host.size());
    screen->show();
    auto* panel = new TSubControllerItemInfo(screen);
    panel->dto.areaIDs = AreaIDs({0});
    panel->dto.areaItemHash = copies[0]->AreaItemHashID();
    panel->Present(screen);
    QPointer<QWidget> kept = panel->background();
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChild<TSubControllerItemInfo*>() == nullptr; }));
    ASSERT_FALSE(kept.isNull());
    EXPECT_FALSE(kept->isVisible());
    for (const char* name : {"background", "Rectangle1", "lblTitle", "btnDone", "memNote", "btnAddNote", "cbInventory", "VertScrollBox1"})
        EXPECT_EQ(screen->findChild<QObject*>(QLatin1String(name)), nullptr) << name;

    QPointer<TSubControllerRecommendedInfo> other = new TSubControllerRecommendedInfo(screen);
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    other->dto.jsonString = SerializeAreaItemToBase64(led);
    other->Present(screen);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("btnDone")), other->view->btnDone);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("memNote")), other->memNote);
    QTest::mouseClick(other->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isNull(); }));

    delete screen;
    EXPECT_TRUE(kept.isNull());
}

// The inventory screen prepares the panel of its list's first item hidden once the list has been
// painted, so that the first opening only refills it.
class PreparedItemInfo : public ItemInfoPanel {
protected:
    PreparedItemInfo()
    {
        tube = AddItem(areas[1], QStringLiteral("T8 Tube"), 2, 32.0);
        App().SaveAnchor();
        GetOrCreateFileState(*file)->SetIsModified(false);
        fixture.RegisterScreens({TViewEnum::CaseData, TViewEnum::Home});
        screen = std::make_unique<TListViewDisplay>();
        screen->resize(768, 1024);
        App().presentationController.InitializeControllers();
        screen->show();
    }

    void Enter() { ASSERT_TRUE(App().presentationController.PresentView(TViewEnum::ListViewDisplay)); }
    void Leave() { ASSERT_TRUE(App().presentationController.PresentView(TViewEnum::Home)); }
    // The list painted now, then what waits for an idle turn.
    void PaintAndIdle()
    {
        screen->repaint();
        QCoreApplication::processEvents();
    }
    QWidget* Prepared() const { return screen->findChild<QWidget*>(QStringLiteral("kept:background")); }
    QString RowText(int row) const { return screen->lvAllItems->Items()[row]->Text; }

    std::shared_ptr<TIBF_AreaItem> tube;
    std::unique_ptr<TListViewDisplay> screen;
};

// The prepared panel is never shown and edits nothing: typed into, its lines change no item and
// mark no file. The first tap, on another item of the class, shows that item in those same lines.
TEST_F(PreparedItemInfo, ThePanelPreparedHiddenHoldsNoItemAndTheFirstTapShowsTheTappedItemInIt)
{
    Enter();
    const std::string stored = TCorvaneJsonSerializer().ToJson(file);
    ASSERT_TRUE(WaitFor([&] { return Prepared() != nullptr; }));
    EXPECT_FALSE(Prepared()->isVisible());
    EXPECT_EQ(screen->findChild<TSubControllerItemInfo*>(), nullptr);
    const auto lineShowing = [&](const QString& text) -> QLineEdit* {
        for (auto* line : Prepared()->findChildren<QLineEdit*>())
            if (line->text() == text)
                return line;
        return nullptr;
    };
    const QString prepared = RowText(0), tapped = RowText(1);
    ASSERT_NE(prepared, tapped);
    QPointer<QLineEdit> nameLine = lineShowing(prepared);
    ASSERT_NE(nameLine, nullptr) << "not prepared for the list's first item";
    QTest::keyClicks(nameLine, QStringLiteral(" HO"));
    ASSERT_EQ(nameLine->text(), prepared + QStringLiteral(" HO"));
    EXPECT_EQ(TCorvaneJsonSerializer().ToJson(file), stored);
    EXPECT_FALSE(GetOrCreateFileState(*file)->IsModified().GetValueOrDefault());

    screen->lvAllItems->SetItemIndex(1);
    screen->Controller().DoAllItemsShowItemInfo();
    QPointer<TSubControllerItemInfo> panel = screen->findChild<TSubControllerItemInfo*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->view->isVisible());
    EXPECT_EQ(panel->Item()->Name(), tapped);
    const auto* name = panel->Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->editor, nameLine.data()) << "the prepared lines were not refilled";
    EXPECT_EQ(nameLine->text(), tapped);
    EXPECT_FALSE(nameLine->isModified());
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

// Left, or gone, before its idle turn, the screen prepares nothing and nothing runs for it.
TEST_F(PreparedItemInfo, LeavingOrClosingTheScreenBeforeTheIdleTurnPreparesNothing)
{
    Enter();
    Leave();
    PaintAndIdle();
    EXPECT_EQ(Prepared(), nullptr) << "left before the paint";

    Enter();
    screen->repaint();
    Leave();
    QCoreApplication::processEvents();
    EXPECT_EQ(Prepared(), nullptr) << "left between the paint and the idle turn";

    Enter();
    PaintAndIdle();
    EXPECT_NE(Prepared(), nullptr) << "stayed";
    Leave();

    Enter();
    screen->repaint();
    screen.reset();
    QCoreApplication::processEvents();
}

// An All-Items row stands for its item in every area: its item info offers no Replace, also on a
// file that takes recommendations, where the row itself offers them.
TEST_F(PreparedItemInfo, ItemInfoFromAllItemsOffersNoReplaceWhereTheFileTakesRecommendations)
{
    program->SetUsesRecommendations(NBool(true));
    Enter();
    const TFOListViewItem* row = screen->lvAllItems->Items()[1];
    const TFOActionButtonInstanceData* recommend = row->ButtonData(QStringLiteral("ButtonRight"));
    ASSERT_TRUE(recommend && recommend->Visible) << "the file takes no recommendations";
    screen->lvAllItems->SetItemIndex(1);
    screen->Controller().DoAllItemsShowItemInfo();
    QPointer<TSubControllerItemInfo> panel = screen->findChild<TSubControllerItemInfo*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->view->isVisible());
    EXPECT_FALSE(panel->btnRecommendations->isVisible());
    EXPECT_FALSE(panel->layRecommendations->isVisible());
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
}

TEST_F(ItemReplacement, AChosenReplacementIsWrittenForTheItemsOwnAreaKeepingAnExistingExchangesMoney)
{
    const struct Case {
        const char* title;
        double unitCost, installationCost, unitPrice, lifetime;
        const char* fundingSource;
    } cases[] = {
        // The exchange already made only gains the Sales Floor: its prices, taxes and funding stay.
        {"LED Panel", 50, 20, 80, 15, "Utility rebate"},
        // A new exchange takes the candidate's costs and lifetime.
        {"LED Tube", 22, 9, 0, 12, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        closed = 0;
        GetOrCreateFileState(*file)->SetIsModified(false);
        QPointer<TSubControllerItemInfo> panel = OpenList();
        TapReplace(*panel->lvItems, QString::fromUtf8(c.title));
        EXPECT_EQ(closed, 1) << "the choice closes the panel with Done";
        EXPECT_TRUE(FileModified());
        EXPECT_TRUE(messages.messages.isEmpty());

        TMeasuresEngine stored;
        const auto exchanges = StoredExchanges(stored);
        ASSERT_TRUE(exchanges.count(QString::fromUtf8(c.title)));
        const TransformationV1& written = *exchanges.at(QString::fromUtf8(c.title));
        EXPECT_EQ(Target(written, AreaIDs({1})[0]), 3) << "the Sales Floor's own count";
        const auto& action = *written.actionV1;
        EXPECT_EQ(action.unitItemCost, c.unitCost);
        EXPECT_EQ(action.unitInstallationCost, c.installationCost);
        EXPECT_EQ(action.unitItemPrice, c.unitPrice);
        EXPECT_EQ(action.estimatedUnitLifetimeYears, c.lifetime);
        EXPECT_EQ(action.selectedFundingSourceName, QString::fromUtf8(c.fundingSource));
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    }
    TMeasuresEngine stored;
    const auto exchanges = StoredExchanges(stored);
    EXPECT_EQ(exchanges.size(), 2u) << "one exchange per replacement, none made twice";
    EXPECT_EQ(Target(*exchanges.at(QStringLiteral("LED Panel")), AreaIDs({0})[0]), 1) << "other areas untouched";
    EXPECT_EQ(Target(*exchanges.at(QStringLiteral("LED Tube")), AreaIDs({0})[0]), -1);
}

// Opened from an All-Items row, the panel stands for the item in every area the row lists: the
// exchange gets a target in each, with that area's own count.
TEST_F(ItemReplacement, AChosenReplacementOfAPanelGivenByAreasIsWrittenForEveryListedArea)
{
    QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({0, 1, 2}), &engine, {}, [](auto& dto) { dto.isAllowRecommendation = true; });
    QTest::mouseClick(panel->btnRecommendations, Qt::LeftButton);
    TapReplace(*panel->lvItems, QStringLiteral("LED Tube"));
    EXPECT_EQ(closed, 1);
    TMeasuresEngine stored;
    const auto exchanges = StoredExchanges(stored);
    ASSERT_TRUE(exchanges.count(QStringLiteral("LED Tube")));
    const TransformationV1& written = *exchanges.at(QStringLiteral("LED Tube"));
    EXPECT_EQ(written.actionV1->targets.size(), 3u);
    EXPECT_EQ(Target(written, AreaIDs({0})[0]), 12);
    EXPECT_EQ(Target(written, AreaIDs({1})[0]), 3);
    EXPECT_EQ(Target(written, AreaIDs({2})[0]), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
}

// Only looked at, the list leaves the file as it was: no measure, no stamp, no upload mark.
TEST_F(ItemReplacement, LeavingTheListWithoutAChoiceWritesNoMeasure)
{
    file->SetFileState(TEnumFileState::New);
    App().SaveAnchor();
    GetOrCreateFileState(*file)->SetIsModified(false);
    const std::string before = TCorvaneJsonSerializer().ToJson(file);
    QPointer<TSubControllerItemInfo> panel = OpenList();
    ClickBeside(*panel);  // the panel's only way out, as Done
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    EXPECT_TRUE(TCorvaneJsonSerializer().ToJson(file) == before) << "the file changed";
    EXPECT_EQ(file->FileState(), TEnumFileState::New);
    EXPECT_FALSE(FileModified());
}

TEST_F(ItemReplacement, ReplaceIsOfferedOnlyWhereTheOpenerAllowsItAndTheFileMayChange)
{
    const struct Case {
        bool allow, force, done, engine;
        bool buttonShown, listShown;
    } cases[] = {
        {false, false, false, true, false, false},
        {true, false, false, true, true, false},
        {true, true, false, true, false, true},   // opened at once
        {true, false, true, true, false, false},  // a done file is only shown
        {true, true, false, false, false, false}, // no engine to write into
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.allow << c.force << c.done << c.engine);
        file->SetFileState(c.done ? TEnumFileState::Done : TEnumFileState::InProgress);
        QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({1}), c.engine ? &engine : nullptr, {}, [&](auto& dto) {
            dto.isAllowRecommendation = c.allow;
            dto.isForceShowRecommendation = c.force;
        });
        EXPECT_EQ(panel->btnRecommendations->isVisible(), c.buttonShown);
        EXPECT_EQ(panel->layRecommendations->isVisible(), c.listShown);
        if (c.listShown)
            EXPECT_EQ(Titles(*panel->lvItems).size(), 2);
        QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    }
}

// Opened from an area's row on a file as it was downloaded, the panel closed with Done leaves the
// file as it came when nothing changed, a field tapped or not: still new, not marked for upload,
// every stamp as it was. A rename or a note still stores the item and stamps and marks the file.
TEST_F(ItemInfoPanel, DoneWithoutAChangeLeavesANewFileAsItCameWhileAChangeIsStoredStampedAndMarked)
{
    const struct {
        const char* name;
        std::function<void(TSubControllerItemInfo&)> edit;
        bool changes;
    } cases[] = {
        {"nothing touched", nullptr, false},
        {"a field tapped",
         [](TSubControllerItemInfo& panel) {
             QLineEdit* name = Line(panel.Editor(), QStringLiteral("Name"));
             ASSERT_NE(name, nullptr);
             QTest::mouseClick(name, Qt::LeftButton);
         },
         false},
        {"renamed",
         [](TSubControllerItemInfo& panel) { Retype(panel.Editor(), QStringLiteral("Name"), QStringLiteral("CFL Fixture 2-lamp")); },
         true},
        {"a note written",
         [](TSubControllerItemInfo& panel) {
             QTest::mouseClick(panel.btnAddNote, Qt::LeftButton);
             QTest::keyClicks(panel.memNote, QStringLiteral("Ballast hums"));
         },
         true},
    };
    TAreaItemWithOptions kitchenFixtures;
    kitchenFixtures.areaItem = copies[0];
    kitchenFixtures.areaID = AreaIDs({0})[0];
    for (const auto& [name, edit, changes] : cases) {
        SCOPED_TRACE(name);
        file->SetFileState(TEnumFileState::New);
        App().SaveAnchor();
        GetOrCreateFileState(*file)->SetIsModified(false);
        const std::string downloaded = TCorvaneJsonSerializer().ToJson(file);
        const TDateTime itemStamp = copies[0]->LastModifiedDate();
        const TDateTime fileStamp = file->LastModifiedDate();
        kitchenFixtures.itemHash = copies[0]->AreaItemHashID();
        closed = 0;
        QPointer<TSubControllerItemInfo> panel =
            Open(AreaIDs({0}), nullptr, {}, [&](auto& dto) { dto.aiWithOptions = &kitchenFixtures; });
        if (edit)
            edit(*panel);
        QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
        EXPECT_EQ(closed, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));

        EXPECT_EQ(file->FileState(), changes ? TEnumFileState::InProgress : TEnumFileState::New);
        EXPECT_EQ(FileModified(), changes);
        EXPECT_EQ(copies[0]->LastModifiedDate() != itemStamp, changes);
        EXPECT_EQ(file->LastModifiedDate() != fileStamp, changes);
        if (!changes)
            EXPECT_EQ(TCorvaneJsonSerializer().ToJson(file), downloaded);
        EXPECT_TRUE(App().GetAreaItemChanges(*copies[0]).empty()) << "stored";
        EXPECT_FALSE(fixture.Objects().IsObjectChanged(*file)) << "stored";
    }
}

// On a done file both info dialogs are only shown and nothing of the file changes. The item info
// panel's fields answer a tap with the door's refusal, and its Done closes at the first tap without
// a word, a field tapped first or not; the recommended-info dialog's note and Done tell the refusal.
TEST_F(ItemInfoPanel, OnADoneFileTheInfoDialogsCloseAtTheFirstDoneWithNothingChanged)
{
    MarkFileAsDone(*file);
    const QString refusal = TCaseEdits::Refusal(file.get());
    const std::string shown = TCorvaneJsonSerializer().ToJson(file);
    for (const bool fieldTapped : {false, true}) {
        SCOPED_TRACE(fieldTapped);
        messages.messages.clear();
        closed = 0;
        QPointer<TSubControllerItemInfo> panel = Open(AreaIDs({0}), nullptr);
        if (fieldTapped) {
            QLineEdit* name = Line(panel->Editor(), QStringLiteral("Name"));
            ASSERT_NE(name, nullptr);
            QTest::mouseClick(name, Qt::LeftButton);
            EXPECT_EQ(messages.messages, QStringList{refusal});
        }
        QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(messages.messages, fieldTapped ? QStringList{refusal} : QStringList{});
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
        EXPECT_EQ(TCorvaneJsonSerializer().ToJson(file), shown);
    }

    messages.messages.clear();
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    QPointer<TSubControllerRecommendedInfo> dialog = new TSubControllerRecommendedInfo(&host);
    dialog->dto.jsonString = SerializeAreaItemToBase64(led);
    dialog->dto.note = QStringLiteral("Use 4000K");
    TSubControllerRecommendedInfoDTO returned;
    dialog->OnClose = [&](TSubControllerBase&, TDialogResult) { returned = dialog->dto; };
    dialog->Present(&host);
    // Its note is drawn grey, and a tap on it tells the refusal and takes no typing.
    EXPECT_FALSE(dialog->memNote->isEnabled());
    QTest::mouseClick(dialog->memNote->viewport(), Qt::LeftButton);
    EXPECT_EQ(messages.messages, QStringList{refusal});
    QTest::keyClicks(dialog->memNote, QStringLiteral("x"));
    EXPECT_EQ(dialog->memNote->toPlainText(), "Use 4000K");
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    EXPECT_EQ(messages.messages, QStringList(2, refusal));
    EXPECT_EQ(returned.note, "Use 4000K");
}

// ---- Recommended info

TEST_F(InventoryInfoDialogs, TheRecommendedItemComesBackEncodedWithItsEditsAndNoteOrWithTheNoteUntouchedWhenFlattened)
{
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    led->SetClassIdentifier(QStringLiteral("Lighting"));
    led->SetF(1, 40.0);
    for (const bool flattened : {false, true}) {
        SCOPED_TRACE(flattened);
        auto* dialog = new TSubControllerRecommendedInfo(&host);
        dialog->dto.jsonString = SerializeAreaItemToBase64(led);
        dialog->dto.note = QStringLiteral("Use 4000K");
        dialog->dto.isFlattened = flattened;
        dialog->dto.originalNote = QStringLiteral("as sold");
        TSubControllerRecommendedInfoDTO returned;
        dialog->OnClose = [&](TSubControllerBase&, TDialogResult) { returned = dialog->dto; };
        dialog->Present(&host);
        EXPECT_EQ(dialog->view->lblTitle->text(), "Recommended Info for\r\nLED Panel");
        EXPECT_EQ(dialog->lblNote->text(), flattened ? "Original Note" : "Note");
        EXPECT_EQ(dialog->memNote->isReadOnly(), flattened);
        EXPECT_EQ(dialog->memNote->toPlainText(), flattened ? "as sold" : "Use 4000K");
        Retype(dialog->Editor(), QStringLiteral("Wattage"), QStringLiteral("36"));
        if (!flattened)
            dialog->memNote->setPlainText(QStringLiteral("Use 3500K"));
        ClickBeside(*dialog);  // no Cancel: returns the edits as Done does

        const auto back = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(returned.jsonString);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Name(), "LED Panel");
        EXPECT_EQ(back->F(1), NDouble(36.0));
        EXPECT_FALSE(back->AreaItemHashID().isEmpty());
        EXPECT_EQ(returned.note, flattened ? "Use 4000K" : "Use 3500K");
    }
}

// Choosing a group in the chooser scrolls the editor to that group, in both dialogs that host it.
TEST_F(ItemInfoPanel, TheGroupChooserScrollsTheEditorToTheChosenGroup)
{
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    led->SetClassIdentifier(QStringLiteral("Lighting"));
    const struct Case {
        const char* dialog;
        std::function<TSubControllerBase*()> open;
    } cases[] = {
        {"item info", [&] { return Open(AreaIDs({0}), nullptr); }},
        {"recommended info",
         [&] {
             auto* dialog = new TSubControllerRecommendedInfo(&host);
             dialog->dto.jsonString = SerializeAreaItemToBase64(led);
             dialog->Present(&host);
             return dialog;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        QPointer<TSubControllerBase> dialog = c.open();
        auto* chooser = dialog->view->findChild<QComboBox*>(QStringLiteral("cbInventory"));
        auto* scrollArea = dialog->view->findChild<QScrollArea*>(QStringLiteral("VertScrollBox1"));
        ASSERT_NE(chooser, nullptr);
        ASSERT_NE(scrollArea, nullptr);
        ASSERT_GT(chooser->count(), 1);
        QScrollBar* bar = scrollArea->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the editor should scroll in this fixture";
        chooser->setCurrentIndex(chooser->count() - 1);
        auto* group = qobject_cast<QWidget*>(chooser->currentData().value<QObject*>());
        ASSERT_NE(group, nullptr);
        EXPECT_GT(bar->value(), 0);
        EXPECT_EQ(bar->value(), std::min(group->y(), bar->maximum()));
        ClickBeside(*dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    }
}

TEST_F(InventoryInfoDialogs, ReturnedRecommendationsAreWrittenIntoTheirTransformationUnlessItIsGone)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure collector;
    const QString measure = engine.AddMeasure(collector, false);
    auto sensor = TBOBaseObject::Create<TIBF_AreaItem>();
    sensor->SetName(QStringLiteral("Occupancy Sensor"));
    const QString before = SerializeAreaItemToBase64(sensor);
    const QString added = engine.AppendAddItem(before, measure);
    TSubControllerRecommendedInfoDTO dto = RecommendedInfoOf(engine, measure, added);
    EXPECT_EQ(dto.jsonString, before);
    sensor->SetName(QStringLiteral("Dual Sensor"));
    dto.jsonString = SerializeAreaItemToBase64(sensor);
    dto.note = QStringLiteral("mount high");
    EXPECT_TRUE(StoreRecommendedInfo(engine, dto));
    fixture.Objects().Refresh(file);
    EXPECT_TRUE(file->FileMeasures().GetValueOrDefault().contains("mount high")) << "stored at once";
    const TSubControllerRecommendedInfoDTO missing = RecommendedInfoOf(engine, measure, QStringLiteral("{GONE}"));
    EXPECT_TRUE(missing.jsonString.isEmpty() && missing.measureID.isEmpty());
    EXPECT_FALSE(StoreRecommendedInfo(engine, missing));
}

// ---- Measure info

TEST_F(InventoryInfoDialogs, TheMeasureInfoTellsWhetherTheFileQualifies)
{
    const struct Case {
        const char* json;
        const char* pre;
        const char* post;
        const char* preScope;
    } cases[] = {
        {R"({"id":"{A}","title":"Relamp","preConditionScope":"Lighting","lifeTimeInYears":7.5})",
         "Qualified items are present in the file.", "Measure is post qualified.", "Lighting"},
        {R"({"id":"{B}","title":"Fan Upgrade","preConditionScope":"Fan"})", "There are no matching (Fan) items in the File.",
         "Measure is not pre qualified.", "Fan"},
        {R"({"id":"{C}","title":"Whole building"})", "Qualified items are present in the file.", "Measure is post qualified.",
         "All Items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto* dialog = new TSubControllerMeasureInfo(&host);
        dialog->dto.currentMeasureJSON = QString::fromUtf8(c.json);
        dialog->Present(&host);
        EXPECT_EQ(dialog->fields.lblPreConditionResult->toPlainText(), c.pre);
        EXPECT_EQ(dialog->fields.lblPostConditionResult->toPlainText(), c.post);
        EXPECT_EQ(dialog->fields.lblPreConditionScope->text(), c.preScope);
        EXPECT_EQ(dialog->fields.lblPostConditionScope->text(), "All Items");
        EXPECT_TRUE(dialog->fields.edtName->isReadOnly() && dialog->fields.memComment->isReadOnly());
        EXPECT_FALSE(dialog->fields.layMeasureTargetArea->isVisible());
        dialog->Done();
    }
    auto* empty = new TSubControllerMeasureInfo(&host);
    empty->dto.currentMeasureJSON = QStringLiteral("null");
    int closedEmpty = 0;
    empty->OnClose = [&](TSubControllerBase&, TDialogResult) { ++closedEmpty; };
    empty->Present(&host);
    EXPECT_FALSE(empty->view->btnDone->isEnabled());
    EXPECT_EQ(empty->fields.edtName->text(), QString());
    ClickBeside(*empty);
    EXPECT_EQ(closedEmpty, 1);
}

// ---- Exit checklist

class ExitChecklist : public InventoryInfoDialogs {
protected:
    TSubControllerExitCheckList* Open(TMeasuresEngine* engine = nullptr)
    {
        auto* checklist = new TSubControllerExitCheckList(&host);
        checklist->dto.measureEngine = engine;
        checklist->Present(&host);
        return checklist;
    }
    static QStringList Texts(TFOListView& list, const QString& object = {})
    {
        QStringList texts;
        for (int row = 0; row < list.Items().Count(); ++row)
            texts << (object.isEmpty() ? list.Items()[row]->Text : list.Items()[row]->DataText(object));
        return texts;
    }
    static void Tap(TFOListView& list, int row, const QString& button)
    {
        list.EnsureObjectLayout();
        const QRectF where = list.ObjectRect(row, button);
        ASSERT_FALSE(where.isEmpty()) << button.toStdString();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
    }
};

TEST_F(ExitChecklist, ListsMissingClassesFailingItemsAndTheLibrarysQualification)
{
    copies[1]->SetF(1, 0.0);  // makes the sales floor's fixture a group of its own that fails
    App().UpdateHash(copies[1].get(), true, false);
    auto fan = TBOBaseObject::Create<TIBF_AreaItem>();
    fan->SetName(QStringLiteral("fan coil"));
    fan->SetClassIdentifier(QStringLiteral("FAN"));  // another letter case counts as present
    fan->SetArea(areas[2]);
    areas[2]->AreaItems().Add(fan);
    App().UpdateHash(fan.get(), true, false);

    TSubControllerExitCheckList& checklist = *Open();
    EXPECT_TRUE(checklist.OwnsEngine());
    EXPECT_TRUE(checklist.MissingBuildingObjects().isEmpty());
    EXPECT_EQ(checklist.tcExitChecklist->tabText(0), "Missing Objects (0)");
    EXPECT_EQ(checklist.tcExitChecklist->tabText(1), "Missing Detail Data (1)");
    EXPECT_EQ(checklist.tcExitChecklist->currentIndex(), 0);
    EXPECT_EQ(Texts(*checklist.lvMissingDetailData), QStringList{"CFL Fixture"});
    EXPECT_EQ(checklist.lvMissingDetailData->Items()[0]->ButtonData(QStringLiteral("ButtonMiddleLeft"))->ForegroundGlyph, "3");

    // The library sorted by title, each with its pre- and post-qualification; a measure without a
    // code shows the text alone.
    TFOListView& measures = *checklist.lvQualificationDetails;
    EXPECT_EQ(Texts(measures), QStringList({"Fan Upgrade", "Relamp"}));
    EXPECT_EQ(Texts(measures, QStringLiteral("det1")),
              QStringList({"Qualified items are present in the file.", "L-1 / Qualified items are present in the file."}));
    EXPECT_EQ(Texts(measures, QStringLiteral("det2"))[1],
              "Lighting / Measure is post qualified.");
    EXPECT_EQ(checklist.lblCountLine->text(), "Displaying 2 items available for the selected program.");
    checklist.edtSearch->setText(QStringLiteral("hvac"));
    EXPECT_EQ(Texts(measures), QStringList{"Fan Upgrade"});
    EXPECT_EQ(checklist.lblCountLine->text(), "Displaying 1 of 2 items for the selected program.");

    // Details opens the measure's info over the checklist, greying all beneath it; a tap beside
    // it, also beside the checklist, closes the info alone.
    Tap(measures, 0, QStringLiteral("ButtonRight"));
    auto* info = qobject_cast<TSubControllerMeasureInfo*>(checklist.OpenSubDialog());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fields.edtName->text(), "Fan Upgrade");
    EXPECT_EQ(info->background()->geometry(), host.rect());
    const QPoint besideBoth(2, 2);
    ASSERT_EQ(host.childAt(besideBoth), info->background());
    QTest::mouseClick(info->background(), Qt::LeftButton, Qt::NoModifier, besideBoth);
    EXPECT_EQ(checklist.OpenSubDialog(), nullptr);
    EXPECT_FALSE(checklist.IsClosed());
    EXPECT_TRUE(checklist.view->isVisible());
}

TEST_F(ExitChecklist, OnlyQualifiedMeasuresAreShownOnRequestAndTheSearchStartsAgain)
{
    TSubControllerExitCheckList& checklist = *Open();
    EXPECT_EQ(checklist.MissingBuildingObjects(), QStringList{"Fan"});
    EXPECT_EQ(checklist.sgMissingBuildingObjects->item(0, 0)->text(), "Fan");
    checklist.edtSearch->setText(QStringLiteral("fan"));
    QTest::mouseClick(checklist.chbApplicableMeasuresOnly, Qt::LeftButton);
    EXPECT_EQ(checklist.edtSearch->text(), QString());
    EXPECT_EQ(Texts(*checklist.lvQualificationDetails), QStringList{"Relamp"});
    EXPECT_EQ(checklist.lvQualificationDetails->Items()[0]->ButtonData(QStringLiteral("ButtonLeft"))->ForegroundGlyphColor, 0x80287D25u);
}

// A measure whose pre-condition only a removed lamp, or only a removed area's lamp, meets is no
// longer among the applicable measures.
TEST_F(ExitChecklist, WhatWasRemovedQualifiesNoMeasure)
{
    const auto wattage = [](const char* op, const char* watts) {
        return QStringLiteral(R"({"_operator":"%1","_operand1":{"_type":"variable","_variable":"Wattage"},)"
                              R"("_operand2":{"_type":"literal","_literal":"%2"}})")
            .arg(QLatin1String(op), QLatin1String(watts));
    };
    program->SetMeasureLibrary(NString(
        QStringLiteral(R"({"items":[{"id":"{M-LIGHT}","title":"Relamp","preConditionScope":"Lighting"},)"
                       R"({"id":"{M-40}","title":"Forty Watt Swap","preConditionScope":"Lighting","preConditionParseTree":%1},)"
                       R"({"id":"{M-70}","title":"High Wattage Swap","preConditionParseTree":%2}]})")
            .arg(wattage("==", "40"), wattage(">", "70"))));
    App().programCaches.Load({program});
    const auto lamp = AddItem(areas[0], QStringLiteral("Desk Lamp"), 1, 40.0);
    auto attic = TBOBaseObject::Create<TIBF_Area>();
    attic->SetName(QStringLiteral("Attic"));
    attic->SetCompareID(QUuid::createUuid());
    attic->Set_File(file);
    file->Areas().Add(attic);
    AddItem(attic, QStringLiteral("Flood Light"), 1, 100.0);
    App().SaveAnchor();

    const auto applicable = [&] {
        QPointer<TSubControllerExitCheckList> checklist = Open();
        QTest::mouseClick(checklist->chbApplicableMeasuresOnly, Qt::LeftButton);
        const QStringList titles = Texts(*checklist->lvQualificationDetails);
        ClickBeside(*checklist);
        EXPECT_TRUE(WaitFor([&] { return checklist.isNull(); }));
        return titles;
    };
    EXPECT_EQ(applicable(), QStringList({"Forty Watt Swap", "High Wattage Swap", "Relamp"}));
    App().RemoveAreaItem(file, lamp);
    ASSERT_TRUE(IsAreaItemDeleted(*lamp)) << "kept in the file as deleted";
    EXPECT_EQ(applicable(), QStringList({"High Wattage Swap", "Relamp"}));
    App().RemoveArea(file, attic);
    ASSERT_FALSE(IsAreaNotDeleted(*attic)) << "kept in the file as deleted";
    EXPECT_EQ(applicable(), QStringList{"Relamp"});
}

TEST_F(ExitChecklist, AnItemFixedFromTheChecklistLeavesItsListAndWithoutTheInventoryItsChangesAreStored)
{
    for (const auto& copy : copies) {
        copy->SetF(1, 0.0);
        App().UpdateHash(copy.get(), true, false);
    }
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure collector;
    const QString measure = engine.AddMeasure(collector, false);
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    led->SetClassIdentifier(QStringLiteral("Lighting"));
    led->SetF(1, 40.0);
    const QString exchange = engine.AppendExchangeItem(copies[0]->AreaItemHashID(), SerializeAreaItemToBase64(led), measure);
    engine.AppendAreaTargetCount(exchange, measure, AreaIDs({0})[0], 12);
    engine.UpdateFile();
    App().SaveAnchor();
    GetOrCreateFileState(*file)->SetIsModified(false);

    TSubControllerExitCheckList& checklist = *Open();
    ASSERT_EQ(Texts(*checklist.lvMissingDetailData), QStringList{"CFL Fixture"});
    checklist.tcExitChecklist->setCurrentWidget(checklist.TIMissingDetailData);
    Tap(*checklist.lvMissingDetailData, 0, QStringLiteral("ButtonMiddleRight"));
    auto* info = qobject_cast<TSubControllerItemInfo*>(checklist.OpenSubDialog());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->AffectedItems().size(), 3u);
    Retype(info->Editor(), QStringLiteral("Wattage"), QStringLiteral("26"));
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);

    EXPECT_TRUE(Texts(*checklist.lvMissingDetailData).isEmpty());
    EXPECT_EQ(checklist.tcExitChecklist->tabText(1), "Missing Detail Data (0)");
    for (const auto& copy : copies)
        EXPECT_EQ(copy->F(1), NDouble(26.0));
    // The measure follows the new identity, written into the file and stored.
    TMeasuresEngine reread;
    reread.SetFile(file);
    EXPECT_EQ(reread.GetTransformation(measure, exchange)->filter->filterHash, copies[0]->AreaItemHashID());
    EXPECT_TRUE(App().GetAreaItemChanges(*copies[0]).empty());
    EXPECT_TRUE(FileModified());
}

TEST_F(ExitChecklist, ARecommendationFixedFromTheChecklistIsWrittenBackIntoItsMeasure)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure collector;
    const QString measure = engine.AddMeasure(collector, false);
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    led->SetClassIdentifier(QStringLiteral("Lighting"));  // no wattage yet: fails the validator
    const QString exchange = engine.AppendExchangeItem(copies[0]->AreaItemHashID(), SerializeAreaItemToBase64(led), measure);
    engine.AppendAreaTargetCount(exchange, measure, AreaIDs({0})[0], 12);
    engine.UpdateFile();
    App().SaveAnchor();

    TSubControllerExitCheckList& checklist = *Open();
    ASSERT_EQ(checklist.MissingDetailRows().size(), 1u);
    EXPECT_EQ(checklist.MissingDetailRows()[0]->itemType, TControllerControllerExitChecklistDTOItemType::itRecommended);
    checklist.tcExitChecklist->setCurrentWidget(checklist.TIMissingDetailData);
    Tap(*checklist.lvMissingDetailData, 0, QStringLiteral("ButtonMiddleRight"));
    auto* info = qobject_cast<TSubControllerRecommendedInfo*>(checklist.OpenSubDialog());
    ASSERT_NE(info, nullptr);
    Retype(info->Editor(), QStringLiteral("Wattage"), QStringLiteral("30"));
    info->memNote->setPlainText(QStringLiteral("4000K"));
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);

    EXPECT_TRUE(checklist.MissingDetailRows().empty());
    TMeasuresEngine reread;
    reread.SetFile(file);
    const TransformationV1* stored = reread.GetTransformation(measure, exchange);
    ASSERT_TRUE(stored && stored->actionV1);
    EXPECT_EQ(stored->actionV1->note, "4000K");
    EXPECT_EQ(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(stored->actionV1->jsonObject)->F(1), NDouble(30.0));
}

// Opened from the overview (with an engine of its own), the checklist's fix of a recommendation a
// proposal uses reaches the proposal's copy in the same write: the store, read by a reader of its
// own, holds the copy with the new note and wattage, without any screen left.
TEST_F(ExitChecklist, AFixFromTheChecklistReachesTheProposalsCopyInItsWrite)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    Measure collector;
    const QString measure = engine.AddMeasure(collector, false);
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    led->SetClassIdentifier(QStringLiteral("Lighting"));  // no wattage yet: fails the validator
    const QString exchange = engine.AppendExchangeItem(copies[0]->AreaItemHashID(), SerializeAreaItemToBase64(led), measure);
    engine.AppendAreaTargetCount(exchange, measure, AreaIDs({0})[0], 12);
    engine.UseAllFirstOptionsInProposal(engine.AddProposal(QStringLiteral("Proposal 1"), QString()));
    engine.UpdateFile();
    App().SaveAnchor();

    TSubControllerExitCheckList& checklist = *Open();
    ASSERT_EQ(checklist.MissingDetailRows().size(), 1u);
    checklist.tcExitChecklist->setCurrentWidget(checklist.TIMissingDetailData);
    Tap(*checklist.lvMissingDetailData, 0, QStringLiteral("ButtonMiddleRight"));
    auto* info = qobject_cast<TSubControllerRecommendedInfo*>(checklist.OpenSubDialog());
    ASSERT_NE(info, nullptr);
    Retype(info->Editor(), QStringLiteral("Wattage"), QStringLiteral("30"));
    info->memNote->setPlainText(QStringLiteral("4000K"));
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(checklist.MissingDetailRows().empty());

    db::ObjectManager stored(LocalDB->ObjectManager().GetConnection(), LocalDB->ObjectManager().GetMapping());
    const auto storedFile = stored.Find<TIBF_File>(file->ID());
    ASSERT_TRUE(storedFile);
    const auto measures = measuresengine::MeasuresFromJSON(storedFile->FileMeasures().GetValueOrDefault());
    QStringList carried;
    for (const auto& m : measures->items)
        for (const auto& t : m->transformations)
            if (t->id == exchange && t->actionV1)
                carried << QStringLiteral("%1: %2, %3 W")
                               .arg(m->collectorMeasureID.isEmpty() ? "measure" : "proposal", t->actionV1->note)
                               .arg(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(t->actionV1->jsonObject)->F(1).GetValueOrDefault());
    carried.sort();
    EXPECT_EQ(carried.join(u'|').toStdString(), "measure: 4000K, 30 W|proposal: 4000K, 30 W");
}

// The file holds a library measure under an id of its own (its copy names the library measure):
// the checklist and the measure's details judge the library measure's post-condition by what its
// copies in the file recommend, and by nothing another measure recommends.
TEST_F(ExitChecklist, ALibraryMeasureIsPostQualifiedByWhatItsCopiesInTheFileRecommend)
{
    const QString atMost40 = QStringLiteral(R"({"_operator":"<=","_operand1":{"_type":"variable","_variable":"Wattage"},)"
                                            R"("_operand2":{"_type":"literal","_literal":"40"}})");
    program->SetMeasureLibrary(NString(
        QStringLiteral(R"({"items":[{"id":"{M-LED}","title":"LED retrofit","measureType":"Lighting","preConditionScope":"Lighting",)"
                       R"("postConditionScope":"Lighting","postConditionParseTree":%1},)"
                       R"({"id":"{M-OTHER}","title":"Other retrofit","measureType":"Lighting","preConditionScope":"Lighting"}]})")
            .arg(atMost40)));
    App().programCaches.Load({program});
    const struct Case {
        const char* name;
        const char* copyOf;
        double watts;
        const char* listed;
        const char* details;
    } cases[] = {
        {"its copy recommends a 12 W LED", "{M-LED}", 12, "Lighting / Measure is post qualified.", "Measure is post qualified."},
        {"its copy recommends a 60 W lamp", "{M-LED}", 60,
         "Lighting / applicable recommended items are present in File but postcondition does not match.",
         "Recommended Items are present in File but postcondition does not match."},
        {"only another measure's copy recommends the LED", "{M-OTHER}", 12,
         "Lighting / there are no matching (Lighting) recommended items in the File.",
         "There are no matching (Lighting) recommended items in the File."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFileWithCopies();
        {
            TMeasuresEngine engine;
            engine.SetFile(file);
            Measure library;
            library.id = QString::fromLatin1(c.copyOf);
            library.title = QStringLiteral("Retrofit");
            const QString measure = engine.AddMeasure(library, false);
            auto led = TBOBaseObject::Create<TIBF_AreaItem>();
            led->SetName(QStringLiteral("LED Downlight"));
            led->SetClassIdentifier(QStringLiteral("Lighting"));
            led->SetF(1, c.watts);
            const QString exchange = engine.AppendExchangeItem(copies[0]->AreaItemHashID(), SerializeAreaItemToBase64(led), measure);
            engine.AppendAreaTargetCount(exchange, measure, AreaIDs({0})[0], 12);
            engine.UpdateFile();
        }
        App().SaveAnchor();
        fixture.Objects().Refresh(file);
        GetOrCreateFileState(*file)->SetIsModified(false);
        const QString stored = file->FileMeasures().GetValueOrDefault();

        QPointer<TSubControllerExitCheckList> checklist = Open();
        TFOListView& measures = *checklist->lvQualificationDetails;
        ASSERT_EQ(Texts(measures), QStringList({"LED retrofit", "Other retrofit"}));
        EXPECT_EQ(Texts(measures, QStringLiteral("det2"))[0], c.listed);
        Tap(measures, 0, QStringLiteral("ButtonRight"));
        QPointer<TSubControllerMeasureInfo> info = qobject_cast<TSubControllerMeasureInfo*>(checklist->OpenSubDialog());
        ASSERT_FALSE(info.isNull());
        EXPECT_EQ(info->fields.lblPostConditionResult->toPlainText(), c.details);
        ClickBeside(*info);
        ASSERT_TRUE(WaitFor([&] { return info.isNull(); }));
        ClickBeside(*checklist);
        ASSERT_TRUE(WaitFor([&] { return checklist.isNull(); }));
        // Looking at a measure's details writes, stamps and marks nothing.
        fixture.Objects().Refresh(file);
        EXPECT_EQ(file->FileMeasures().GetValueOrDefault(), stored);
        EXPECT_FALSE(FileModified());
    }
}

// The file's copy of a library measure cannot be applied (it depends on itself): the checklist lists
// the library measure as not post-qualified, and its details say the same, where the engine's error
// would otherwise leave them empty.
TEST_F(ExitChecklist, ALibraryMeasureWhoseCopyCannotBeAppliedShowsAsNotPostQualifiedInItsDetails)
{
    program->SetMeasureLibrary(NString(
        QStringLiteral(R"({"items":[{"id":"{M-LED}","title":"LED retrofit","measureType":"Lighting",)"
                       R"("preConditionScope":"Lighting","postConditionScope":"Lighting"}]})")));
    App().programCaches.Load({program});
    StartFileWithCopies();
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure library;
        library.id = QStringLiteral("{M-LED}");
        library.title = QStringLiteral("Retrofit");
        const QString measure = engine.AddMeasure(library, false);
        auto led = TBOBaseObject::Create<TIBF_AreaItem>();
        led->SetName(QStringLiteral("LED Downlight"));
        led->SetClassIdentifier(QStringLiteral("Lighting"));
        const QString exchange = engine.AppendExchangeItem(copies[0]->AreaItemHashID(), SerializeAreaItemToBase64(led), measure);
        engine.AppendAreaTargetCount(exchange, measure, AreaIDs({0})[0], 12);
        engine.GetMeasure(measure)->scopeMeasureIDs = {measure};
        engine.UpdateFile();
    }
    App().SaveAnchor();

    QPointer<TSubControllerExitCheckList> checklist = Open();
    TFOListView& measures = *checklist->lvQualificationDetails;
    ASSERT_EQ(Texts(measures), QStringList({"LED retrofit"}));
    EXPECT_EQ(Texts(measures, QStringLiteral("det2"))[0], "Lighting / there are no matching (Lighting) recommended items in the File.");
    Tap(measures, 0, QStringLiteral("ButtonRight"));
    QPointer<TSubControllerMeasureInfo> info = qobject_cast<TSubControllerMeasureInfo*>(checklist->OpenSubDialog());
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(info->fields.lblPreConditionResult->toPlainText(), "Qualified items are present in the file.");
    EXPECT_EQ(info->fields.lblPostConditionResult->toPlainText(), "There are no matching (Lighting) recommended items in the File.");
    EXPECT_EQ(info->fields.edtName->text(), "LED retrofit");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
    ClickBeside(*info);
    ASSERT_TRUE(WaitFor([&] { return info.isNull(); }));
    ClickBeside(*checklist);
    ASSERT_TRUE(WaitFor([&] { return checklist.isNull(); }));
}

TEST_F(ExitChecklist, AnEngineHandedOverIsUsedAndKept)
{
    TMeasuresEngine engine;
    engine.SetFile(file);
    QPointer<TSubControllerExitCheckList> checklist = Open(&engine);
    EXPECT_FALSE(checklist->OwnsEngine());
    EXPECT_EQ(checklist->Engine(), &engine);
    ClickBeside(*checklist);
    EXPECT_TRUE(QTest::qWaitFor([&] { return checklist.isNull(); }));
    EXPECT_NO_THROW(engine.GetMeasures());
}

// On a phone held upright the three tabs read whole with two-digit counts; a wide window keeps
// every caption on one line, as a plain tab bar shows it.
TEST_F(ExitChecklist, OnAPhoneHeldUprightTheTabsReadWholeWithTwoDigitCounts)
{
    // Ten classes the library's measures expect and the file lacks, and twelve fixtures without wattage.
    QStringList measures;
    for (int i = 1; i <= 10; ++i)
        measures << QStringLiteral(R"({"id":"{M-%1}","title":"Measure %1","preConditionScope":"Class %1"})").arg(i);
    program->SetMeasureLibrary(NString(QStringLiteral(R"({"items":[%1]})").arg(measures.join(u','))));
    App().SaveAnchor();
    App().programCaches.Load({program});
    for (int i = 1; i <= 12; ++i)
        AddItem(areas[size_t(i % 3)], QStringLiteral("Fixture %1").arg(i), 1, 0.0);
    host.resize(480, 854);
    TSubControllerExitCheckList& checklist = *Open();
    QTabWidget& tabs = *checklist.tcExitChecklist;
    ASSERT_EQ(tabs.tabText(0), "Missing Objects (10)");
    ASSERT_EQ(tabs.tabText(1), "Missing Detail Data (12)");
    ASSERT_EQ(tabs.tabText(2), "Qualification Details");

    const auto readsWhole = [&] { return readabletexts::CutTexts(*checklist.view).isEmpty(); };
    // The layout settles in the event loop; a text cut for longer than that stays cut.
    (void)WaitFor(readsWhole, 3000);
    const QStringList cut = readabletexts::CutTexts(*checklist.view);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();

    QTabWidget plain;
    plain.setFont(tabs.tabBar()->font());
    for (int index = 0; index < tabs.count(); ++index)
        plain.addTab(new QWidget, tabs.tabText(index));
    host.resize(768, 1024);
    EXPECT_TRUE(WaitFor([&] { return tabs.tabBar()->sizeHint() == plain.tabBar()->sizeHint(); }, 3000))
        << tabs.tabBar()->sizeHint().width() << " x " << tabs.tabBar()->sizeHint().height() << " against "
        << plain.tabBar()->sizeHint().width() << " x " << plain.tabBar()->sizeHint().height();
    EXPECT_TRUE(readsWhole());

    // Turned back upright, the captions take their second line again.
    host.resize(480, 854);
    EXPECT_TRUE(WaitFor(readsWhole, 3000)) << readabletexts::CutTexts(*checklist.view).join(u'\n').toStdString();
}

}
