// What the report page receives after an area or an item was removed from a downloaded file: the
// result projection served by the report service lists, counts and totals only what still stands.
#include "app/CaseFileFixture.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "report/RESTServiceModel.h"
#include "report/ReportRESTServer.h"
#include "support/FreePort.h"

#include <QUuid>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const QString kStrip = QStringLiteral("T12 1x4 Strip");
const QString kRooftop = QStringLiteral("Rooftop Unit");

// A downloaded site-assessment file: the Office with 10 T12 strips, the Kitchen with 6 and a rooftop
// unit; one recommendation exchanges the strips of both areas for LEDs (40 W for 15 W over 3000 hours
// a year) and the proposal holds its copy. The proposals screen's model is published.
class RemovedFromReportTest : public CaseFileFixture {
protected:
    void SetUp() override
    {
        CaseFileFixture::SetUp();
        TRouterOptions options;
        options.port = FreePort();
        server = std::make_unique<TReportRESTServer>(options);
        server->StartServer();
        model = std::make_shared<TRESTServiceModel>();
        model->measureEngine = &engine;
        App().SetCurrentRESTData(model);
    }
    void TearDown() override
    {
        server->StopServer();
        App().SetCurrentRESTData(nullptr);
    }

    // The file above, made anew: current and bound to the engine.
    void NewSiteFile()
    {
        file = NewFile();
        office = NamedArea(QStringLiteral("Office"), QStringLiteral("{0FF1CE00-0000-0000-0000-000000000001}"));
        kitchen = NamedArea(QStringLiteral("Kitchen"), QStringLiteral("{0FF1CE00-0000-0000-0000-000000000002}"));
        const QString stripHash = Items(office, kStrip, 10)->AreaItemHashID();
        Items(kitchen, kStrip, 6);
        Items(kitchen, kRooftop, 1);
        engine.SetFile(file);
        Measure library;
        library.id = QStringLiteral("{LIB}");
        measure = engine.AddMeasure(library, false);
        const QString exchange = engine.AppendExchangeItem(stripHash, LedText(), measure);
        engine.UpdateItemCosts(exchange, 15, 5, 0, 0, 0, 20, 10, 0, 0, measure, QString());
        for (const auto& [area, count] : {std::pair(office, 10), std::pair(kitchen, 6)}) {
            engine.AppendAreaTargetCount(exchange, measure, IdOf(*area), count);
            engine.GetOccurence(exchange, measure, IdOf(*area))->usedInProposal = true;
        }
        proposal = engine.AddProposal(QStringLiteral("Lights"), QString());
        engine.EqualizeProposalMeasures(proposal);
        for (Measure* m : engine.GetMeasuresForProposal(proposal))
            for (const auto& t : m->transformations)
                for (const auto& target : t->actionV1->targets)
                    target->usedInProposal = true;
    }

    static QString IdOf(const TIBF_Area& area) { return TMeasuresEngine::AreaIdOf(area); }

    std::shared_ptr<TIBF_Area> NamedArea(const QString& name, const QString& compareID)
    {
        auto area = NewArea(file);
        area->SetName(name);
        area->SetCompareID(QUuid(compareID));
        return area;
    }
    // Downloaded items of one kind on 3000 hours a year, none of them in peak hours.
    std::shared_ptr<TIBF_AreaItem> Items(const std::shared_ptr<TIBF_Area>& area, const QString& name, int count)
    {
        auto item = NewItem(area, name, false, NInt(count));
        item->SetEnergyConsumptionRateElectricity(NDouble(40));
        item->SetOperating_Schedule(NDouble(3000));
        item->SetOperating_ScheduleInPeak(NDouble(0));
        App().UpdateHash(item.get(), true, false);
        return item;
    }
    static QString LedText()
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(QStringLiteral("LED"));
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetEnergyConsumptionRateElectricity(NDouble(15));
        return SerializeAreaItemToBase64(item);
    }

    // The page's answer once the proposals screen has projected the proposal again: its text and JSON.
    std::string Served()
    {
        engine.CalculateViewItemDataForProposal(proposal);
        engine.CalculateSavingsAndCost(proposal);
        httplib::Client client("127.0.0.1", server->Router().Options().port);
        client.set_read_timeout(20);
        const std::string key = std::string(kServiceKeyCookie) + "=" + server->Router().Options().serviceKey;
        const auto answer = client.Get("/report/resultProjections", {{"Accept", "*/*"}, {"Cookie", key}});
        return answer && answer->status == 200 ? answer->body : std::string();
    }
    // Each line as "name (original name) count/original count: area existing/recommended, ...",
    // the areas in name order.
    static std::vector<std::string> Lines(const nlohmann::json& projections)
    {
        std::vector<std::string> lines;
        for (const auto& line : projections["uniqueItemProjections"]) {
            std::vector<std::string> areas;
            for (const auto& o : line["occurences"])
                areas.push_back(o["area"].get<std::string>() + " " + std::to_string(o["existingCount"].get<int>()) + "/" +
                                std::to_string(o["recommendedCount"].get<int>()));
            std::ranges::sort(areas);
            std::string text = line["name"].get<std::string>() + " (" + line["originalName"].get<std::string>() + ") " +
                std::to_string(line["count"].get<int>()) + "/" + std::to_string(line["originalCount"].get<int>()) + ":";
            for (size_t i = 0; i < areas.size(); ++i)
                text += (i ? ", " : " ") + areas[i];
            lines.push_back(text);
        }
        return lines;
    }
    static double Electricity(const nlohmann::json& values)
    {
        for (const auto& pair : values)
            if (pair["energyType"] == "Electricity")
                return pair["value"].get<double>();
        return NAN;
    }
    // The file totals and the exchanged strips' line agree on the yearly electricity the LEDs save.
    static void ExpectSavings(const nlohmann::json& projections, double kWh, double itemPrice)
    {
        const auto& totals = projections["fileProjection"];
        EXPECT_NEAR(Electricity(totals["energyReductionPerYearNonPeak"]), -kWh, 1e-9);
        EXPECT_NEAR(totals["totalItemCost"]["totalCost"].get<double>(), itemPrice, 1e-9);
        const auto& lines = projections["uniqueItemProjections"];
        const auto led = std::ranges::find_if(lines, [](const auto& line) { return line["name"] == "LED"; });
        ASSERT_NE(led, lines.end());
        EXPECT_NEAR((*led)["energySavingsAndCostPerYear"][0]["energySavingsPerYear"].get<double>(), kWh, 1e-9);
    }

    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Area> office, kitchen;
    TMeasuresEngine engine;
    QString measure, proposal;
    std::shared_ptr<TRESTServiceModel> model;
    std::unique_ptr<TReportRESTServer> server;
};

