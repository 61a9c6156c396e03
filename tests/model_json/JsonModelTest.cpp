// The generic reader and writer: missing, unknown and null keys, errors, numbers, date-times, texts.
#include "model/json/ProposalDTOs.h"
#include "model/json/StageModels.h"
#include "model/json/UMeasureResultDTOs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using jsonmodel::FromJson;
using jsonmodel::JsonModelError;
using jsonmodel::NonFiniteNumbers;
using jsonmodel::ToJson;

// The library judges the text here, not the reader under test, which is more lenient and takes an
// empty text, for one. accept answers true or false without throwing, so a failed expectation can
// still print the text.
bool IsValidJson(const QString& text)
{
    return nlohmann::json::accept(text.toStdString());
}

TEST(JsonModelRead, MaterialTaxPercentageArrivesAsTextOrNumber)
{
    // Each value is spliced in as raw JSON, so the quotes in the table decide between a text and a
    // number. A text that is no number counts as 0, "NAN" included, which common number parsers
    // would turn into a not-a-number value.
    const std::pair<const char*, double> cases[] = {
        {R"("7.5")", 7.5}, {"7.5", 7.5}, {R"("")", 0}, {R"("n/a")", 0}, {R"("NAN")", 0}, {"null", 0}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        const auto cost = FromJson<FundingSourceCost>(QStringLiteral(R"({"materialTaxPercentage":%1})").arg(value));
        EXPECT_EQ(cost->materialTaxPercentage, expected);
        EXPECT_TRUE(ToJson(*cost).contains(QStringLiteral(R"("materialTaxPercentage":)")));
    }
}

TEST(JsonModelRead, EmptyTextGivesAnEmptyModel)
{
    // An empty text is no JSON document, yet it reads as a model with its starting values and is
    // not an error.
    const auto measures = FromJson<TMeasures>("");
    EXPECT_TRUE(measures->items.empty());
    EXPECT_EQ(ToJson(*measures), R"({"items":[]})");
}

TEST(JsonModelRead, UnknownKeysAreIgnoredAndMissingKeysKeepZeroValues)
{
    // The key and the field can differ in name: "unit" fills funit, while a key spelled "funit" is
    // unknown and skipped. Keys are also case-sensitive, so "Quantity":5 leaves quantity at 0.
    const auto material = FromJson<JSONModel_AdditionalMaterial>(
        R"({"extra":{"deep":[1,{"x":null}]},"name":"Lamp","unit":"pcs","Quantity":5,"funit":"ignored"})");
    EXPECT_EQ(material->name, "Lamp");
    EXPECT_EQ(material->funit, "pcs");
    EXPECT_EQ(material->quantity, 0);
    EXPECT_EQ(material->sku, "");

    // Nested objects missing from the text stay null pointers while missing lists are empty, so
    // code that uses a Measure has to check the handlings before following them.
    const auto measure = FromJson<Measure>(R"({"id":"{M1}"})");
    EXPECT_EQ(measure->scopeHandling, nullptr);
    EXPECT_EQ(measure->areaItemClassHandling, nullptr);
    EXPECT_TRUE(measure->transformations.empty());
    EXPECT_EQ(measure->lifeTimeInYears, 0);
    EXPECT_FALSE(measure->isSingleAreaMeasure);
}

TEST(JsonModelRead, NullStandsForTheZeroValue)
{
    // A null is accepted for a text, a number, a flag and a list alike, and is not taken for a
    // value of the wrong kind.
    const auto target = FromJson<AreaTarget>(
        R"({"areaCompareID":null,"count":null,"usedInProposal":null,"controlTargets":null,"newOperatingSchedule":null})");
    EXPECT_EQ(target->areaCompareID, "");
    EXPECT_EQ(target->count, 0);
    EXPECT_TRUE(target->controlTargets.empty());
    // For an enumeration null means iosActive, whereas an unknown name is an error, as the next
    // test shows.
    const auto history = JSONModel_AreaItemHistoryItems::FromString(R"({"stages":null,"itemState":null})");
    EXPECT_EQ(history->itemState, JSONModel_AreaItemObjectState::iosActive);
    EXPECT_TRUE(history->stages.empty());
}

