// Condition evaluation of the expression engine against hand-written C++ of the same formulas:
// 400 conditions of about 15 nodes each over 2,000 prepared items (run by scripts/bench).
#include "BenchClassMappings.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "proposal/ExpressionEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Condition i takes shape i % 4, so each of the four shapes gets 100 of the 400 conditions. One
// pass over the items makes 400 * 2,000 = 800,000 evaluations.
constexpr int kConditions = 400;
constexpr int kItems = 2000;
constexpr int kItemsPerArea = 50;

void InstallLampClass()
{
    // Each column here must be the slot the fixture fills for that property: F1 by SetF(1, ...),
    // S100_2 by SetS100_(2, ...), B1 by SetB(1, ...). The names must be those used in the trees
    // and in Keys.
    InstallBenchClasses({"Lamp"}, {{"Wattage", "F1"}, {"Hours", "F2"}, {"Count", "I1"}, {"Label", "S100_1"},
                                   {"Kind", "S100_2"}, {"On", "B1"}});
}

// ---- Trees ----

std::unique_ptr<Operand> L(double value)
{
    // QString::number keeps six significant digits. The constants used here are whole numbers of
    // at most 1000, so their text is exact; a finer constant would be rounded in the tree but not
    // in HandWritten, and the two could disagree.
    auto o = std::make_unique<Operand>();
    o->_type = QStringLiteral("literal");
    o->_literal = QString::number(value);
    return o;
}
std::unique_ptr<Operand> L(const char* text)
{
    // Text gets the same "literal" type as a number, with nothing on the operand to tell them
    // apart. A plain L(0) would not compile, since 0 converts equally well to double and to a null
    // pointer.
    auto o = std::make_unique<Operand>();
    o->_type = QStringLiteral("literal");
    o->_literal = QString::fromLatin1(text);
    return o;
}
std::unique_ptr<Operand> V(const char* name)
{
    auto o = std::make_unique<Operand>();
    o->_type = QStringLiteral("variable");
    o->_variable = QString::fromLatin1(name);
    return o;
}
std::unique_ptr<Expression> N(const char* op, std::unique_ptr<Operand> a, std::unique_ptr<Operand> b = {},
                              std::unique_ptr<Operand> c = {})
{
    // Takes over its operands. Unary operators such as "not" and "sqrt" leave the second and third
    // null; "?" uses all three, as condition, value if true and value if false.
    auto e = std::make_unique<Expression>();
    e->_operator = QString::fromLatin1(op);
    e->_operand1 = std::move(a);
    e->_operand2 = std::move(b);
    e->_operand3 = std::move(c);
    return e;
}
std::unique_ptr<Operand> S(std::unique_ptr<Expression> e)
{
    // Makes an expression usable as an operand, which is how the trees nest.
    auto o = std::make_unique<Operand>();
    o->_type = QStringLiteral("expression");
    o->_expression = std::move(e);
    return o;
}

// The constants of condition i.
struct Constants {
    // The ranges are k1 5 to 41, k2 100 to 499 and k3 1 to 5, so dividing by k1 never divides by
    // zero. As 7 and 400 share no factor, k2 differs for all 400 conditions. For i = 10: k1 = 15,
    // k2 = 100 + 70 = 170, k3 = 1.
    double k1, k2, k3;
    explicit Constants(int i) : k1(5 + i % 37), k2(100 + (i * 7) % 400), k3(1 + i % 5) {}
};

// Four shapes of condition, 13 to 18 nodes each.
std::unique_ptr<Expression> Condition(int i)
{
    // HandWritten derives its constants from the same constructor, so a change to the ranges
    // reaches both sides. A change to a formula has to be made in both switches.
    const Constants k(i);
    switch (i % 4) {
    case 0:  // (Wattage * Count > k2 and Label == "LED") or (not On and Hours / k1 <= k3 * 100)
        return N("or", S(N("and", S(N(">", S(N("*", V("Wattage"), V("Count"))), L(k.k2))), S(N("==", V("Label"), L("LED"))))),
                 S(N("and", S(N("not", V("On"))), S(N("<=", S(N("/", V("Hours"), L(k.k1))), L(k.k3 * 100))))));
    // For i = 1 the constants are 6, 107 and 2. Item 78 has Wattage 88, Hours 1514, Kind
    // "Interior" and Count 1: (88 + 6) * 1514 / 1000 = 142.3 >= 107 and 1 < 2, so it is satisfied.
    case 1:  // (Wattage + k1) * Hours / 1000 >= k2 and Kind <> "Exterior" and Count < k3
        return N("and", S(N("and", S(N(">=", S(N("/", S(N("*", S(N("+", V("Wattage"), L(k.k1))), V("Hours"))), L(1000))), L(k.k2))),
                            S(N("<>", V("Kind"), L("Exterior"))))),
                 S(N("<", V("Count"), L(k.k3))));
    case 2:  // (On ? Wattage * k1 : Hours - k2) > k3 or Label == "CFL"
        return N("or", S(N(">", S(N("?", V("On"), S(N("*", V("Wattage"), L(k.k1))), S(N("-", V("Hours"), L(k.k2))))), L(k.k3))),
                 S(N("==", V("Label"), L("CFL"))));
    // For i = 3, k2 is 121 and k3 is 4. Item 3 has Wattage 13, Hours 539 and Count 4: sqrt(169 +
    // 539) = 26.6 passes, but the equal count makes the whole condition false.
    default:  // sqrt(Wattage ^ 2 + Hours) < k2 and not (Count == k3)
        return N("and", S(N("<", S(N("sqrt", S(N("+", S(N("^", V("Wattage"), L(2))), V("Hours"))))), L(k.k2))),
                 S(N("not", S(N("==", V("Count"), L(k.k3))))));
    }
}

