/*
 * Checks which variables the expression engine offers a formula and what value each one yields,
 * and how its table lookups find their rows. A test builds entities, hands them to the engine
 * through a setup call or directly with the evaluation, then compares the result's text, so values
 * and error messages are checked the same way. CalculateExpression reads what an earlier setup
 * call prepared, while CalculateExpressionLocalData builds area and item variables from the
 * objects passed in. Lookup tables come from SetupFileData in both cases, so it has to run again
 * after the tables change.
 */
#include "ProposalFixture.h"

#include "app/FOApplication.h"

using namespace prop;

namespace {

// An area whose class adds properties with attribute orders that the area entity does not use.
class AttributedArea : public TIBF_Area {
    // The three properties carry the same two deciding attributes in different orders, so the area
    // test can tell whether position matters. Their values stay unset, because the test only asks
    // whether a variable exists.
    QIRA_CLASS(AttributedArea)
    QIRA_PROPERTY(QString, Hidden)
    QIRA_PROPERTY(QString, Shown)
    QIRA_PROPERTY(QString, HiddenLater)
};

// The first deciding attribute wins: a hide attribute or Detail(true), whichever is listed
// earlier. Detail(false) decides nothing, so Shown passes it, meets Detail(true) and becomes a
// variable, while HiddenLater passes it, meets the hide attribute and does not.
const rtti::ClassInfo& AttributedArea::StaticClassInfo()
{
    using C = AttributedArea;
    const auto hide = attr::Make<MobileHideAttribute>();
    // Built once, on the first call, and kept for the rest of the program, so the returned
    // reference stays valid. Naming the base class's info keeps inherited properties such as
    // Area.Name visible through this class.
    static const rtti::ClassDeclaration info(
        rtti::ClassBuilder<C>(QStringLiteral("AttributedArea"), &TIBF_Area::StaticClassInfo())
            .Property(QStringLiteral("Hidden"), &C::FHidden, &C::SetHidden).Attributes({hide, attr::Detail(true)})
            .Property(QStringLiteral("Shown"), &C::FShown, &C::SetShown).Attributes({attr::Detail(false), attr::Detail(true), hide})
            .Property(QStringLiteral("HiddenLater"), &C::FHiddenLater, &C::SetHiddenLater)
            .Attributes({attr::Detail(false), hide, attr::Detail(true)})
            .Build());
    return info;
}

// Each test gets its own engine with nothing prepared, because the framework constructs a new
// fixture object per test. A test that needs prepared variables or tables must therefore call the
// setup itself.
class ExpressionVariablesTest : public ProposalTest {
protected:
    void SetUp() override
    {
        ProposalTest::SetUp();
        AddStandardClasses();
    }

    // An error result turns into its message here, which lets a test expect "Property not found
    // Wattage" just as it expects "10".
    QString Text(const TResult& r) { return TExpressionEngine::ResultToString(r); }
    // Reads one variable by wrapping it in a conditional whose condition is the literal true, so
    // the result is the variable's own value and type. It goes through CalculateExpression and
    // thus sees prepared data only; without an area or item, just the file variables can be found.
    QString Value(const QString& variable, const rtti::Object* area = nullptr, const rtti::Object* item = nullptr)
    {
        const auto tree = Node(QStringLiteral("?"), Lit(QStringLiteral("true")), Var(variable));
        return Text(engine.CalculateExpression(tree.get(), area, item));
    }

    TExpressionEngine engine;
};

}