TEST(JsonModelRead, TextsThatAreNoDocumentOfTheModelAreErrors)
{
    // Each reading is wrapped in a function so that it runs, and throws, inside EXPECT_THROW and
    // not while the table is being built.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"not JSON", [] { FromJson<TMeasures>("{\"items\":["); }},
        {"an array, not an object", [] { FromJson<TMeasures>("[]"); }},
        {"a list given as an object", [] { FromJson<TMeasures>(R"({"items":{}})"); }},
        {"a number where a text belongs", [] { FromJson<OverrideEnergyReduction>(R"({"tag":5})"); }},
        {"an unknown value name", [] { JSONModel_AreaHistoryItems::FromString(R"({"itemState":"iosGone"})"); }},
        {"an unknown file type", [] { JSONModel_FileConfigItems::FromString(R"({"stages":[{"fileType":"Other"}]})"); }},
        {"an impossible date", [] { FromJson<JSONModel_TimeRecord>(R"({"date":"2024-02-30T00:00:00.000Z"})"); }},
        {"a date in another form", [] { FromJson<JSONModel_TimeRecord>(R"({"date":"05.03.2024"})"); }},
    };
    for (const auto& [what, read] : cases)
        EXPECT_THROW(read(), JsonModelError) << what;
}

// A model is read straight from its text and through the library's tree only when the straight
// reading gives up: either way it must come out as the tree reads it, error included.
template <class M>
std::string ThroughTree(const QString& text, jsonparse::LeftOutMembers leftOut = {})
{
    // The result is the model written out again, or the error's message behind a prefix. One
    // string comparison thus covers both outcomes, and two readings that fail must fail with the
    // same message.
    try {
        M model;
        jsonmodel::detail::ReadModel(jsonmodel::detail::ParseObject(text, leftOut), model);
        return ToJson(model).toStdString();
    } catch (const JsonModelError& e) {
        return std::string("error: ") + e.what();
    }
}

