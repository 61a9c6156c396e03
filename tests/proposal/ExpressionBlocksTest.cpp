/*
 * Checks how the expression engine runs a block of named trees: the text it returns, the item
 * properties it writes and the list of properties it reports as changed. The block tests build
 * trees with small helpers, run them on one lamp in one file and compare all three results. The
 * hook test comes from the other end: blocks are stored as JSON in the lamp's expression slots and
 * picked by the event flag they carry. The engine and the list live for a whole test, so a later
 * run sees what an earlier one left behind.
 */
#include "ProposalFixture.h"

#include "model/json/JsonModel.h"

#include <cmath>

using namespace prop;

namespace {

class ExpressionBlocksTest : public ProposalTest {
protected:
    void SetUp() override
    {
        ProposalTest::SetUp();
        AddStandardClasses();
        // The expected numbers build on this wattage: 40 * 2 gives the stored 80, and 40 + 60
        // gives the sum 100.
        item = Lamp(40, QStringLiteral("LED"));
        file = MakeFile({item});
    }

    // A named tree: "=" of one operand, so its value keeps the literal's Boolean/number/text reading.
    static std::unique_ptr<Expression> Named(const QString& name, std::unique_ptr<Expression> tree)
    {
        // Changes the given tree and hands the same one on, so ownership passes straight through
        // to the block. The name becomes the key in the result text and, when the block stores,
        // also the property to write.
        tree->resultStoragePropertyName = name;
        return tree;
    }
    static std::unique_ptr<Expression> Value(const QString& name, const QString& literal)
    {
        return Named(name, Node(QStringLiteral("="), Lit(literal)));
    }

    // Reads through every pointer, so the list must hold no null entry. Order and repeats are
    // kept, which lets a test check the sequence of writes.
    static QStringList Names(const TModifiedProperties& properties)
    {
        QStringList names;
        for (const auto* property : properties)
            names << property->propertyName;
        return names;
    }

    // Passes no area, so Area variables do not resolve in these tests. The list in written is
    // replaced by each storing run and has to be checked before the next one.
    QString Run(const Expressions& block, const TBOBaseObject* existing = nullptr)
    {
        return engine.CalculateExpressions(block, file.get(), nullptr, item.get(), existing, written);
    }

    // Kept across the runs of a test together with the file variables it has prepared, so the
    // order of runs can change a result.
    TExpressionEngine engine;
    std::shared_ptr<TIBF_AreaItem> item;
    std::shared_ptr<TIBF_File> file;
    TModifiedProperties written;
};

}

TEST_F(ExpressionBlocksTest, ResultTextOfTrees)
{
    Expressions block;
    block._expressions.push_back(Value("a", "1"));
    block._expressions.push_back(Value("b", "true"));
    EXPECT_EQ(Run(block), R"({"a":"1","b":"true"})");
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(item->S100_(2), NString()) << "nothing is stored without isStoreResultInItem";

    // The JSON form is only an object member, the key "r" and its value without outer braces, so
    // it has to be placed inside an object to be read as JSON.
    block.isJSONResult = true;
    block.jsonResultPropertyName = "r";
    EXPECT_EQ(Run(block), R"("r":{"a":"1","b":"true"})");
    EXPECT_EQ(Run(Expressions()), "{}");
}

