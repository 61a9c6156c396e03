// What the report page receives of an occupancy sensor's savings: the same whichever measure holds the
// sensor and in whichever order the measures were made, as long as what it controls is proposed.
#include "app/CaseFileFixture.h"
#include "model/ClassMappingHelpers.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "report/RESTServiceModel.h"
#include "report/ReportRESTServer.h"
#include "support/FreePort.h"

#include <QUuid>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

const QString kArea = QStringLiteral("{C0A7801C-0000-0000-0000-000000000001}");

// A file with 4 lamps of 100 W in one area, on 3000 hours a year of which 1000 in peak hours (the
// file's default schedule too), electricity at 0.10 and 0.20 in peak hours; the class "Sensor" is a
// control. The proposals screen's model is published to the report service.
class ControlSavingsServedTest : public CaseFileFixture {
protected:
    void SetUp() override
    {
        auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
        module->SetMappingModule(QStringLiteral("Controls"));
        auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        mapping->SetClassIdentifier(QStringLiteral("Sensor"));
        mapping->SetTargetType(QStringLiteral("IBF_AreaItem"));
        mapping->SetIsControl(true);
        module->ClassMappings().Add(mapping);
        fixture.Objects().Save(module);
        CaseFileFixture::SetUp();
        AreaItemClassMappings().Initialize();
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
        InstallClassMappingDefinitions(nullptr);
        AreaItemClassMappings().Initialize();
    }

    void NewLampFile()
    {
        file = NewFile();
        file->SetDefault_Operating_Schedule(NDouble(3000));
        file->SetDefault_Operating_ScheduleInPeak(NDouble(1000));
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(QStringLiteral("Electricity"));
        utility->SetUnitCost(NDouble(0.10));
        utility->SetUnitCostPeak(NDouble(0.20));
        file->Utilities().Add(utility);
        auto area = NewArea(file);
        area->SetName(QStringLiteral("Office"));
        area->SetCompareID(QUuid(kArea));
        auto lamps = NewItem(area, QStringLiteral("Lamp"), false, NInt(4));
        lamps->SetEnergyConsumptionRateElectricity(NDouble(100));
        lamps->SetOperating_Schedule(NDouble(3000));
        lamps->SetOperating_ScheduleInPeak(NDouble(1000));
        App().UpdateHash(lamps.get(), true, false);
        lampHash = lamps->AreaItemHashID();
        engine.SetFile(file);
    }