// The same formulas written by hand over the same kind of variable dictionary.
struct Keys {
    QString wattage = QStringLiteral("Wattage"), hours = QStringLiteral("Hours"), count = QStringLiteral("Count"),
            label = QStringLiteral("Label"), kind = QStringLiteral("Kind"), on = QStringLiteral("On");
};

bool HandWritten(int i, const TVariableDictionary& v, const Keys& keys)
{
    const Constants k(i);
    // A missing key or a value of another type becomes NaN, which fails every comparison. Under a
    // negation, as with Count in the last shape, that failure turns into true.
    const auto number = [&](const QString& key) {
        const auto found = v.constFind(key);
        return found != v.cend() && found->dataType == rdtDouble ? found->valueDouble : NAN;
    };
    const auto text = [&](const QString& key) {
        const auto found = v.constFind(key);
        return found != v.cend() && found->dataType == rdtString ? found->valueString : QString();
    };
    // A missing flag reads as false, so "not On" would then hold.
    const auto flag = [&](const QString& key) {
        const auto found = v.constFind(key);
        return found != v.cend() && found->dataType == rdtBoolean && found->valueBoolean;
    };
    switch (i % 4) {
    case 0:
        // Label ignores case, so both "LED" and "led" among the fixture's labels match.
        return (number(keys.wattage) * number(keys.count) > k.k2
                && text(keys.label).compare(QLatin1String("LED"), Qt::CaseInsensitive) == 0)
               || (!flag(keys.on) && number(keys.hours) / k.k1 <= k.k3 * 100);
    case 1:
        // Kind is compared with case, unlike Label; the fixture spells "Exterior" just this way.
        return (number(keys.wattage) + k.k1) * number(keys.hours) / 1000 >= k.k2 && text(keys.kind) != QLatin1String("Exterior")
               && number(keys.count) < k.k3;
    case 2:
        return (flag(keys.on) ? number(keys.wattage) * k.k1 : number(keys.hours) - k.k2) > k.k3
               || text(keys.label).compare(QLatin1String("CFL"), Qt::CaseInsensitive) == 0;
    default:
        return std::sqrt(std::pow(number(keys.wattage), 2) + number(keys.hours)) < k.k2 && !(number(keys.count) == k.k3);
    }
}

struct Fixture {
    std::shared_ptr<TIBF_File> file = TBOBaseObject::Create<TIBF_File>();
    std::vector<std::pair<std::shared_ptr<TIBF_Area>, std::shared_ptr<TIBF_AreaItem>>> items;
    std::vector<std::unique_ptr<Expression>> conditions;
    std::vector<TVariableDictionary> dictionaries;