TEST_F(ExpressionBlocksTest, StoresConvertedValuesAndListsTheProperties)
{
    Expressions block;
    // From here each result is converted to the type of the property it names. The returned text
    // still shows the result before conversion: Count appears as "2.5" although an integer is
    // stored.
    block.isStoreResultInItem = true;
    block._expressions.push_back(Value("Result", "true"));           // nullable string
    block._expressions.push_back(Value("Title", "false"));           // string
    block._expressions.push_back(Value("Count", "2.5"));             // nullable integer, to even
    block._expressions.push_back(Value("Identify", "0"));            // Boolean
    block._expressions.push_back(Named("wattage", Node("*", Var("Wattage"), Lit("2"))));  // found in any case
    block._expressions.push_back(Value("Count", "3.5"));
    block._expressions.push_back(Value("Nope", "1"));
    // Starts as true so that the write of false from the literal "0" can be seen.
    item->SetNeedsIdentification(true);

    EXPECT_EQ(Run(block), R"({"Result":"true","Title":"false","Count":"2.5","Identify":"0","wattage":"80","Count":"3.5","Nope":"1"})");
    // A Boolean stored in a text property becomes "-1" for true and "0" for false, not the words
    // shown in the result text.
    EXPECT_EQ(item->S100_(2), NString("-1"));
    EXPECT_EQ(item->Name(), "0");
    EXPECT_EQ(item->I(1), NInt(4));
    EXPECT_FALSE(item->NeedsIdentification());
    EXPECT_EQ(item->F(1), NDouble(80));
    // Lists the mapped property names, one entry per write in block order. I1 appears twice
    // because Count is written twice, and the last value, 3.5 rounded to 4, stays. Nope has no
    // accessor, so it is traced and left out while the block goes on.
    EXPECT_EQ(Names(written), QStringList({"S100_2", "Name", "I1", "NeedsIdentification", "F1", "I1"}));
    EXPECT_TRUE(traced.contains("No accessor for property Nope in Classmapping Lamp")) << traced.join('\n').toStdString();

    // An item whose class has no mapping gets no writes. The list still holds six entries from the
    // run above, so finding it empty also shows that the call resets it.
    auto stranger = TBOBaseObject::Create<TIBF_AreaItem>();
    stranger->SetClassIdentifier(QStringLiteral("Stranger"));
    engine.CalculateExpressions(block, file.get(), nullptr, stranger.get(), nullptr, written);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(traced.contains("Classmapping for Stranger is invalid"));
}

TEST_F(ExpressionBlocksTest, JsonResultIsStoredWhole)
{
    Expressions block;
    block.isJSONResult = true;
    block.isStoreResultInItem = true;
    block.jsonResultPropertyName = "Code";
    block._expressions.push_back(Value("Count", "7"));
    // A script expression without any script text still adds its key, with an empty value.
    block._scriptExpressions.push_back(std::make_unique<ScriptExpression>());
    block._scriptExpressions.back()->resultStoragePropertyName = "s";
    EXPECT_EQ(Run(block), R"("Code":{"Count":"7","s":""})");
    // With both flags set, jsonResultPropertyName serves twice: as the key in the text and as the
    // property, Code, that receives the whole text including that key.
    EXPECT_EQ(item->S100_(3), NString(R"("Code":{"Count":"7","s":""})"));
    EXPECT_EQ(item->I(1), NInt()) << "the single values are not stored";
    EXPECT_EQ(Names(written), QStringList({"S100_3"}));
}

TEST_F(ExpressionBlocksTest, VariablesOfBlocks)
{
    auto existing = Lamp(60);
    Expressions block;
    block._expressions.push_back(Named("sum", Node("+", Var("Wattage"), Var("Existing.Wattage"))));
    block._expressions.push_back(Named("defined", Node("=", Var("Existing.IsDefined"))));
    block._expressions.push_back(Named("place", Node("=", Var("File.ZIP"))));
    block._expressions.push_back(Named("type", Node("=", Var("File.BuildingType"))));
    block._expressions.push_back(Named("company", Node("=", Var("File.ClientInfo.Company"))));
    block._expressions.push_back(Named("area", Node("=", Var("Area.Name"))));
    // A variable that cannot be resolved does not stop the block; the operator's error text
    // becomes the value of that key. Area.Name fails because Run passes no area, and the company
    // because the basic file data is not imported yet.
    EXPECT_EQ(Run(block, existing.get()),
              R"({"sum":"100","defined":"true","place":"12345","type":"Office",)"
              R"("company":"Invalid datatype in operator assign","area":"Invalid datatype in operator assign"})");
    // Without an existing item Existing.IsDefined is still a proper Boolean, false, while
    // Existing.Wattage is missing and turns the sum into an error.
    EXPECT_EQ(Run(block), R"({"sum":"Invalid datatype in operator add","defined":"false","place":"12345","type":"Office",)"
                          R"("company":"Invalid datatype in operator assign","area":"Invalid datatype in operator assign"})");

    // Importing the file variables after the first block rebuilds them without the two minimal ones.
    block.importBasicFileData = true;
    EXPECT_EQ(Run(block), R"({"sum":"Invalid datatype in operator add","defined":"false",)"
                          R"("place":"Invalid datatype in operator assign","type":"Invalid datatype in operator assign",)"
                          R"("company":"Acme","area":"Invalid datatype in operator assign"})");
}

