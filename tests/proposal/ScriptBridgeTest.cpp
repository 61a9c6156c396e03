/*
 * Runs short Pascal-style scripts through TExpressionEngine against one lamp item in one file and
 * checks three outcomes: the JSON text of results, the properties changed on the item, and the
 * lines left in traced. The fixture builds the item, the file and the lookup tables; Block turns
 * script bodies into an expression block and Run evaluates it. The hook test takes another path:
 * its expressions are stored as JSON on the item and the static handler picks them up from there.
 */
#include "ProposalFixture.h"

using namespace prop;

namespace {

class ScriptBridgeTest : public ProposalTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the classes, then the item, because MakeFile takes the
        // finished item. The lamp has Wattage 40 and Label LED, which the expected results below
        // are computed from.
        ProposalTest::SetUp();
        AddStandardClasses();
        item = Lamp(40, QStringLiteral("LED"));
        file = MakeFile({item});
        // One table is looked up by a single key, the other by a pair. Names and keys are in mixed
        // case so that the lookups can show case being ignored.
        SetLookupTables(QStringLiteral(R"({"simpleTables":[{"name":"Rates","items":[{"key":"LED","value":"0.5"}]}],)"
                                       R"("dualTables":[{"name":"Zones","items":[{"keyPrimary":"A","keySecondary":"B","value":"ab"}]}]})"));
    }

    // A block of scripts, each the body of Calculate, named by the given names.
    static Expressions Block(const std::vector<std::pair<QString, QString>>& scripts, bool store = false)
    {
        Expressions block;
        block.isStoreResultInItem = store;
        block.importBasicFileData = true;
        for (const auto& [name, body] : scripts) {
            block._scriptExpressions.push_back(std::make_unique<ScriptExpression>());
            block._scriptExpressions.back()->script = QStringLiteral("function Calculate: Variant;\nbegin\n") + body
                                                      + QStringLiteral("\nend;");
            // The name is the key in the result JSON and, when store is set, also the item
            // variable that receives the value.
            block._scriptExpressions.back()->resultStoragePropertyName = name;
        }
        return block;
    }

    QString Run(const Expressions& block)
    {
        // Changes are collected in the fixture's written list, which starts empty because each
        // test gets its own fixture.
        return engine.CalculateExpressions(block, file.get(), nullptr, item.get(), nullptr, written);
    }

    static QStringList Names(const TModifiedProperties& properties)
    {
        // Keeps the order of the list, so a comparison also checks the order in which properties
        // were written.
        QStringList names;
        for (const auto* property : properties)
            names << property->propertyName;
        return names;
    }

    TExpressionEngine engine;
    std::shared_ptr<TIBF_AreaItem> item;
    std::shared_ptr<TIBF_File> file;
    TModifiedProperties written;
};

}

TEST_F(ScriptBridgeTest, ScriptValuesJoinTheResultAndAreStored)
{
    // With Wattage 40, Count is 40 / 16 = 2.5 and On is 40 > 30. The last script has an empty body
    // and so never assigns Result.
    const Expressions block = Block({{"Count", "  Result := QIRA.GetProperty('Wattage') / 16;"},
                                     {"Label", "  Result := QIRA.GetProperty('Label') + '-' + QIRA.GetProperty('File.ClientInfo.Company');"},
                                     {"On", "  Result := QIRA.GetProperty('Wattage') > 30;"},
                                     {"Result", ""}},
                                    true);
    // All values come back as JSON strings, in script order. Count keeps its 2.5 here, while the
    // integer property below holds the rounded value.
    EXPECT_EQ(Run(block), R"({"Count":"2.5","Label":"LED-Acme","On":"True","Result":""})");
    EXPECT_EQ(item->I(1), NInt(2)) << "2.5 rounds to the even neighbour";
    EXPECT_EQ(item->S100_(1), NString("LED-Acme"));
    EXPECT_EQ(item->B(1), NBool(true));
    EXPECT_EQ(item->S100_(2), NString()) << "an empty value makes a nullable property null";
    EXPECT_EQ(Names(written), QStringList({"I1", "S100_1", "B1", "S100_2"}));
}