TEST_F(ExpressionVariablesTest, FileVariablesComeFromTheMappingsOfFileClientAndBuilding)
{
    auto file = MakeFile();
    auto utility = TBOBaseObject::Create<TIBF_Utility>();
    utility->SetFuelType(QStringLiteral("Gas"));
    utility->SetCost(NDouble(3));
    // The utility must be in the file before SetupFileData runs, otherwise its missing from the
    // names below would prove nothing.
    file->Utilities().Add(utility);
    engine.SetupFileData(file.get());

    EXPECT_EQ(Value("File.ClientInfo.Company"), "Acme");
    EXPECT_EQ(Value("File.ClientInfo.Size"), "7.5");
    EXPECT_EQ(Value("File.BuildingInfo.Kind"), "Office");
    QStringList names = engine.VariableNames();
    // Sorting keeps the comparison independent of the order in which the engine gathers the names.
    names.sort();
    EXPECT_EQ(names, QStringList({"File.BuildingInfo.Kind", "File.ClientInfo.Company", "File.ClientInfo.Size"}))
        << "the file and its utilities have no class mapping, so they add nothing";
}

// Area variables follow from the attributes of the class's properties, not from a configured
// mapping. The test covers a computed property, an unset one, an excluded one and the attribute
// orders of AttributedArea.
TEST_F(ExpressionVariablesTest, AreaVariablesAreTheDetailViewProperties)
{
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->SetName(QStringLiteral("Hall"));
    area->SetWidth(NDouble(10));
    area->SetDepth(NDouble(12.5));
    area->SetAreaStatus(QStringLiteral("open"));
    // SquareFeet is 10 * 12.5 = 125, and AreaCount, which was not set, adds 0. An error for either
    // operand would spoil the sum.
    const auto tree = Node(QStringLiteral("+"), Var(QStringLiteral("Area.SquareFeet")), Var(QStringLiteral("Area.AreaCount")));
    EXPECT_EQ(Text(engine.CalculateExpressionLocalData(tree.get(), area.get(), nullptr)), "125")
        << "a computed property is a variable and an empty count is 0";

    // The status really is "open", so a visible variable would make this comparison true. Since it
    // is missing, the operator receives an error as its left operand and answers with its own
    // datatype message.
    const auto names = Node(QStringLiteral("=="), Var(QStringLiteral("Area.AreaStatus")), Lit(QStringLiteral("open")));
    EXPECT_EQ(Text(engine.CalculateExpressionLocalData(names.get(), area.get(), nullptr)),
              "Invalid datatype in operator equals") << "AreaStatus is excluded";

    auto attributed = std::make_shared<AttributedArea>();
    for (const char* name : {"Area.Shown", "Area.Hidden", "Area.HiddenLater", "Area.AreaType", "Area.Height",
                             "Area.ExistingWatts", "Area.Default_Operating_Schedule", "Area.Description",
                             "Area.Location", "Area.Depth", "Area.Name", "Area.Tags", "Area.CompareID"}) {
        const auto tree = Node(QStringLiteral("?"), Lit(QStringLiteral("true")), Var(QString::fromUtf8(name)));
        const TResult result = engine.CalculateExpressionLocalData(tree.get(), attributed.get(), nullptr);
        // QByteArray makes these comparisons by content; comparing two const char pointers with !=
        // would compare addresses.
        const bool expected = QByteArray(name) != "Area.Hidden" && QByteArray(name) != "Area.HiddenLater"
                              && QByteArray(name) != "Area.Tags" && QByteArray(name) != "Area.CompareID";
        // Only the presence of the variable is tested. An unset property such as Area.Height still
        // gives a result that is not an error.
        EXPECT_EQ(result.dataType != rdtError, expected) << name;
    }
}