// The type name decides the conversion. Its case does not matter and a Nullable<System.X> wrapper
// is accepted, but the longer System.Nullable<System.X> and unknown names give an empty value
// instead of an exception.
TEST_F(ExpressionBlocksTest, ResultToValueByDataType)
{
    const auto convert = [](const TResult& r, const char* type) { return TExpressionEngine::ResultToValue(r, type); };
    EXPECT_EQ(convert(TResult::Double(0.00005), "string"), rtti::Value(QStringLiteral("5E-5")));
    EXPECT_EQ(convert(TResult::Boolean(false), "Nullable<System.string>"), rtti::Value(QStringLiteral("0")));
    // An error result keeps its message only as text; for an integer it becomes 0 and for a
    // Boolean false, without an exception.
    EXPECT_EQ(convert(TResult::Error("bad"), "string"), rtti::Value(QStringLiteral("bad")));
    EXPECT_EQ(convert(TResult::Double(-2.5), "Integer"), rtti::Value(qint32(-2)));
    EXPECT_EQ(convert(TResult::String(" 12 "), "Nullable<System.Integer>"), rtti::Value(qint32(12)));
    EXPECT_EQ(convert(TResult::Error("bad"), "integer"), rtti::Value(qint32(0)));
    EXPECT_EQ(convert(TResult::Boolean(true), "Double"), rtti::Value(1.0));
    // This type name is handled as a floating-point number.
    EXPECT_EQ(convert(TResult::String("1.5"), "OperatingSchedule"), rtti::Value(1.5));
    EXPECT_EQ(convert(TResult::Double(0.5), "Boolean"), rtti::Value(true));
    EXPECT_EQ(convert(TResult::String("TRUE"), "Nullable<System.Boolean>"), rtti::Value(true));
    EXPECT_EQ(convert(TResult::String("0"), "boolean"), rtti::Value(false));
    EXPECT_EQ(convert(TResult::Error("bad"), "boolean"), rtti::Value(false));
    EXPECT_EQ(convert(TResult::Double(2.25), "date"), rtti::Value(TDateTime{2.25}));
    EXPECT_EQ(convert(TResult::Boolean(true), "date"), rtti::Value(TDateTime{0}));
    EXPECT_FALSE(convert(TResult::Double(1), "TDateTime").has_value());
    EXPECT_FALSE(convert(TResult::Double(1), "System.Nullable<System.Double>").has_value());
    // Input that cannot be converted throws, unlike an error result: the number text needs a
    // point, not a comma, NaN has no integer value, and 1e12 is beyond the 32-bit limit of
    // 2147483647.
    for (const auto& [result, type] : {std::pair{TResult::String("x"), "integer"}, std::pair{TResult::String("1,5"), "double"},
                                       std::pair{TResult::String("maybe"), "boolean"},
                                       std::pair{TResult::Double(NAN), "integer"},
                                       std::pair{TResult::Double(1e12), "Nullable<System.Integer>"}})
        EXPECT_THROW(convert(result, type), std::invalid_argument) << TExpressionEngine::ResultToString(result).toStdString();
}

