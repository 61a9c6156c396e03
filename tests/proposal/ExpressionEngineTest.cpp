/*
 * Checks how single expression trees are evaluated, shown as text and read from JSON. A tree is
 * built with short helpers, evaluated against one area and one lamp, and compared by result type
 * and by text, because the same text can belong to a number, a string or a Boolean. Errors are
 * ordinary results here, so a bad operand gives a message and not an exception; only reading
 * malformed or too deeply nested JSON throws. The depth limit is shared by evaluation, display and
 * reading, and its tests take it from the engine.
 */
#include "ProposalFixture.h"

#include "model/json/JsonModel.h"
#include "proposal/ExpressionJson.h"

#include <functional>

using namespace prop;

namespace {

class ExpressionEngineTest : public ProposalTest {
protected:
    void SetUp() override
    {
        ProposalTest::SetUp();
        AddStandardClasses();
        area = TBOBaseObject::Create<TIBF_Area>();
        // The area's name and the lamp's label are the text "10", while width and wattage are the
        // number 10. Equal digits with different types show whether a comparison goes by type or
        // by looks.
        area->SetName(QStringLiteral("10"));
        area->SetWidth(NDouble(10));
        item = Lamp(10, QStringLiteral("10"));
        item->SetB(1, NBool(true));
    }

    // Passes only the area and the item, no file or existing item. The tree is borrowed for the
    // call and stays with the caller.
    TResult Evaluate(const Expression* ex) { return engine.CalculateExpressionLocalData(ex, area.get(), item.get()); }

    TExpressionEngine engine;
    std::shared_ptr<TIBF_Area> area;
    std::shared_ptr<TIBF_AreaItem> item;
};

struct Case {
    const char* name;
    // A factory and not a finished tree, because trees are held by unique_ptr and cannot be copied
    // from a constant table. Each one is built when its case runs.
    std::function<std::unique_ptr<Expression>()> tree;
    TResultDatatype type;
    const char* text;
};

// Shorthands for the table.
auto L(const char* text) { return Lit(QString::fromUtf8(text)); }
auto V(const char* name) { return Var(QString::fromUtf8(name)); }
// Operands left out stay null, which is how the table builds its cases of missing operands.
auto N(const char* op, std::unique_ptr<Operand> a = {}, std::unique_ptr<Operand> b = {}, std::unique_ptr<Operand> c = {})
{
    return Node(QString::fromUtf8(op), std::move(a), std::move(b), std::move(c));
}

}