// Item variables go by the names in the mapping of the item's class, and each has a type of its
// own. An item whose class has no mapping gets no variables at all.
TEST_F(ExpressionVariablesTest, ItemVariablesByMappedNameAndType)
{
    auto item = Lamp(40, QStringLiteral("LED"));
    item->SetName(QStringLiteral("Lamp 1"));
    item->SetNeedsIdentification(true);
    // The ID has to be in place before the setup call, since prepared variables are found again by
    // the entity's ID.
    item->SetID(QUuid::createUuid());
    engine.SetupSpecificBOItemData(nullptr, item.get(), nullptr);
    // Count and On are not set by this test and still come back as 0 and false in their own types.
    // Installed has no variable, so its type is the error type and its text is the message.
    const struct { const char* name; TResultDatatype type; const char* text; } expected[] = {
        {"Wattage", rdtDouble, "40"},      {"Label", rdtString, "LED"},     {"On", rdtBoolean, "false"},
        {"Count", rdtDouble, "0"},         {"Title", rdtString, "Lamp 1"},  {"Identify", rdtBoolean, "true"},
        {"Result", rdtString, ""},         {"Internal.ClassIdentifier", rdtString, "Lamp"},
        {"Installed", rdtError, "Property not found Installed"},
    };
    for (const auto& e : expected) {
        const auto tree = Node(QStringLiteral("?"), Lit(QStringLiteral("true")), Var(QString::fromUtf8(e.name)));
        const TResult result = engine.CalculateExpression(tree.get(), nullptr, item.get());
        // The type is checked apart from the text, because the text "40" alone would not tell a
        // number from a string.
        EXPECT_EQ(result.dataType, e.type) << e.name;
        EXPECT_EQ(Text(result), e.text) << e.name;
    }

    auto unknown = TBOBaseObject::Create<TIBF_AreaItem>();
    unknown->SetClassIdentifier(QStringLiteral("Nope"));
    // With a single operand, "=" hands the variable's value through. Even the class identifier
    // fails here, although the item holds one, because variables are built only when a mapping for
    // the class is found.
    const auto tree = Node(QStringLiteral("="), Var(QStringLiteral("Internal.ClassIdentifier")));
    EXPECT_EQ(engine.CalculateExpressionLocalData(tree.get(), nullptr, unknown.get()).dataType, rdtError);
    EXPECT_TRUE(traced.contains("Expression Engine: invalid class mapping for Nope")) << traced.join('\n').toStdString();
}

TEST_F(ExpressionVariablesTest, DuplicateNamesShowAMessageAndKeepTheFirstValue)
{
    // Power is mapped to F1 and again to F2. With F1 = 1 and F2 = 2 the expected 1 shows that the
    // second mapping does not overwrite the first.
    AddClass(QStringLiteral("Twin"), NString(), {{"Power", "F1", ""}, {"Power", "F2", ""}, {"Other", "F3", ""}});
    Initialize();
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetClassIdentifier(QStringLiteral("Twin"));
    item->SetF(1, NDouble(1));
    item->SetF(2, NDouble(2));
    const auto tree = Node(QStringLiteral("="), Var(QStringLiteral("Power")));
    EXPECT_EQ(Text(engine.CalculateExpressionLocalData(tree.get(), nullptr, item.get())), "1");
    EXPECT_EQ(messages.shown, QStringList({"Duplicates not allowed for property Power in Twin"}));
}

// Follows the prepared dictionaries through their life: filled for a whole file, dropped by a
// local evaluation, then filled again for one item and one area.
TEST_F(ExpressionVariablesTest, PreparedDictionariesByEntityId)
{
    auto first = Lamp(10);
    auto second = Lamp(20);
    auto file = MakeFile({first, second});
    const auto area = file->Areas().At(0);
    engine.SetupCompleteData(file.get());

    EXPECT_EQ(Value("Wattage", area.get(), first.get()), "10");
    EXPECT_EQ(Value("Wattage", area.get(), second.get()), "20");
    EXPECT_EQ(Value("Area.Name", area.get(), second.get()), "Hall");
    EXPECT_EQ(Value("File.ClientInfo.Company", nullptr, nullptr), "Acme");
    EXPECT_EQ(Value("Wattage"), "Property not found Wattage") << "without an item no item variables";
    // The file stands in for the area here. It is a valid object, but no area variables were
    // prepared under it, so the lookup fails with a message.
    EXPECT_EQ(Value("Area.Name", file.get(), nullptr), "Property not found Area.Name")
        << "an object without prepared variables gives none";

    const auto tree = Node(QStringLiteral("="), Var(QStringLiteral("Wattage")));
    // This lamp belongs to no file and was never prepared; the local evaluation builds its
    // variables from the object itself.
    auto third = Lamp(30);
    EXPECT_EQ(Text(engine.CalculateExpressionLocalData(tree.get(), nullptr, third.get())), "30");
    EXPECT_EQ(Value("Wattage", area.get(), first.get()), "Property not found Wattage")
        << "a local evaluation drops the prepared dictionaries";

    // Prepares the second lamp and the area alone. The first lamp's variables stay unknown, yet
    // the area's can still be read when the first lamp is passed along.
    engine.SetupSpecificBOItemData(file.get(), second.get(), area.get());
    EXPECT_EQ(Value("Wattage", area.get(), second.get()), "20");
    EXPECT_EQ(Value("Wattage", area.get(), first.get()), "Property not found Wattage");
    EXPECT_EQ(Value("Area.Width", area.get(), first.get()), "10");
}