TEST_F(ScriptBridgeTest, SetPropertyWritesItemVariablesIntoTheItem)
{
    // The block doesn't store its results, so whatever changes on the item comes from SetProperty
    // alone. The calls mix a number, a file variable, text convertible to an integer,
    // unconvertible text and an unknown name.
    const Expressions block = Block({{"x", "  QIRA.SetProperty('Wattage', 60);\n"
                                           "  QIRA.SetProperty('File.ZIP', '99999');\n"
                                           "  QIRA.SetProperty('Count', '7');\n"
                                           "  QIRA.SetProperty('Wattage', 'many');\n"
                                           "  QIRA.SetProperty('Nothing', 1);\n"
                                           "  Result := FloatToStr(QIRA.GetProperty('Wattage')) + '/' + QIRA.GetProperty('File.ZIP');"}});
    // The failed write of 'many' leaves Wattage at 60, and the script runs on to its last line
    // after both errors.
    EXPECT_EQ(Run(block), R"({"x":"60/99999"})");
    EXPECT_EQ(item->F(1), NDouble(60));
    EXPECT_EQ(item->I(1), NInt(7));
    // F1 is listed once although Wattage was set twice, since the second attempt failed. Neither
    // File.ZIP nor the unknown name adds an entry.
    EXPECT_EQ(Names(written), QStringList({"F1", "I1"}));
    const QStringList expected{
        "QIRA.SetProperty('Wattage', 60) => success.",
        "No accessor for property File.ZIP in Classmapping Lamp",
        "QIRA.SetProperty('File.ZIP', 99999) => success.",
        "QIRA.SetProperty('Count', 7) => success.",
        "Scripter error => QIRA.SetProperty('Wattage', many): 'many' is not a valid floating point value",
        "Scripter error => Data.SetProperty(), property not found \"Nothing\"",
        "List of registered properties:",
    };
    // Matches whole trace entries, not parts of them, and leaves their order open.
    for (const QString& text : expected)
        EXPECT_TRUE(traced.contains(text)) << text.toStdString() << "\n" << traced.join('\n').toStdString();
    EXPECT_TRUE(traced.contains("\"Existing.IsDefined\"")) << "every variable is listed";
    EXPECT_EQ(file->ClientInfo()->Zip(), "12345") << "a file variable changes only the variable";
}

TEST_F(ScriptBridgeTest, ErrorsAreTracedWithTheScriptAndNeverRaised)
{
    // The first script fails to compile, so even its valid second line yields nothing. The second
    // compiles and fails while running, as Count reads as zero.
    Expressions block = Block({{"a", "  WriteLn('hello');\n  Result := 1;"}, {"b", "  Result := 1 div (QIRA.GetProperty('Count'));"}});
    block._scriptExpressions.push_back(std::make_unique<ScriptExpression>());
    // This entry is built by hand because Block fills in source text, and here only the compiled
    // form is set.
    block._scriptExpressions.back()->compiledScript = QStringLiteral("AAEC");
    block._scriptExpressions.back()->resultStoragePropertyName = "c";
    EXPECT_EQ(Run(block), R"({"a":"","b":"","c":""})");
    // The position is kept because the entries that follow it are checked too; a missing message
    // gives -1 and ends the test at the assertion.
    const int compile = traced.indexOf(R"(Scripter error => Unknown identifier "WriteLn" in line 3, col 3:)");
    ASSERT_GE(compile, 0) << traced.join('\n').toStdString();
    // The six entries after the message are the offending source line, a heading and the first
    // four numbered script lines; the listing's fifth line, the closing end, falls outside the
    // slice.
    EXPECT_EQ(traced.mid(compile + 1, 6), QStringList({"  WriteLn('hello');", "In script:", "1: function Calculate: Variant;",
                                                       "2: begin", "3:   WriteLn('hello');", "4:   Result := 1;"}));
    EXPECT_TRUE(traced.contains("Scripter error => Division by zero in line 3, col 3:")) << traced.join('\n').toStdString();
    EXPECT_TRUE(traced.filter("Compiled scripts cannot be run").size());
}