// A literal has no fixed type and takes the reading the operator needs, while a variable keeps its
// own: the literal "10" equals both Wattage and Label, yet Wattage and Label cannot be compared
// with each other. Two literals are compared as numbers where possible, so "5" equals "5.0", and
// truth words as Booleans, so <> of "true" and "TRUE" is false although <> respects case for other
// texts. For texts == ignores case, so "Abc" and "aBC" satisfy both == and <>.
TEST_F(ExpressionEngineTest, OperatorTable)
{
    // Logical operators need every operand valid: false and a missing operand is an error, not
    // false. Arithmetic follows floating-point rules, so 1/0 gives INF, 0/0 gives NAN and 10^400
    // gives INF, all as numbers and not as errors. Assignment tries Boolean, then number, then
    // text. The ? operator reports only on the chosen branch and passes its error on unchanged,
    // where other operators put their own message in its place. It leaves a literal branch as
    // text, so adding 1 to the chosen "1" fails.
    const Case cases[] = {
        {"and", [] { return N("and", L("true"), L("TRUE")); }, rdtBoolean, "true"},
        {"and false", [] { return N("and", L("true"), L("false")); }, rdtBoolean, "false"},
        {"and of a non-Boolean", [] { return N("and", L("true"), L("yes")); }, rdtError, "Invalid datatype in operator and"},
        {"and with a missing operand", [] { return N("and", L("false")); }, rdtError, "Invalid datatype in operator and"},
        {"or", [] { return N("or", L("false"), V("On")); }, rdtBoolean, "true"},
        {"or error", [] { return N("or", L("1"), L("true")); }, rdtError, "Invalid datatype in operator or"},
        {"not", [] { return N("not", V("On")); }, rdtBoolean, "false"},
        {"not error", [] { return N("not", V("Wattage")); }, rdtError, "Invalid datatype in operator not"},
        {"operators are case-sensitive", [] { return N("AND", L("true"), L("true")); }, rdtError, "Invalid operator AND"},
        {"== numbers", [] { return N("==", L("5"), L("5.0")); }, rdtBoolean, "true"},
        {"== literal number with a number variable", [] { return N("==", L("10"), V("Wattage")); }, rdtBoolean, "true"},
        {"== literal number with a text variable", [] { return N("==", L("10"), V("Label")); }, rdtBoolean, "true"},
        {"== number and text variables", [] { return N("==", V("Wattage"), V("Label")); }, rdtError,
         "Invalid datatype in operator equals"},
        {"== texts ignore case", [] { return N("==", L("Abc"), L("aBC")); }, rdtBoolean, "true"},
        {"<> texts respect case", [] { return N("<>", L("Abc"), L("aBC")); }, rdtBoolean, "true"},
        {"<> equal texts", [] { return N("<>", L("Abc"), L("Abc")); }, rdtBoolean, "false"},
        {"== truth words", [] { return N("==", L("true"), L("TRUE")); }, rdtBoolean, "true"},
        {"<> truth words", [] { return N("<>", L("true"), L("TRUE")); }, rdtBoolean, "false"},
        {"== truth variable with a truth word", [] { return N("==", V("On"), L("TRUE")); }, rdtBoolean, "true"},
        {"== truth tree with a truth word", [] { return N("==", Sub(N("not", V("On"))), L("false")); }, rdtBoolean, "true"},
        {"<> error", [] { return N("<>", V("Wattage"), L("x")); }, rdtError, "Invalid datatype in operator not equal"},
        {">", [] { return N(">", V("Wattage"), L("9.5")); }, rdtBoolean, "true"},
        {"> error", [] { return N(">", V("Label"), L("1")); }, rdtError, "Invalid datatype in operator greater than"},
        {"<", [] { return N("<", L("-1"), L("1e-3")); }, rdtBoolean, "true"},
        {"< error", [] { return N("<", L("a"), L("1")); }, rdtError, "Invalid datatype in operator less than"},
        {">=", [] { return N(">=", L("2"), L("2")); }, rdtBoolean, "true"},
        {">= error", [] { return N(">=", L("true"), L("2")); }, rdtError, "Invalid datatype in operator greater or equal"},
        {"<=", [] { return N("<=", L("3"), L("2")); }, rdtBoolean, "false"},
        {"<= error", [] { return N("<=", L("3")); }, rdtError, "Invalid datatype in operator less or equal"},
        {"+", [] { return N("+", L("0.1"), L("0.2")); }, rdtDouble, "0.3"},
        {"+ with a literal that is no number", [] { return N("+", L("1"), L("one")); }, rdtError,
         "Invalid datatype in operator add"},
        {"-", [] { return N("-", V("Area.Width"), L("2.5")); }, rdtDouble, "7.5"},
        {"- error", [] { return N("-", V("Area.Name"), L("1")); }, rdtError, "Invalid datatype in operator subtract"},
        {"*", [] { return N("*", L("1e10"), L("1e10")); }, rdtDouble, "1E20"},
        {"* error", [] { return N("*", V("nothing"), L("1")); }, rdtError, "Invalid datatype in operator multiply"},
        {"/", [] { return N("/", L("1"), L("8")); }, rdtDouble, "0.125"},
        {"/ by zero", [] { return N("/", L("1"), L("0")); }, rdtDouble, "INF"},
        {"/ negative by zero", [] { return N("/", L("-1"), L("0")); }, rdtDouble, "-INF"},
        {"/ zero by zero", [] { return N("/", L("0"), L("0")); }, rdtDouble, "NAN"},
        {"/ error", [] { return N("/", L("1"), L("")); }, rdtError, "Invalid datatype in operator divide"},
        {"== of NaN with itself", [] { return N("==", Sub(N("/", L("0"), L("0"))), Sub(N("/", L("0"), L("0")))); },
         rdtBoolean, "false"},
        {"<> of NaN with itself", [] { return N("<>", Sub(N("/", L("0"), L("0"))), Sub(N("/", L("0"), L("0")))); },
         rdtBoolean, "true"},
        {"< with NaN", [] { return N("<", Sub(N("/", L("0"), L("0"))), L("1")); }, rdtBoolean, "false"},
        {"sqrt", [] { return N("sqrt", L("16")); }, rdtDouble, "4"},
        {"sqrt of a negative", [] { return N("sqrt", L("-1")); }, rdtDouble, "NAN"},
        {"sqrt error", [] { return N("sqrt", L("x")); }, rdtError, "Invalid datatype in operator sqrt"},
        {"^ integral", [] { return N("^", L("2"), L("10")); }, rdtDouble, "1024"},
        {"^ negative integral", [] { return N("^", L("2"), L("-2")); }, rdtDouble, "0.25"},
        {"^ negative base, odd power", [] { return N("^", L("-2"), L("3")); }, rdtDouble, "-8"},
        {"^ zero exponent", [] { return N("^", L("0"), L("0")); }, rdtDouble, "1"},
        {"^ zero base", [] { return N("^", L("0"), L("2.5")); }, rdtDouble, "0"},
        {"^ zero base, negative exponent", [] { return N("^", L("0"), L("-1")); }, rdtDouble, "INF"},
        {"^ fractional", [] { return N("^", L("2"), L("0.5")); }, rdtDouble, "1.41421356237309"},
        {"^ negative base, fractional exponent", [] { return N("^", L("-8"), L("0.5")); }, rdtDouble, "NAN"},
        {"^ huge integral exponent", [] { return N("^", L("1"), L("2147483647")); }, rdtDouble, "1"},
        {"^ overflow", [] { return N("^", L("10"), L("400")); }, rdtDouble, "INF"},
        {"^ error", [] { return N("^", L("2"), L("x")); }, rdtError, "Invalid datatype in operator Raise to the Power of ^"},
        {"= Boolean first", [] { return N("=", L("TRUE")); }, rdtBoolean, "true"},
        {"= then number", [] { return N("=", L("5")); }, rdtDouble, "5"},
        {"= then text", [] { return N("=", L("five")); }, rdtString, "five"},
        {"= keeps a variable's type", [] { return N("=", V("Label")); }, rdtString, "10"},
        {"= error", [] { return N("=", V("missing")); }, rdtError, "Invalid datatype in operator assign"},
        {"? literal branch is text", [] { return N("?", L("TRUE"), L("1"), L("2")); }, rdtString, "1"},
        {"? false branch", [] { return N("?", L("false"), L("1"), L("2")); }, rdtString, "2"},
        {"? variable branch keeps its type", [] { return N("?", V("On"), V("Wattage"), L("2")); }, rdtDouble, "10"},
        {"? branch result added", [] { return N("+", Sub(N("?", L("true"), L("1"), L("2"))), L("1")); }, rdtError,
         "Invalid datatype in operator add"},
        {"? condition error", [] { return N("?", L("yes"), L("1"), L("2")); }, rdtError, "Invalid datatype in operator ?"},
        {"? passes the branch error on", [] { return N("?", L("true"), V("nope"), L("2")); }, rdtError,
         "Property not found nope"},
        {"? missing branch", [] { return N("?", L("false"), L("1")); }, rdtError, "Operator not assigned"},
        {"? branch of another type", [] { return N("?", L("true"), OperandOf("bogus")); }, rdtError, "Invalid operand type"},
        {"? unassigned nested node", [] { return N("?", L("true"), Sub(nullptr)); }, rdtError, "Unassigned expression"},
        {"? nested invalid operator", [] { return N("?", L("true"), Sub(N("xor"))); }, rdtError, "Invalid operator xor"},
        {"area variable", [] { return N("=", V("Area.Name")); }, rdtString, "10"},
        {"area number", [] { return N("*", V("Area.Width"), L("2")); }, rdtDouble, "20"},
        {"item class identifier", [] { return N("=", V("Internal.ClassIdentifier")); }, rdtString, "Lamp"},
    };
    for (const Case& c : cases) {
        // Held in a variable because Evaluate takes a bare pointer and the tree has to outlive the
        // call.
        const auto tree = c.tree();
        const TResult result = Evaluate(tree.get());
        // The type is checked besides the text, since "10" from Label and "10" from Wattage look
        // the same once printed.
        EXPECT_EQ(result.dataType, c.type) << c.name;
        EXPECT_EQ(TExpressionEngine::ResultToString(result), QString::fromUtf8(c.text)) << c.name;
    }
    // A missing root is an error result as well, even with no other data passed in.
    EXPECT_EQ(TExpressionEngine::ResultToString(engine.CalculateExpression(nullptr, nullptr, nullptr)),
              "Unassigned expression");
}