// Guards against a variable's position, remembered in the tree from one item, being applied to an
// item whose class lists its variables differently.
TEST_F(ExpressionVariablesTest, OneTreeOverItemsWhoseVariablesAreBuiltInAnotherOrder)
{
    AddClass(QStringLiteral("Fixture"), NString(), {{"Label", "S100_1", ""}, {"On", "B1", ""}, {"Wattage", "F1", ""}});
    AddClass(QStringLiteral("Sign"), NString(), {{"Label", "S100_1", ""}});
    Initialize();
    // The lamp is filled as usual and only then given another class, so the same fields are read
    // through that class's mapping. For Fixture, Wattage is third in the list and still comes from
    // F1.
    const auto ofClass = [](const char* identifier, double wattage) {
        auto item = Lamp(wattage, QStringLiteral("x"));
        item->SetClassIdentifier(QString::fromLatin1(identifier));
        return item;
    };
    const std::vector<std::shared_ptr<TIBF_AreaItem>> items{ofClass("Lamp", 10), ofClass("Fixture", 20),
                                                            ofClass("Sign", 30), ofClass("Lamp", 40)};
    auto file = MakeFile(items);
    const auto area = file->Areas().At(0);
    engine.SetupCompleteData(file.get());

    // One tree, so each item's variable is found where the previous item's was, or not at all.
    const auto tree = Node(QStringLiteral("?"), Lit(QStringLiteral("true")), Var(QStringLiteral("Wattage")));
    // The indexes jump between classes on purpose: Lamp, Fixture, back to Lamp, then Sign, which
    // has no Wattage although its F1 holds 30, and on to Lamp and Fixture again. A stale position
    // would give a wrong value or a missing error.
    const std::pair<size_t, const char*> expected[] = {
        {0, "10"}, {1, "20"}, {0, "10"}, {2, "Property not found Wattage"}, {3, "40"}, {1, "20"}};
    for (const auto& [index, text] : expected)
        EXPECT_EQ(Text(engine.CalculateExpression(tree.get(), area.get(), items[index].get())), text) << index;
}