// The counterpart of ThroughTree: it goes in through the public FromJson, which picks the way of
// reading itself, and gives its outcome in the same form so that the two can be compared directly.
template <class M>
std::string AsRead(const QString& text, jsonparse::LeftOutMembers leftOut = {})
{
    try {
        return ToJson(*FromJson<M>(text, leftOut)).toStdString();
    } catch (const JsonModelError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(JsonModelRead, ReadStraightFromTheTextAsThroughTheTree)
{
    // Several of these texts are malformed or hold odd values on purpose. The table states no
    // expected results, because what counts is that both ways of reading agree, be it on a model
    // or on an error.
    const char* targets[] = {
        R"( { "areaCompareID" : "A\u00e9\ud83d\ude00\n" , "count" : 1e2 , "usedInProposal" : true } )",
        R"({"count":-0,"newOperatingSchedule":-12345678901234567890,"newOperatingScheduleInPeak":18446744073709551615})",
        R"({"count":1,"count":2,"controlTargets":[{"x":1},null],"controlTargets":[]})",
        R"({"count":"one","count":3})",          // the first of a repeated key is of the wrong kind
        R"({"count":3,"count":"one"})",
        // keys out of their declared order: backwards, one skipped and come back to, one repeated later
        R"({"newOperatingScheduleInPeak":2,"isOperatingScheduleChanged":true,"count":3,"areaCompareID":"A"})",
        R"({"areaCompareID":"A","usedInProposal":true,"count":4,"areaCompareID":"B","usedInProposal":false})",
        R"({"usedInProposal":null,"availableIndicator":null,"installationDateTime":null,"controlTargets":null})",
        R"({"unknown":{"deep":[1,{"x":null},"\"",true,false,-1.5e-3]},"count":7})",
        R"({"c\u006funt":5,"c\u00f6unt":6,"\u00e9":{}})",  // keys with escapes and letters beyond ASCII
        R"({"areaCompareID":"\ud83d"})",        // an escaped surrogate out of its pair
        R"({"count":7,})",
        R"({"count":7} x)",
        R"({"count":01})",
        // values of the wrong kind, kept as the library writes them
        R"({"count":"2","usedInProposal":1,"newOperatingSchedule":{ "b" : [1, 2.50], "a" : "3" }})",
        R"({"count":2.5,"newOperatingSchedule":"3","newOperatingScheduleInPeak":[1E2],"isOperatingScheduleChanged":"true"})",
        R"({"count":99999999999999999999,"newOperatingSchedule":99999999999999999999,"newOperatingScheduleInPeak":1e-999})",
    };
    for (const char* text : targets) {
        SCOPED_TRACE(text);
        // A text such as {"count":01} passes when both sides give the same error, so a pass here
        // does not mean that the text was readable.
        EXPECT_EQ(AsRead<AreaTarget>(text), ThroughTree<AreaTarget>(text));
    }
    // A number past a double's range is no number the tree holds: only the straight reading keeps it,
    // also in a text with a byte-order mark or a surrogate out of its pair, which it reads as the
    // library reads it.
    const QString beyond[] = {QStringLiteral(R"({"newOperatingSchedule":1e999,"count":3})"),
                              QChar(0xFEFF) + QStringLiteral(R"({"newOperatingSchedule":1e999,"count":3})"),
                              QStringLiteral(R"({"areaCompareID":"a)") + QChar(0xD83D)
                                  + QStringLiteral(R"(","newOperatingSchedule":1e999,"count":3})")};
    for (const QString& text : beyond) {
        SCOPED_TRACE(text.toStdString());
        // The tree has to fail on 1e999, which proves that the model checked below cannot have
        // come from it.
        EXPECT_NE(ThroughTree<AreaTarget>(text).find("number overflow"), std::string::npos);
        const std::string read = AsRead<AreaTarget>(text);
        // count stands after the huge number in the text, so finding its 3 shows that reading went
        // on past that number. The number itself is written back with its original characters, not
        // as a converted double.
        EXPECT_NE(read.find(R"("count":3,)"), std::string::npos) << read;
        EXPECT_NE(read.find(R"("newOperatingSchedule":1e999,)"), std::string::npos) << read;
    }
    const char* costs[] = {R"({"materialTaxPercentage":" 7.5 "})", R"({"materialTaxPercentage":"n/a"})"};
    for (const char* text : costs) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AsRead<FundingSourceCost>(text), ThroughTree<FundingSourceCost>(text));
    }
    // A full date-time, an empty one and one in a form the reader rejects: the last compares the
    // error messages of both ways.
    const char* records[] = {R"({"date":"2024-03-05T10:11:12.345Z","duration":2})", R"({"date":""})",
                             R"({"date":"05.03.2024"})"};
    for (const char* text : records) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AsRead<JSONModel_TimeRecord>(text), ThroughTree<JSONModel_TimeRecord>(text));
    }
    const char* histories[] = {R"({"itemState":"iosActive","stages":[]})", R"({"itemState":null})",
                               R"({"itemState":"iosGone"})"};
    for (const char* text : histories) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AsRead<JSONModel_AreaHistoryItems>(text), ThroughTree<JSONModel_AreaHistoryItems>(text));
    }
    // A zero-width no-break space is a letter like any other, escaped or not, first or not.
    const QString noBreaks[] = {QStringLiteral(R"({"areaCompareID":"a\ufeffb"})"), QStringLiteral(R"({"areaCompareID":"\ufeffa"})"),
                                QStringView(u"{\"areaCompareID\":\"\uFEFFa\"}").toString(), QStringView(u"{\"areaCompareID\":\"a\uFEFF\"}").toString()};
    for (const QString& text : noBreaks) {
        SCOPED_TRACE(text.toStdString());
        // Exactly one such character must arrive: none would mean that it was dropped as if it
        // were a byte-order mark, two that it was doubled. This holds inside a text value; a mark
        // in front of the whole document is a different case, tried above.
        EXPECT_EQ(FromJson<AreaTarget>(text)->areaCompareID.count(QChar(0xFEFF)), 1);
        EXPECT_EQ(AsRead<AreaTarget>(text), ThroughTree<AreaTarget>(text));
    }
    // The character splits what would otherwise be the number 7.5. Just the agreement of both ways
    // is checked here, not the resulting percentage.
    EXPECT_EQ(AsRead<FundingSourceCost>(QStringLiteral(R"({"materialTaxPercentage":"7\ufeff.5"})")),
              ThroughTree<FundingSourceCost>(QStringLiteral(R"({"materialTaxPercentage":"7\ufeff.5"})")));
    // The document is read twice, with and without its "targets" member. The count inside that
    // member is a text, so both ways must agree when the value is skipped and also when it is
    // reached. The null at the end of items puts an empty element through both ways too.
    static constexpr std::string_view kTargets[] = {"targets"};
    const QString measures = QStringLiteral(
        R"({"items":[{"id":"{M1}","lifeTimeInYears":3,"transformations":[{"id":"T","actionV1":{"targets":[{"count":"x"}]}}]},null]})");
    EXPECT_EQ(AsRead<TMeasures>(measures, kTargets), ThroughTree<TMeasures>(measures, kTargets));
    EXPECT_EQ(AsRead<TMeasures>(measures), ThroughTree<TMeasures>(measures));
}