TEST_F(ExpressionEngineTest, ResultTextUsesTheOneNumberFormat)
{
    // At most 15 significant digits are shown, so a third ends after fifteen threes. The switch to
    // an exponent for small numbers lies between 0.0001, written out, and 0.00005, shown as 5E-5
    // with no padding zero. On the large side 15 digits are still written out while 1e20 becomes
    // 1E20 without a plus sign.
    const struct { double value; const char* text; } numbers[] = {
        {0.00005, "5E-5"}, {0.0001, "0.0001"}, {1e20, "1E20"}, {123456789012345.0, "123456789012345"},
        {1.0 / 3, "0.333333333333333"}, {-2.5, "-2.5"},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(TExpressionEngine::ResultToString(TResult::Double(n.value)), n.text) << n.text;
    // Here a Boolean becomes a word; ResultToValue turns the same false into "0" when the target
    // is a string.
    EXPECT_EQ(TExpressionEngine::ResultToString(TResult::Boolean(false)), "false");
    EXPECT_EQ(TExpressionEngine::ResultToString(TResult::String("x")), "x");
    EXPECT_EQ(TExpressionEngine::ResultToString(TResult::Error("bad")), "bad");
}

TEST_F(ExpressionEngineTest, ALiteralChangedBetweenEvaluationsIsReadAnew)
{
    // The engine reads each literal as a number once; a tree edited in place must not answer with
    // the reading of its former text.
    auto sum = N("+", L("5"), L("1"));
    // A reference into the tree, so each edit below changes the very text the engine has already
    // read.
    QString& literal = sum->_operand1->_literal;
    EXPECT_EQ(TExpressionEngine::ResultToString(Evaluate(sum.get())), "6");
    // Replaces one character and keeps the length, so a check of the length alone would miss the
    // change and still answer 6 instead of 7 + 1 = 8.
    literal[0] = u'7';
    EXPECT_EQ(TExpressionEngine::ResultToString(Evaluate(sum.get())), "8");
    literal.append(u'0');
    EXPECT_EQ(TExpressionEngine::ResultToString(Evaluate(sum.get())), "71");
    // Removes both characters of "70". The former reading must not survive, and empty text must
    // not count as zero, which would give 1.
    literal.chop(2);
    EXPECT_EQ(Evaluate(sum.get()).dataType, rdtError) << "an empty literal is no number";
    literal = QStringLiteral("x");
    EXPECT_EQ(TExpressionEngine::ResultToString(Evaluate(sum.get())), "Invalid datatype in operator add");
}

TEST_F(ExpressionEngineTest, DisplayFormOfConditions)
{
    // No condition at all is shown as one that holds.
    EXPECT_EQ(TExpressionEngine::ExpressionToString(nullptr), "true");
    // The display form is always operand 1, operator, operand 2. Literals are put in quotes and
    // variables are not.
    auto choice = N("?", Sub(N(">", V("Wattage"), L("40"))), L("big"), L("small"));
    EXPECT_EQ(TExpressionEngine::ExpressionToString(choice.get()), "Wattage > \"40\" ? \"big\"")
        << "nested nodes get no brackets and operand 3 is not shown";
    auto broken = N("and", Sub(nullptr), OperandOf("bogus"));
    EXPECT_EQ(TExpressionEngine::ExpressionToString(broken.get()),
              "Invalid expression: null] and [Invalid operand type: bogus]");
    // Operators with one operand are shown in the same two-sided form, so even a valid "not" has a
    // placeholder on its right.
    auto missing = N("not");
    EXPECT_EQ(TExpressionEngine::ExpressionToString(missing.get()), "[Invalid operand : null] not [Invalid operand : null]");
}

TEST_F(ExpressionEngineTest, DeepTreesGiveAnErrorInsteadOfExhaustingTheStack)
{
    // Builds exactly depth nested "not" nodes around the literal "true", so an odd depth gives
    // false and an even one true.
    const auto chain = [](int depth) {
        auto node = N("not", L("true"));
        for (int i = 1; i < depth; ++i)
            node = N("not", Sub(std::move(node)));
        return node;
    };
    const auto allowed = chain(TExpressionEngine::MaxNestingDepth - 1);
    // Expects false because the limit less one is odd. If MaxNestingDepth is ever changed to an
    // odd number, this expected value has to become "true".
    EXPECT_EQ(TExpressionEngine::ResultToString(Evaluate(allowed.get())), "false");
    // Relies on the limit being below 1000; a higher limit needs a longer chain here.
    const auto tooDeep = chain(1000);
    const TResult result = Evaluate(tooDeep.get());
    EXPECT_EQ(result.dataType, rdtError);
    // The chain already has as many nodes as the limit and the outer "not" adds one more. The
    // message about depth does not reach the top, because each enclosing "not" finds an operand
    // that is no Boolean and reports its own error.
    EXPECT_EQ(TExpressionEngine::ResultToString(Evaluate(N("not", Sub(chain(TExpressionEngine::MaxNestingDepth))).get())),
              "Invalid datatype in operator not")
        << "one level beyond the limit";
    // The first operand is printed first, so the marker for the cut-off inner part stands at the
    // very start, followed by the operators around it.
    EXPECT_TRUE(TExpressionEngine::ExpressionToString(tooDeep.get()).startsWith("[Expression nested too deeply] not"));

    // Comparisons resolve each operand in up to three passes; a nested node is evaluated once, so
    // a long chain stays linear instead of costing 2^depth.
    auto comparisons = N("==", L("true"), L("true"));
    // Every step keeps the value true: even steps ask true <> false, odd steps true == true. An
    // engine that evaluated a nested node twice per level would need about 2^60 evaluations and
    // never finish. The finished tree has 61 levels, so the depth limit must not fall below that.
    for (int i = 0; i < 60; ++i)
        comparisons = N(i % 2 ? "==" : "<>", Sub(std::move(comparisons)), L(i % 2 ? "true" : "false"));
    EXPECT_EQ(TExpressionEngine::ResultToString(Evaluate(comparisons.get())), "true");
}

TEST_F(ExpressionEngineTest, ReadsTreesFromJsonUpToTheNestingLimit)
{
    // Each wrapper opens two braces, one for the node and one for its operand, hence the "}}" for
    // each of the depth - 1 wrappers. The innermost node closes itself.
    const auto nested = [](int depth) {
        return QStringLiteral(R"({"_operator":"not","_operand1":{"_type":"expression","_expression":)").repeated(depth - 1)
               + QStringLiteral(R"({"_operator":"not","_operand1":{"_type":"literal","_literal":"true"}})")
               + QStringLiteral("}}").repeated(depth - 1);
    };
    // Three times "not" around "true" gives false, which shows that every level was read.
    const auto tree = expressionjson::ReadExpression(nested(3));
    EXPECT_EQ(TExpressionEngine::ResultToString(Evaluate(tree.get())), "false");
    EXPECT_EQ(TExpressionEngine::ExpressionToString(tree.get()), "\"true\" not [Invalid operand : null] not "
                                                                 "[Invalid operand : null] not [Invalid operand : null]");
    // A tree exactly at the limit must still be readable. The limit counts nested nodes, although
    // each of them takes two levels of braces in the JSON.
    EXPECT_NO_THROW(expressionjson::ReadExpression(nested(TExpressionEngine::MaxNestingDepth)));
    EXPECT_THROW(expressionjson::ReadExpression(nested(5000)), jsonmodel::JsonModelError);
    // Valid JSON is not enough: the root has to be an object.
    EXPECT_THROW(expressionjson::ReadExpression(QStringLiteral("[1]")), jsonmodel::JsonModelError);
    // The escaped quote does not end the text, so the braces after it belong to the text too.
    // Reading also accepts an operator name that does not exist; that becomes an error only when
    // the tree is evaluated.
    EXPECT_NO_THROW(expressionjson::ReadExpression(QStringLiteral(R"({"_operator":"{{{{[[[[\"{{{{"})")))
        << "brackets inside texts do not count";
}