// tl1 finds a row by one key and tl2 by a primary and a secondary key. Both ignore case in table
// names and keys, and report a missing table, a missing row and a table name that is not a string
// with separate messages.
TEST_F(ExpressionVariablesTest, TableLookups)
{
    auto item = Lamp(10, QStringLiteral("Zone A"));
    auto file = MakeFile({item});
    const auto tl1 = [](const char* table, std::unique_ptr<Operand> key) {
        return Node(QStringLiteral("tl1"), Lit(QString::fromUtf8(table)), std::move(key));
    };
    // The item's variables are rebuilt on each call, while the tables remain those selected by the
    // last SetupFileData.
    const auto evaluate = [&](const std::unique_ptr<Expression>& tree) {
        return Text(engine.CalculateExpressionLocalData(tree.get(), nullptr, item.get()));
    };
    EXPECT_EQ(evaluate(tl1("rates", Lit("x"))), "TL1: Lookup tables not loaded. SetupFileData needs to be included.");
    EXPECT_EQ(evaluate(Node("tl2", Lit("rates"), Lit("x"), Lit("y"))),
              "TLDual: Lookup tables not loaded. SetupFileData needs to be included.");

    SetLookupTables(QStringLiteral(R"({"simpleTables":[{"name":"Rates","items":[{"key":"10","value":"ten"},{"key":"LED","value":"bright"}]}],)"
                                   R"("dualTables":[{"name":"Seasons","items":[{"keyPrimary":"Zone A","keySecondary":"Summer","value":"0.12"}]}]})"));
    // New tables take effect only through this call; the engine does not fetch them during a
    // lookup.
    engine.SetupFileData(file.get());
    EXPECT_EQ(evaluate(tl1("RATES", Var("Wattage"))), "ten") << "table name and number key lower-cased";
    EXPECT_EQ(evaluate(tl1("Rates", Lit("LED"))), "bright");
    // The message repeats the table name as written, whereas a missing row is reported with the
    // lower-cased key, as in "halogen" below.
    EXPECT_EQ(evaluate(tl1("Prices", Lit("LED"))), "TL1: Lookup tables not found: Prices");
    EXPECT_EQ(evaluate(tl1("rates", Lit("Halogen"))), "TL1: Lookup value not found: halogen");
    EXPECT_EQ(evaluate(Node("tl1", Var("Wattage"), Lit("LED"))), "TL1: operand1 must be a string");
    EXPECT_EQ(evaluate(Node("tl2", Lit("SEASONS"), Var("Label"), Lit("summer"))), "0.12") << "key zone a##summer";
    EXPECT_EQ(evaluate(Node("tl2", Lit("Seasons"), Lit("A"), Lit("B"))), "TLDual: Lookup value not found: a##b");
    EXPECT_EQ(evaluate(Node("tl2", Lit("x"), Lit("a"), Lit("b"))), "TLDual: Lookup tables not found: x");
    EXPECT_EQ(evaluate(Node("tl2", Var("Wattage"), Lit("a"), Lit("b"))), "TLDual: operand1 must be a string");

    SetLookupTables(QString());
    // Setting up again replaces the earlier selection, so the "led" row that could be found a
    // moment ago is gone and no old table lingers.
    engine.SetupFileData(file.get());
    EXPECT_EQ(evaluate(tl1("rates", Lit("led"))), "TL1: Lookup tables not loaded. SetupFileData needs to be included.")
        << "a program without tables";
}

// With no caches installed, SetupFileData takes the tables from the caches of the application
// object, if one exists at that moment.
TEST_F(ExpressionVariablesTest, WithoutInstalledCachesTheApplicationObjectsAreRead)
{
    InstallEngineProgramCaches(nullptr);
    auto item = Lamp(10);
    auto file = MakeFile({item});
    program->SetProgramLookupTables(NString(R"({"simpleTables":[{"name":"T","items":[{"key":"k","value":"v"}]}]})"));
    const auto tree = Node("tl1", Lit("t"), Lit("K"));
    const auto evaluate = [&] { return Text(engine.CalculateExpressionLocalData(tree.get(), nullptr, item.get())); };
    engine.SetupFileData(file.get());
    EXPECT_EQ(evaluate(), "TL1: Lookup tables not loaded. SetupFileData needs to be included.") << "no application object";
    {
        // The application lives only inside these braces. The evaluation after them shows that the
        // engine's selection does not depend on the application staying alive.
        TFOApplication application;
        application.programCaches.Load({program});
        engine.SetupFileData(file.get());
    }
    EXPECT_EQ(evaluate(), "v") << "the tables selected stay valid after the caches go";
}