// An expression's operand holds an expression: a hostile text can nest without end, and every
// model read has one bound on the nesting, beyond which the text is the conversion error.
TEST(JsonModelRead, NestingBeyondTheBoundIsAnErrorAndDeepTreesStillRead)
{
    // Each level opens two objects, the expression and its operand, which is why two braces close
    // it; 200 levels are therefore 400 nested objects. The innermost _expression is null and ends
    // the chain.
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += R"({"_operator":"+","_operand1":{"_type":"expression","_expression":)";
        text += "null";
        for (int i = 0; i < levels; ++i)
            text += "}}";
        return QString::fromStdString(text);
    };
    // This text is well-formed, with 120000 nested objects, so its depth is the sole reason for
    // the error.
    EXPECT_THROW(FromJson<Expression>(nested(60000)), JsonModelError);
    // These brackets are never closed and do not form an object either. The failure must still
    // arrive as a JsonModelError and not as an exhausted stack.
    EXPECT_THROW(FromJson<TMeasures>(QString(100000, u'[')), JsonModelError);

    const auto deep = FromJson<Expression>(nested(200));
    int levels = 0;
    // The chain is followed in a loop and not by recursion. An operand may be missing, so it is
    // tested before its expression is taken; the null innermost expression ends the count at 200.
    for (const Expression* e = deep.get(); e; e = e->_operand1 ? e->_operand1->_expression.get() : nullptr)
        ++levels;
    EXPECT_EQ(levels, 200);
}

TEST(JsonModelWrite, NumbersUseTheSystemNumberFormat)
{
    // 0.1 + 0.2 is 0.30000000000000004 as a double and is written as 0.3, so fewer than 17
    // significant digits are kept. Exponents take a capital E with no plus sign and no padding
    // zeros: 1E20, 1.5E-5.
    const std::pair<double, const char*> cases[] = {
        {0.1 + 0.2, R"({"tag":"","value":0.3})"},
        {1.5e-5, R"({"tag":"","value":1.5E-5})"},
        {1e20, R"({"tag":"","value":1E20})"},
        {-1234.5, R"({"tag":"","value":-1234.5})"},
    };
    for (const auto& [value, expected] : cases) {
        OverrideEnergyReduction reduction;
        reduction.value = value;
        EXPECT_EQ(ToJson(reduction).toStdString(), expected);
        // Rounding while writing can change the last bits, as with 0.3 here, so the value read
        // back is compared with the small tolerance of EXPECT_DOUBLE_EQ and not for exact
        // equality.
        EXPECT_DOUBLE_EQ(FromJson<OverrideEnergyReduction>(expected)->value, value);
    }
}

