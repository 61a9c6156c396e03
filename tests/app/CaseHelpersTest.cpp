/*
 * Tests the helpers that build the app's folders, keep done and modified marks per file, split CSV
 * lines and load value lists. The marks live as file states in a settings row, which the helpers
 * reach through a callback installed with SetSettingsRowSource. A test that needs marks therefore
 * calls UseSettingsRow before it marks a file, and the others run without a row. The value list
 * test writes its catalogue files into the folder that the path helpers return, so it relies on
 * them too.
 */
#include "LocalStoreFixture.h"

#include "app/CsvLine.h"

#include <QDir>
#include <QFile>

namespace {

class CaseHelpersTest : public LocalStoreFixture {
protected:
    void TearDown() override
    {
        // The callback holds a shared pointer to the row, so it is dropped before the base class
        // tears down and cannot serve a later test.
        SetSettingsRowSource(nullptr);
        LocalStoreFixture::TearDown();
    }
    // A stored settings row as the current one.
    std::shared_ptr<TFOSettings> UseSettingsRow()
    {
        OpenStore();
        auto settings = std::make_shared<TFOSettings>();
        Manager().SaveOrUpdate(settings);
        Manager().Flush();
        // The capture shares ownership, so the helpers change the same object the test holds and
        // their effects show on it without a reload.
        SetSettingsRowSource([settings] { return settings; });
        return settings;
    }
    static std::shared_ptr<TIBF_File> File(TEnumFileState state)
    {
        auto file = std::make_shared<TIBF_File>();
        // States are matched to files by this id, so each file needs its own even though it is
        // never saved.
        file->SetID(QUuid::createUuid());
        file->SetFileState(state);
        return file;
    }
    void WriteCsv(const QString& name, const QByteArray& content)
    {
        // The file closes when this helper returns, which puts the content on disk before a loader
        // reads it.
        QFile file(QDir(GetCSVFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

TEST_F(CaseHelpersTest, FoldersAreCreatedBelowTheDocumentsFolder)
{
    EXPECT_EQ(GetCSVFolder(), documents.filePath(QStringLiteral("QIRA/CSV")));
    EXPECT_TRUE(QDir(documents.filePath(QStringLiteral("QIRA"))).exists());
    EXPECT_TRUE(QDir(GetCSVFolder()).exists());
    EXPECT_EQ(GetLogosFolder(), documents.filePath(QStringLiteral("QIRA/LOGOS")));
    EXPECT_EQ(GetHTMLTempFolder(), documents.filePath(QStringLiteral("QIRA/HTMLTemp")));
    EXPECT_EQ(QDir::cleanPath(GetPhotosFolder()), documents.filePath(QStringLiteral("QIRA/Photos")));

    // With no folder set, the root comes from the environment variable, which is unset again
    // because it would outlast this test in the process.
    SetDocumentsFolder(QString());
    qputenv("QIRA_DOCUMENTS_DIR", documents.filePath(QStringLiteral("elsewhere")).toUtf8());
    EXPECT_EQ(GetAppDataFolder(), documents.filePath(QStringLiteral("elsewhere/QIRA")));
    qunsetenv("QIRA_DOCUMENTS_DIR");

    QFile blocker(documents.filePath(QStringLiteral("blocked")));
    // Opening for writing creates the file, and no directory can be made beneath a plain file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    SetDocumentsFolder(blocker.fileName());  // a file where the folder should be
    EXPECT_THROW(GetAppDataFolder(), std::runtime_error);
}

TEST_F(CaseHelpersTest, ReadOnlyAndModifiedFollowTheFileAndItsState)
{
    auto done = File(TEnumFileState::Done);
    EXPECT_TRUE(IsFileReadOnly(*done));  // no settings row, no state
    EXPECT_FALSE(IsFileModified(*done));
    EXPECT_EQ(GetFileState(*done), nullptr);

    auto settings = UseSettingsRow();
    auto marked = File(TEnumFileState::InProgress);
    EXPECT_FALSE(IsFileReadOnly(*marked));
    MarkFileAsDone(*marked);
    EXPECT_TRUE(IsFileReadOnly(*marked));
    auto state = GetFileState(*marked);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->IsNewAndLocal(), NBool(false));
    // A new state leaves the modified flag without a value, and that counts as not modified.
    EXPECT_FALSE(state->IsModified().HasValue());
    EXPECT_FALSE(IsFileModified(*marked));
    state->SetIsModified(true);
    EXPECT_TRUE(IsFileModified(*marked));
    UnmarkFileAsDone(*marked);
    EXPECT_FALSE(IsFileReadOnly(*marked));

    // Saved with the settings row: the state comes back with it.
    LocalDB->ClearObjectManager();
    auto reloaded = Manager().FindFirst<TFOSettings>();
    // The count is still one after marking and unmarking: taking the mark away keeps the state.
    ASSERT_EQ(reloaded->FileStates().Count(), 1);
    EXPECT_EQ(reloaded->FileStates().At(0)->FileOid(), NGuid(marked->ID()));
}

TEST_F(CaseHelpersTest, LookupsRemovalAndClearingActOnTheFirstMatch)
{
    auto settings = UseSettingsRow();
    auto file = File(TEnumFileState::New);
    // Both states carry the same file id, but only the second is marked as done. The result of
    // IsFileReadOnly thus tells which one was found: false while the first is there, true once it
    // is removed.
    for (int n = 0; n < 2; ++n) {
        auto state = std::make_shared<TFOFileState>();
        state->SetFileOid(file->ID());
        state->SetMarkedAsDone(n == 1);
        settings->FileStates().Add(state);
    }
    EXPECT_EQ(GetFileState(*file), settings->FileStates().At(0));
    EXPECT_FALSE(IsFileReadOnly(*file));
    EXPECT_EQ(GetOrCreateFileState(*file), settings->FileStates().At(0));
    auto removed = RemoveFileState(*file);
    EXPECT_FALSE(removed->MarkedAsDone());
    EXPECT_TRUE(IsFileReadOnly(*file));  // the second state is the first now
    EXPECT_EQ(RemoveFileState(*File(TEnumFileState::New)), nullptr);

    ClearFileStates();
    EXPECT_EQ(settings->FileStates().Count(), 0);
    LocalDB->ClearObjectManager();
    EXPECT_EQ(Manager().FindFirst<TFOSettings>()->FileStates().Count(), 0);

    SetSettingsRowSource(nullptr);
    // Marking needs a row to write to and throws without one, whereas the read-only query falls
    // back on the file's own state.
    EXPECT_THROW(MarkFileAsDone(*file), std::logic_error);
}

TEST_F(CaseHelpersTest, CsvLinesSplitAtCommasWithQuotedFields)
{
    struct Case { QString line; QStringList fields; };
    // A trailing comma yields a last empty field, yet an empty line yields no fields at all.
    // Blanks are kept, and a doubled quote inside a quoted field becomes one quote.
    const std::vector<Case> cases{
        {"a,b,c", {"a", "b", "c"}},
        {"one", {"one"}},
        {"first,", {"first", ""}},
        {"x,\"quoted, with comma\",y", {"x", "quoted, with comma", "y"}},
        {"x,\"say \"\"hi\"\"\"", {"x", "say \"hi\""}},
        {" a , b ", {" a ", " b "}},
        {"", {}},
    };
    for (const Case& c : cases) {
        QStringList fields;
        for (const CsvField& f : SplitCsvLine(c.line))
            fields.append(f.text);
        EXPECT_EQ(fields, c.fields) << c.line.toStdString();
    }
}

TEST_F(CaseHelpersTest, ValueListsComeFromTheProgramOrTheCatalogueFile)
{
    // A line of one field is the value itself; of more, its second field is.
    WriteCsv(QStringLiteral("Lamp.csv"),
             "\xEF\xBB\xBFid1,LED,extra\nonly\nid2,\nid3,\"Fluorescent, T8\"\n\"Acme, Inc.\"\nid4,Ünicode\n");
    bool manual = true;
    // The line "id2," has two fields, so its empty second one is kept as a value, while "extra" is
    // a third field and is ignored.
    EXPECT_EQ(LoadValueListStrings(nullptr, QStringLiteral("Lamp"), manual),
              (QStringList{"LED", "only", "", "Fluorescent, T8", "Acme, Inc.", QStringLiteral("Ünicode")}));
    EXPECT_TRUE(manual);
    EXPECT_TRUE(LoadValueListStrings(nullptr, QStringLiteral("Missing"), manual).isEmpty());
    // A value file of an earlier version, with its CR LF lines, reads as it always did: an empty
    // line is no value, a quoted text is one.
    WriteCsv(QStringLiteral("Old.csv"), "LED\r\n\r\n\"Acme, Inc.\"\r\n\"\"\"Premium\"\" grade\"\r\nplain \"quote\"\r\n");
    EXPECT_EQ(LoadValueListStrings(nullptr, QStringLiteral("Old"), manual),
              (QStringList{"LED", "Acme, Inc.", "\"Premium\" grade", "plain \"quote\""}));

    TIBF_Program program;
    // The wanted class stands second, so the entry has to be found by its type name and not by
    // position.
    program.SetValueListValues(QStringLiteral(R"({"items":[{"ValueListTypeName":"Other","Values":["x"]},{"ValueListTypeName":"Lamp","Values":["A","B"]}]})"));
    program.SetValueListOverrideManualEntries(QStringLiteral(R"({"items":[{"ValueListTypeName":"Lamp","value":false}]})"));
    EXPECT_EQ(LoadValueListStrings(&program, QStringLiteral("Lamp"), manual), (QStringList{"A", "B"}));
    EXPECT_FALSE(manual);
    // Set back to true so that the next check can show that a class without an override leaves the
    // flag alone.
    manual = true;
    // A program without the class gives nothing, even with a catalogue file for it.
    EXPECT_TRUE(LoadValueListStrings(&program, QStringLiteral("Unlisted"), manual).isEmpty());
    EXPECT_TRUE(manual);
    program.SetValueListValues(QStringLiteral("{not json"));
    // Lamp.csv still exists here, so the exception also shows that broken program data does not
    // fall back to the catalogue file.
    EXPECT_THROW(LoadValueListStrings(&program, QStringLiteral("Lamp"), manual), std::exception);
}

}