    Fixture()
    {
        // Registration and mapping happen here because BENCHMARK_MAIN supplies main and leaves no
        // place for set-up there.
        RegisterModelClasses();
        InstallLampClass();
        const char* labels[] = {"LED", "cfl", "Halogen", "led"};
        const char* kinds[] = {"Interior", "Exterior", "Garage"};
        std::shared_ptr<TIBF_Area> area;
        for (int n = 0; n < kItems; ++n) {
            if (n % kItemsPerArea == 0) {
                // Item 0 already opens an area, so the pointer is set before its first use; 2,000
                // items make 40 areas.
                area = TBOBaseObject::Create<TIBF_Area>();
                area->SetID(QUuid::createUuid());
                file->Areas().Add(area);
            }
            auto item = TBOBaseObject::Create<TIBF_AreaItem>();
            item->SetID(QUuid::createUuid());
            item->SetClassIdentifier(QStringLiteral("Lamp"));
            // The values written to the item here are repeated in the dictionary below, and both
            // must change together. Item 100 gets Wattage 10 + 10 = 20 and Hours 500 + 1300 = 1800
            // on both sides.
            item->SetF(1, NDouble(10 + n % 90));
            item->SetF(2, NDouble(500 + (n * 13) % 4000));
            item->SetI(1, NInt(1 + n % 6));
            item->SetS100_(1, NString(QString::fromLatin1(labels[n % 4])));
            item->SetS100_(2, NString(QString::fromLatin1(kinds[n % 3])));
            item->SetB(1, NBool(n % 2 == 0));
            area->AreaItems().Add(item);
            // CalculateExpression takes the area along with the item, so the two are kept as a
            // pair.
            items.emplace_back(area, item);
            TVariableDictionary d;
            d.insert(QStringLiteral("Wattage"), TResult::Double(10 + n % 90));
            d.insert(QStringLiteral("Hours"), TResult::Double(500 + (n * 13) % 4000));
            // Count is an integer on the item but a double here, because HandWritten's number
            // lookup accepts doubles only.
            d.insert(QStringLiteral("Count"), TResult::Double(1 + n % 6));
            d.insert(QStringLiteral("Label"), TResult::String(QString::fromLatin1(labels[n % 4])));
            d.insert(QStringLiteral("Kind"), TResult::String(QString::fromLatin1(kinds[n % 3])));
            d.insert(QStringLiteral("On"), TResult::Boolean(n % 2 == 0));
            d.insert(QStringLiteral("Internal.ClassIdentifier"), TResult::String(QStringLiteral("Lamp")));
            // Dictionary n belongs to items[n]; the agreement check relies on the shared index.
            dictionaries.push_back(std::move(d));
        }
        for (int i = 0; i < kConditions; ++i)
            conditions.push_back(Condition(i));
    }
};

Fixture& Data()
{
    // Built on the first call and shared by both benchmarks, so either can run alone. Both call it
    // before their timed loop, which keeps the building out of the times.
    static Fixture fixture;
    return fixture;
}

void BM_EngineConditions(benchmark::State& state)
{
    Fixture& data = Data();
    TExpressionEngine engine;
    // Runs once, ahead of the timed loop, so its cost is not part of the result.
    engine.SetupCompleteData(data.file.get());
    // The engine and the hand-written code must agree before their times mean anything.
    for (int n = 0; n < kItems; n += 97)
        for (int i = 0; i < kConditions; ++i) {
            // Steps of 97 pick 21 items, 0 to 1940, which between them cover all labels, kinds,
            // counts and both flag values.
            const TResult r = engine.CalculateExpression(data.conditions[i].get(), data.items[n].first.get(),
                                                         data.items[n].second.get());
            const bool satisfied = r.dataType == rdtBoolean && r.valueBoolean;
            // After this error the timed loop below runs no iterations, so no time is reported for
            // an engine that disagrees.
            if (satisfied != HandWritten(i, data.dictionaries[n], Keys()))
                state.SkipWithError("engine and hand-written evaluation disagree");
        }
    long satisfied = 0;
    for (auto _ : state)
        for (const auto& [area, item] : data.items)
            for (const auto& condition : data.conditions) {
                const TResult r = engine.CalculateExpression(condition.get(), area.get(), item.get());
                // A result that is not a boolean counts as not satisfied, as in the check above.
                satisfied += r.dataType == rdtBoolean && r.valueBoolean;
            }
    // Uses the sum, so that the compiler cannot drop the evaluations as dead code.
    benchmark::DoNotOptimize(satisfied);
    // The value is per iteration; the library multiplies it by the iterations and divides by the
    // time. An iteration of 100 ms shows as 8 million evaluations a second.
    state.counters["evaluations/s"] = benchmark::Counter(double(kItems) * kConditions, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EngineConditions)->Unit(benchmark::kMillisecond);

void BM_HandWrittenConditions(benchmark::State& state)
{
    Fixture& data = Data();
    // Made once outside the loop, so building the key strings is not timed.
    const Keys keys;
    long satisfied = 0;
    for (auto _ : state)
        for (const auto& dictionary : data.dictionaries)
            for (int i = 0; i < kConditions; ++i)
                satisfied += HandWritten(i, dictionary, keys);
    benchmark::DoNotOptimize(satisfied);
    // The same counter as the engine's, so the two rates compare directly.
    state.counters["evaluations/s"] = benchmark::Counter(double(kItems) * kConditions, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HandWrittenConditions)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