// One row gives a number, the chosen form and the text that must stand in its place. The same text
// is expected at all three positions in the document.
struct NonFiniteCase {
    double value;
    NonFiniteNumbers form;
    const char* written;
};

// A non-finite number in the middle of an object, last in an object and last in a list.
TEST(JsonModelWrite, NonFiniteNumbersKeepTheDocumentValidWhereverTheyStand)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // As null the sign is lost, and all three values look alike. As a sentinel minus infinity
    // stays negative, while not-a-number shares the positive value with plus infinity.
    const NonFiniteCase cases[] = {
        {nan, NonFiniteNumbers::AsNull, "null"},
        {inf, NonFiniteNumbers::AsNull, "null"},
        {-inf, NonFiniteNumbers::AsNull, "null"},
        {nan, NonFiniteNumbers::AsSentinel, "999999999"},
        {inf, NonFiniteNumbers::AsSentinel, "999999999"},
        {-inf, NonFiniteNumbers::AsSentinel, "-999999999"},
    };
    for (const auto& c : cases) {
        ProposalResultProjectionToFile file;
        file.totalItemCost = std::make_unique<ProposalCostItem>();
        file.totalItemCost->netCost = c.value;
        // netCost is followed by another member and totalCost closes its object, so a comma that
        // is missing or left over around the replaced number would show in one of the two.
        file.totalItemCost->totalCost = c.value;
        auto& pair = file.energyCostSavingsOfControlsPerYearInPeak.emplace_back(
            std::make_unique<ProposalResultProjectionToFileEnergyKeyValuePair>());
        pair->value = c.value;

        const QString text = ToJson(file, c.form);
        const std::string w = c.written;
        EXPECT_TRUE(IsValidJson(text)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdString(
            R"("totalItemCost":{"netCost":)" + w + R"(,"margin":0,"totalCost":)" + w + "}")))
            << text.toStdString();
        // Here the replaced number is followed by the ends of its object, of the list and of the
        // whole document. The check relies on this list being the last member written.
        EXPECT_TRUE(text.endsWith(QString::fromStdString(R"("energyCostSavingsOfControlsPerYearInPeak":[{"energyType":"","value":)" + w + "}]}")))
            << text.toStdString();
    }
}

TEST(JsonModelWrite, TheSentinelReadsBackAsANumber)
{
    ProposalResultProjectionToUniqueItem line;
    line.simplePaybackYears = std::nan("");
    // The way back is not symmetrical: the sentinel is an ordinary number to the reader, so
    // not-a-number returns as 999999999. Code that reads such a document has to know this value if
    // it wants to tell it from a real result.
    const auto read = FromJson<ProposalResultProjectionToUniqueItem>(ToJson(line, NonFiniteNumbers::AsSentinel));
    EXPECT_EQ(read->simplePaybackYears, 999999999);
}