    QString NewMeasure()
    {
        Measure library;
        library.id = QStringLiteral("{LIB}");
        return engine.AddMeasure(library, false);
    }
    static QString ItemText(const QString& name, const QString& classIdentifier, double watts)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(classIdentifier);
        item->SetEnergyConsumptionRateElectricity(NDouble(watts));
        return SerializeAreaItemToBase64(item);
    }
    void Target(const QString& transformation, const QString& measure, int count)
    {
        engine.AppendAreaTargetCount(transformation, measure, kArea, count);
        engine.GetOccurence(transformation, measure, kArea)->usedInProposal = true;
    }
    // 4 LEDs of 50 W that replace the lamps or are added beside them; the transformation's id.
    QString Leds(const QString& measure, bool exchange)
    {
        const QString text = ItemText(QStringLiteral("LED"), QStringLiteral("Lighting"), 50);
        const QString t = exchange ? engine.AppendExchangeItem(lampHash, text, measure) : engine.AppendAddItem(text, measure);
        Target(t, measure, 4);
        return t;
    }
    // A removal of the lamps; the transformation's id.
    QString Removal(const QString& measure)
    {
        auto removal = std::make_unique<TransformationV1>();
        removal->id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        removal->operation = QStringLiteral("remove");
        removal->filter = std::make_unique<Filter>();
        removal->filter->filterMode = QStringLiteral("hash");
        removal->filter->filterHash = lampHash;
        removal->actionV1 = std::make_unique<TransformationActionV1>();
        const QString id = removal->id;
        engine.GetMeasure(measure)->transformations.push_back(std::move(removal));
        Target(id, measure, 4);
        return id;
    }
    // A sensor of 1 W added to the measure, saving 30 % (or the given share) of what it controls: the
    // LEDs named by their transformation, or the items of the lamps' hash.
    void Sensor(const QString& measure, const QString& ledTransformation, bool byHash, double percentage = 30)
    {
        const QString t = engine.AppendAddItem(ItemText(QStringLiteral("Occupancy Sensor"), QStringLiteral("Sensor"), 1), measure);
        Target(t, measure, 1);
        auto control = std::make_unique<ControlTarget>();
        control->controlSavingsPercentage = percentage;
        control->areaCompareID = kArea;
        control->filter = std::make_unique<Filter>();
        control->filter->filterMode = byHash ? QStringLiteral("hash") : QStringLiteral("transformation");
        (byHash ? control->filter->filterHash : control->filter->transformationID) = byHash ? lampHash : ledTransformation;
        engine.GetOccurence(t, measure, kArea)->controlTargets.push_back(std::move(control));
    }

    // A proposal of every measure, less those holding a transformation named in leftOut.
    void Propose(const QString& leftOut = QString())
    {
        proposal = engine.AddProposal(QStringLiteral("Lights"), QString());
        engine.EqualizeProposalMeasures(proposal);
        std::erase_if(engine.GetProposal(proposal)->measureIDs, [&](const QString& id) {
            const auto& list = engine.GetMeasure(id)->transformations;
            return std::ranges::any_of(list, [&](const auto& t) { return t->id == leftOut; });
        });
    }

    // What the page reads once the proposal is projected again: the file's control savings, energy
    // reduction and savings per year, then each line's name, count and yearly savings, sorted.
    std::string Served()
    {
        engine.CalculateViewItemDataForProposal(proposal);
        engine.CalculateSavingsAndCost(proposal);
        httplib::Client client("127.0.0.1", server->Router().Options().port);
        client.set_read_timeout(20);
        const std::string key = std::string(kServiceKeyCookie) + "=" + server->Router().Options().serviceKey;
        const auto answer = client.Get("/report/resultProjections", {{"Accept", "*/*"}, {"Cookie", key}});
        if (!answer || answer->status != 200)
            return "no answer";
        const nlohmann::json projections = nlohmann::json::parse(answer->body);
        const auto& f = projections["fileProjection"];
        std::ostringstream text;
        text << "controls " << Electricity(f["energySavingsOfControlsPerYearNonPeak"]) << "/"
             << Electricity(f["energySavingsOfControlsPerYearInPeak"]) << ", reduction "
             << Electricity(f["energyReductionPerYearNonPeak"]) << "/" << Electricity(f["energyReductionPerYearInPeak"])
             << ", savings " << Rounded(f["savingsPerYear"].get<double>());
        std::vector<std::string> lines;
        for (const auto& line : projections["uniqueItemProjections"]) {
            std::ostringstream l;
            l << line["name"].get<std::string>() << " " << line["count"].get<int>();
            for (const auto& e : line["energySavingsAndCostPerYear"])
                if (e["energyType"] == "Electricity")
                    l << " " << Rounded(e["energySavingsPerYear"].get<double>()) << "/"
                      << Rounded(e["energySavingsPerYearInPeak"].get<double>());
            lines.push_back(l.str());
        }
        std::ranges::sort(lines);
        for (const std::string& l : lines)
            text << "; " << l;
        return text.str();
    }
    static double Rounded(double value) { return std::round(value * 1e6) / 1e6 + 0.0; }
    static double Electricity(const nlohmann::json& values)
    {
        for (const auto& pair : values)
            if (pair["energyType"] == "Electricity")
                return Rounded(pair["value"].get<double>());
        return NAN;
    }
    static std::string Figures(const std::string& served) { return served.substr(0, served.find(';')); }

    std::shared_ptr<TIBF_File> file;
    QString lampHash, proposal;
    TMeasuresEngine engine;
    std::shared_ptr<TRESTServiceModel> model;
    std::unique_ptr<TReportRESTServer> server;
};

// The LEDs replace the lamps or are added beside them; the sensor controls them by their
// transformation or by the lamps' hash, in the LEDs' own measure or in a measure of its own made
// after or before theirs. Every figure the page reads is the one of the sensor in the LEDs' own
// measure; that one is 30 % of the LEDs' 400 kWh outside and 200 kWh in peak hours, the file totals
// counting an added control's savings and an added item's consumption with the sign of a reduction.
TEST_F(ControlSavingsServedTest, ASensorSavesTheSameWhicheverMeasureHoldsIt)
{
    enum class Place { ownMeasure, ledMeasureFirst, sensorMeasureFirst };
    const struct {
        bool exchange, byHash;
        const char* ownMeasureFigures;
    } cases[] = {
        {true, false, "controls -120/-60, reduction -522/-261, savings -104.4"},
        {true, true, "controls -120/-60, reduction -522/-261, savings -104.4"},
        {false, false, "controls -120/-60, reduction -282/-141, savings -56.4"},
        // By hash the sensor controls the lamps the LEDs stand beside.
        {false, true, "controls -240/-120, reduction -402/-201, savings -80.4"},
    };
    for (const auto& c : cases) {
        std::string ownMeasure;
        for (const Place place : {Place::ownMeasure, Place::ledMeasureFirst, Place::sensorMeasureFirst}) {
            SCOPED_TRACE(testing::Message() << (c.exchange ? "exchange" : "addition") << (c.byHash ? " by hash" : " by transformation")
                                            << ", place " << int(place));
            NewLampFile();
            QString sensorMeasure;
            if (place == Place::sensorMeasureFirst)
                sensorMeasure = NewMeasure();
            const QString ledMeasure = NewMeasure();
            if (place == Place::ownMeasure)
                sensorMeasure = ledMeasure;
            else if (place == Place::ledMeasureFirst)
                sensorMeasure = NewMeasure();
            Sensor(sensorMeasure, Leds(ledMeasure, c.exchange), c.byHash);
            Propose();
            const std::string served = Served();
            if (place == Place::ownMeasure) {
                ownMeasure = served;
                EXPECT_EQ(Figures(served), c.ownMeasureFigures);
            } else {
                EXPECT_EQ(served, ownMeasure);
            }
        }
    }
}