TEST_F(ScriptBridgeTest, LookupsAndLogs)
{
    // 'RATES' must find the table named Rates. The failing lookups cover a missing key, a missing
    // table and a missing second key, and the log script assigns no result.
    const Expressions block = Block({{"simple", "  Result := QIRA.TableLookup('RATES', QIRA.GetProperty('Label'));"},
                                     {"dual", "  Result := QIRA.TableLookupDual('Zones', 'A', 'B');"},
                                     {"missingKey", "  Result := QIRA.TableLookup('Rates', 'Halogen');"},
                                     {"missingTable", "  Result := QIRA.TableLookupDual('Nope', 'A', 'b');"},
                                     {"dualKey", "  Result := QIRA.TableLookupDual('Zones', 'A', 'C');"},
                                     {"log", "  QIRA.LogString('hello ' + IntToStr(3));"}});
    EXPECT_EQ(Run(block), R"({"simple":"0.5","dual":"ab","missingKey":"","missingTable":"","dualKey":"","log":""})");
    // Messages quote the key as the script wrote it, such as A##C, while the listings show the
    // lower-case form, a##b. The table listing names simple and dual tables together.
    const QStringList expected{
        R"(Scripter error => TableLookup(table, key): Lookup key "Halogen" not found in table "Rates".)",
        "List of keys in this table (All keys are converted to lower case):",
        "led",
        R"(Scripter error => TableLookupDual(table, primaryKey, secondaryKey): table "Nope" not found.)",
        "List of program tables:",
        "rates",
        "zones",
        R"(Scripter error => TableLookupDual(table, primaryKey, secondaryKey): Lookup key "A##C" not found in table "Zones".)",
        "Key building rule: primaryKey##secondaryKey. All keys are converted to lower case.",
        "List of keys in this table:",
        "a##b",
        "Scripter Log => hello 3",
    };
    for (const QString& text : expected)
        EXPECT_TRUE(traced.contains(text)) << text.toStdString() << "\n" << traced.join('\n').toStdString();

    SetLookupTables(QString());
    TExpressionEngine other;
    // Both lookups stand in one expression, so the second message shows that the first failure
    // doesn't end the script.
    other.CalculateExpressions(Block({{"x", "  Result := QIRA.TableLookup('Rates', 'LED') + QIRA.TableLookupDual('Zones', 'A', 'B');"}}),
                               file.get(), nullptr, item.get(), nullptr, written);
    EXPECT_TRUE(traced.contains("Scripter error => TableLookup(table, key): Lookup tables not loaded. Maybe the program does not contain lookuptables."));
    EXPECT_TRUE(traced.contains("Scripter error => TableLookupDual(table, primaryKey, secondaryKey): Lookup tables not loaded. "
                                "Maybe the program does not contain lookuptables."));
}

TEST_F(ScriptBridgeTest, HookListsWhatScriptsWrite)
{
    // Here the item carries its own expressions, with the whole function as script text and the
    // flag for evaluation on a property change set.
    item->SetSExpressions(1, NString(QStringLiteral(
        R"({"evaluateOnItemInfoPropertyChange":true,"isStoreResultInItem":true,"_scriptExpressions":[)"
        R"({"script":"function Calculate: Variant; begin QIRA.SetProperty('Label', 'CFL'); Result := 2; end;","resultStoragePropertyName":"Count"}]})")));
    TModifiedProperties modified;
    TExpressionEngine::HandleOnItemInfoPropertyChange(file.get(), nullptr, item.get(), nullptr, modified);
    // Label is written while the script runs and Count when its result is stored afterwards, hence
    // this order.
    EXPECT_EQ(Names(modified), QStringList({"S100_1", "I1"}));
    EXPECT_EQ(item->S100_(1), NString("CFL"));
    EXPECT_EQ(item->I(1), NInt(2));
    // The handler's JSON is checked through the trace; the value is the text "2" there and an
    // integer on the item.
    EXPECT_TRUE(traced.contains(R"(TExpressionEngine.HandleOnItemInfoPropertyChange result: {"Count":"2"})"))
        << traced.join('\n').toStdString();
}