TEST(JsonModelDateTime, WrittenAndReadAsTheClockValueWithoutConversion)
{
    const TDateTime moment = TDateTime::FromQDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)));
    // A default TDateTime stands for 1899-12-30 at midnight, so an unset date is written as that
    // day and not as an empty text. The last row builds its QDateTime in UTC, where 02:30 exists
    // on every day; in a local zone that skips it, Qt could not hold that clock time.
    const std::pair<TDateTime, const char*> written[] = {
        {TDateTime{}, "1899-12-30T00:00:00.000Z"},
        {moment, "2024-03-05T14:30:15.250Z"},
        {TDateTime::FromQDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999))), "2023-12-31T23:59:59.999Z"},
        // A clock value that local time skips when summer time begins in many zones.
        {TDateTime::FromQDateTime(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC)), "2024-03-31T02:30:00.000Z"},
    };
    for (const auto& [value, text] : written) {
        JSONModel_TimeRecord record;
        record.date = value;
        const QString json = ToJson(record);
        // The Z is a fixed ending and does not mean that the value was converted to UTC. The check
        // also relies on date being the last key of the record.
        EXPECT_TRUE(json.endsWith(QStringLiteral("\"date\":\"%1\"}").arg(QLatin1String(text)))) << json.toStdString();
        EXPECT_EQ(FromJson<JSONModel_TimeRecord>(json)->date, value) << text;
    }

    // The same clock value whatever zone designator the text carries; a text without one as well.
    for (const char* text : {"2024-03-05T14:30:15.250+02:00", "2024-03-05T14:30:15.250-0500", "2024-03-05T14:30:15.25"})
        EXPECT_EQ(FromJson<JSONModel_TimeRecord>(QStringLiteral(R"({"date":"%1"})").arg(QLatin1String(text)))->date,
                  moment)
            << text;
    // An empty text is the unset date and not an error, unlike a date in a form that the reader
    // does not know.
    EXPECT_EQ(FromJson<JSONModel_TimeRecord>(R"({"date":""})")->date, TDateTime{});
}

TEST(JsonModelText, EscapesWhatJsonNeedsAndKeepsOtherCharacters)
{
    ProgramReport report;
    report.title = QStringLiteral("Qu\"ote \\ tab\t line\n bell\x01 Grüße €");
    const QString json = ToJson(report);
    EXPECT_TRUE(json.contains(QStringLiteral(R"("title":"Qu\"ote \\ tab\t line\n bell\u0001 Grüße €")")))
        << json.toStdString();
    EXPECT_EQ(FromJson<ProgramReport>(json)->title, report.title);
}

// Letters that need no escape are copied in runs between the escapes: a run may be empty, at either
// end or between two escapes.
TEST(JsonModelText, EscapesAtEitherEndAndSideBySideLeaveTheLettersBetweenThem)
{
    // The last title is split into several literals because a hex escape takes every hex digit
    // after it: "\x1fa" would be one character. Its two backslashes are written as four, and the
    // character 0x7f stays unescaped, since JSON asks for escapes just below 0x20.
    const struct {
        QString title;
        const char* written;
    } cases[] = {
        {QString(), R"("title":"")"},
        {QStringLiteral("plain letters only"), R"("title":"plain letters only")"},
        {QStringLiteral("\"quoted\""), R"("title":"\"quoted\"")"},
        {QStringLiteral("\b\f\n\r\t"), R"("title":"\b\f\n\r\t")"},
        {QStringLiteral("\x1f" "a\\\\b" "\x7f"), "\"title\":\"\\u001fa\\\\\\\\b\x7f\""},
    };
    for (const auto& c : cases) {
        ProgramReport report;
        report.title = c.title;
        const QString json = ToJson(report);
        EXPECT_TRUE(json.contains(QString::fromUtf8(c.written))) << json.toStdString();
        EXPECT_EQ(FromJson<ProgramReport>(json)->title, c.title) << json.toStdString();
    }
}

// Texts are read where they lie, in UTF-16: letters beyond the basic plane and escaped ones arrive
// whole, and a broken surrogate pair (which no letter makes) still reads, as a question mark.
TEST(JsonModelText, LettersOfEveryPlaneAndABrokenPairAreRead)
{
    // The lone surrogate is joined in as a QChar. The question mark replaces that one unit, and
    // the b behind it must survive, giving "a?b".
    const struct {
        const char* name;
        QString json;
        QString title;
    } cases[] = {
        {"beyond the basic plane", QStringLiteral(R"({"title":"Lamp 😀 Ω é"})"), QStringLiteral("Lamp 😀 Ω é")},
        {"escaped pair", QStringLiteral(R"({"title":"\ud83d\ude00"})"), QStringLiteral("😀")},
        {"broken pair", QStringLiteral(R"({"title":"a)") + QChar(0xD83D) + QStringLiteral(R"(b"})"), QStringLiteral("a?b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromJson<ProgramReport>(c.json)->title, c.title);
    }
}

}