// Two sensors of 30 % on the same lamps reduce them one after the other (240 and then 168 of their
// 800 kWh outside peak hours), whether one measure holds both or each has its own, made in either order.
TEST_F(ControlSavingsServedTest, SensorsOnOneFixtureReduceItOneAfterTheOtherWhicheverMeasuresHoldThem)
{
    std::vector<std::string> served;
    for (const int measures : {1, 2}) {
        NewLampFile();
        const QString first = NewMeasure();
        const QString second = measures == 1 ? first : NewMeasure();
        Sensor(first, QString(), true);
        Sensor(second, QString(), true);
        Propose();
        served.push_back(Served());
    }
    EXPECT_EQ(Figures(served[0]), "controls -408/-204, reduction -4/-2, savings -0.8");
    EXPECT_EQ(served[1], served[0]);
}

// A sensor whose LEDs are left out of the proposal saves nothing in it, whichever measure was made first.
TEST_F(ControlSavingsServedTest, ASensorWhoseControlledRecommendationIsNotProposedSavesNothing)
{
    for (const bool sensorFirst : {false, true}) {
        SCOPED_TRACE(sensorFirst ? "sensor measure first" : "LED measure first");
        NewLampFile();
        const QString a = NewMeasure();
        const QString b = NewMeasure();
        const QString leds = Leds(sensorFirst ? b : a, true);
        Sensor(sensorFirst ? a : b, leds, false);
        Propose(leds);
        EXPECT_EQ(Served(), "controls 0/0, reduction -2/-1, savings -0.4; Lamp 0; Occupancy Sensor 1 -2/-1");
    }
}

// Removed lamps consume nothing, so a sensor on them saves nothing: by their hash or by the removal,
// whether the removal's measure holds the sensor or another measure made before or after it does.
// What is left is the sensor's own 2 kWh outside and 1 kWh in peak hours.
TEST_F(ControlSavingsServedTest, ASensorOnRemovedLampsSavesNothingInEitherOrder)
{
    enum class Place { ownMeasure, removalMeasureFirst, sensorMeasureFirst };
    for (const bool byHash : {true, false})
        for (const Place place : {Place::ownMeasure, Place::removalMeasureFirst, Place::sensorMeasureFirst}) {
            SCOPED_TRACE(testing::Message() << (byHash ? "by hash" : "by transformation") << ", place " << int(place));
            NewLampFile();
            QString sensorMeasure;
            if (place == Place::sensorMeasureFirst)
                sensorMeasure = NewMeasure();
            const QString removalMeasure = NewMeasure();
            if (place == Place::ownMeasure)
                sensorMeasure = removalMeasure;
            else if (place == Place::removalMeasureFirst)
                sensorMeasure = NewMeasure();
            Sensor(sensorMeasure, Removal(removalMeasure), byHash);
            Propose();
            EXPECT_EQ(Served(), "controls 0/0, reduction -2/-1, savings -0.4; Lamp 4 0/0; Occupancy Sensor 1 -2/-1");
        }
}

// A control's percentage as stored in the file (or as a download brought it) counts held to 0-100:
// below 0 it saves nothing and adds nothing, above 100 it saves all of the lamps' 800/400 kWh. The
// lamps stay as they are, so only the sensor's own use is a reduction.
TEST_F(ControlSavingsServedTest, AStoredControlPercentageCountsHeldToZeroToAHundred)
{
    const struct {
        double stored;
        const char* figures;
    } cases[] = {
        {-30, "controls 0/0, reduction -2/-1, savings -0.4"},
        {0, "controls 0/0, reduction -2/-1, savings -0.4"},
        {50, "controls -400/-200, reduction -2/-1, savings -0.4"},
        {100, "controls -800/-400, reduction -2/-1, savings -0.4"},
        {130, "controls -800/-400, reduction -2/-1, savings -0.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        NewLampFile();
        Sensor(NewMeasure(), QString(), true, c.stored);
        Propose();
        engine.UpdateFile();
        engine.SetFile(file);  // read back from the file's stored text
        EXPECT_EQ(Figures(Served()), c.figures);
    }
}

}