TEST_F(ExpressionBlocksTest, HooksRunTheBlocksOfTheirEvent)
{
    const auto blockText = [](const char* flag, const char* name, const char* literal) {
        // The three texts are filled in by one arg call, so a percent sign inside one of them is
        // not taken for another placeholder. The literal is %3 although it stands before the name,
        // %2.
        return QStringLiteral(R"({"isStoreResultInItem":true,"%1":true,"_expressions":[)"
                              R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"%3"},"resultStoragePropertyName":"%2"}]})")
            .arg(QLatin1String(flag), QLatin1String(name), QLatin1String(literal));
    };
    item->SetSExpressions(1, NString("NULL"));
    item->SetSExpressions(2, NString(blockText("evaluateOnAddToArea", "Result", "added")));
    item->SetSExpressions(3, NString(blockText("evaluateOnItemInfoClose", "Label", "closed")));
    item->SetSExpressions(4, NString("{not json"));
    // A failing write ends its block; the writes before it stay.
    item->SetSExpressions(5, NString(QStringLiteral(R"({"isStoreResultInItem":true,"evaluateOnAddToArea":true,"_expressions":[)"
                                                    R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"5"},"resultStoragePropertyName":"Wattage"},)"
                                                    R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"x"},"resultStoragePropertyName":"Count"}]})")));

    // Starts with a null entry that Names would read through, so the hook has to reset the list
    // before adding to it.
    TModifiedProperties modified{nullptr};
    EXPECT_EQ(TExpressionEngine::HandleOnItemAdd(file.get(), nullptr, item.get(), nullptr, modified), QString());
    // Only slot 2 is reported. Slot 5 did write Wattage before "x" failed as an integer, yet that
    // write is missing from the list although the lamp now holds 5.
    EXPECT_EQ(Names(modified), QStringList({"S100_2"}));
    EXPECT_EQ(item->S100_(2), NString("added"));
    EXPECT_EQ(item->S100_(1), NString("LED"));
    EXPECT_EQ(item->F(1), NDouble(5));
    EXPECT_FALSE(traced.filter("NULL").size()) << "a null block is skipped silently";
    EXPECT_TRUE(traced.contains(R"(TExpressionEngine.HandleOnAddAreaItem result: {"Result":"added"})")) << traced.join('\n').toStdString();
    // One exception comes from the malformed slot 4 and one from slot 5. Slots run in order, so
    // the last one is the failed integer; neither reaches the caller.
    EXPECT_EQ(traced.filter("TExpressionEngine.HandleOnAddAreaItem exception").size(), 2);
    EXPECT_TRUE(traced.filter("TExpressionEngine.HandleOnAddAreaItem exception").last().contains("'x' is not a valid integer value"));
    EXPECT_TRUE(traced.filter("in expression: {not json").size());

    // Cleared so that the next checks see only what the following hooks trace.
    traced.clear();
    EXPECT_EQ(TExpressionEngine::HandleOnItemInfoClose(file.get(), nullptr, item.get(), nullptr, modified), QString());
    EXPECT_EQ(Names(modified), QStringList({"S100_1"}));
    EXPECT_EQ(item->S100_(1), NString("closed"));
    EXPECT_TRUE(traced.contains(R"(TExpressionEngine.HandleOnItemInfoClose result: {"Label":"closed"})"));

    // No slot carries the flag for this event, so the list left by the close hook is emptied and
    // nothing is added.
    TExpressionEngine::HandleOnItemInfoPropertyChange(file.get(), nullptr, item.get(), nullptr, modified);
    EXPECT_TRUE(modified.empty());
    TExpressionEngine::HandleOnItemInfoPropertyChange(file.get(), nullptr, nullptr, nullptr, modified);
    EXPECT_TRUE(traced.contains("TExpressionEngine.HandleOnItemInfoPropertyChange missing data"));
}