TEST_F(RemovedFromReportTest, ARemovedAreaLeavesEveryLineCountAndTotal)
{
    NewSiteFile();
    const nlohmann::json before = nlohmann::json::parse(Served());
    EXPECT_EQ(Lines(before), (std::vector<std::string>{"LED (T12 1x4 Strip) 16/16: Kitchen 6/6, Office 10/10",
                                                      "Rooftop Unit (Rooftop Unit) 0/1: Kitchen 1/1"}));
    ExpectSavings(before, 16 * 25 * 3, 16 * 20);

    struct Case {
        const char* what;
        bool withTargets;     // the Kitchen's targets leave the recommendation with it
        bool copyLeft;        // a copy of the Kitchen, named Kitchen B, stands after it
        std::vector<std::string> lines;
        int strips;           // the strips the LEDs replace
    };
    const std::vector<Case> cases = {
        {"removed as the inventory removes it", true, false, {"LED (T12 1x4 Strip) 10/10: Office 10/10"}, 10},
        {"its targets left in the recommendation", false, false, {"LED (T12 1x4 Strip) 10/10: Office 10/10"}, 10},
        {"a copy of it left standing",
         false,
         true,
         {"LED (T12 1x4 Strip) 16/16: Kitchen B 6/6, Office 10/10", "Rooftop Unit (Rooftop Unit) 0/1: Kitchen B 1/1"},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewSiteFile();
        if (c.copyLeft) {
            const auto copy = NamedArea(QStringLiteral("Kitchen B"), IdOf(*kitchen));
            Items(copy, kStrip, 6);
            Items(copy, kRooftop, 1);
        }
        // As the inventory removes an area; its targets go with it unless a copy is left.
        App().RemoveArea(file, kitchen);
        if (c.withTargets)
            engine.RemoveOccurenceInAllTransformations(IdOf(*kitchen));
        // Downloaded: kept in the file, marked deleted.
        ASSERT_EQ(std::ranges::count(file->Areas().ToVector(), kitchen), 1);
        ASSERT_FALSE(IsAreaNotDeleted(*kitchen));
        const std::string text = Served();
        const nlohmann::json after = nlohmann::json::parse(text);
        EXPECT_EQ(Lines(after), c.lines);
        EXPECT_EQ(text.find("\"Kitchen\""), std::string::npos) << text;
        if (!c.copyLeft) {
            EXPECT_EQ(text.find("Rooftop Unit"), std::string::npos) << text;
        }
        ExpectSavings(after, c.strips * 25 * 3, c.strips * 20);
    }
}

TEST_F(RemovedFromReportTest, ARemovedItemInAStandingAreaLeavesEveryLineCountAndTotal)
{
    struct Case {
        const char* what;
        QString name;
        int count;
        bool withTargets;  // removed as the inventory removes an item row: its targets in the area go too
        std::string shownBefore;
    };
    // The removed copy of the strips was downloaded; the standing one was added after it.
    const std::vector<Case> cases = {
        {"an untouched wall pack", QStringLiteral("Wall Pack"), 2, true, "Wall Pack (Wall Pack) 0/2: Office 2/2"},
        {"a removed copy of the exchanged strips", kStrip, 4, false, "LED (T12 1x4 Strip) 16/20: Kitchen 6/6, Office 14/10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewSiteFile();
        const auto removed = Items(office, c.name, c.count);
        const QString hash = removed->AreaItemHashID();
        const auto shown = Lines(nlohmann::json::parse(Served()));
        EXPECT_EQ(std::ranges::count(shown, c.shownBefore), 1) << testing::PrintToString(shown);
        App().RemoveAreaItem(file, removed);
        if (c.withTargets)
            engine.RemoveOccurencesForHashInAllTransformations(hash, {IdOf(*office)});
        ASSERT_EQ(std::ranges::count(office->AreaItems().ToVector(), removed), 1);
        ASSERT_TRUE(IsAreaItemDeleted(*removed));
        const std::string text = Served();
        const nlohmann::json after = nlohmann::json::parse(text);
        EXPECT_EQ(Lines(after), (std::vector<std::string>{"LED (T12 1x4 Strip) 16/16: Kitchen 6/6, Office 10/10",
                                                         "Rooftop Unit (Rooftop Unit) 0/1: Kitchen 1/1"}));
        EXPECT_EQ(text.find("Wall Pack"), std::string::npos) << text;
        ExpectSavings(after, 16 * 25 * 3, 16 * 20);
    }
}

}
