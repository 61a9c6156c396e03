/*
 * Runs the local SQLite store end to end: opening and repairing the schema, saving and reloading
 * entity graphs, removal, catalogue lookup and failed saves. Most tests open the store through the
 * fixture, write through Manager(), flush, and then check with a fresh load or with a second
 * SQLite connection on the file. A reload proves something only once the test has dropped its own
 * pointers and called ClearObjectManager or closed the store, because the manager answers with
 * instances it already holds. Tests that alter the file first close the store, change it with
 * plain SQL and reopen it; outcome, traces and backup folders then tell which path the opening
 * took.
 */
#include "support/DescribeGraph.h"
#include "LocalStoreFixture.h"
#include "ScriptedMessageService.h"

#include "platform/core/Guid.h"
#include "platform/db/ColumnValues.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {

using LocalDatabaseTest = LocalStoreFixture;


// Direct handles into one graph, so tests need not walk the lists. They are shared owners: a test
// must assign c = {} before a reload, or the old entities stay alive beside the loaded ones.
struct CaseGraph {
    std::shared_ptr<TIBF_UserExtension> anchor;
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Area> area;
    std::vector<std::shared_ptr<TIBF_AreaItem>> items;
};

// An anchor with one file (client info, program), two areas and three items in the first area;
// the first item controls the other two.
CaseGraph MakeCase()
{
    CaseGraph c;
    c.anchor = std::make_shared<TIBF_UserExtension>();
    c.file = std::make_shared<TIBF_File>();
    c.file->SetFileID(QStringLiteral("1234"));
    c.file->SetFileState(TEnumFileState::InProgress);
    c.file->SetFileMeasures(QStringLiteral("[{\"id\":\"m1\"}]"));
    auto client = std::make_shared<TIBF_ClientInfo>();
    client->SetCompany(QStringLiteral("Client"));
    c.file->SetClientInfo(client);
    auto program = std::make_shared<TIBF_Program>();
    c.file->Set_Program(program);
    // The tests save the anchor alone, so whatever they expect in the store has to be reachable
    // from it, starting with this list.
    c.anchor->TransferFiles().Add(c.file);
    for (const char* name : {"Hall", "Kitchen"}) {
        auto area = std::make_shared<TIBF_Area>();
        area->SetName(QString::fromLatin1(name));
        area->SetCompareID(QUuid::createUuid());
        // Both directions are set by hand: the area's reference to the file here, and the entry in
        // the file's list on the next line. The items below are tied to their area in the same
        // way.
        area->Set_File(c.file);
        c.file->Areas().Add(area);
    }
    c.area = c.file->Areas().At(0);
    // The values depend on n so that a swapped or lost item changes the description. Item 2, for
    // example, gets count 2, the texts "text 2.1" to "text 2.50", true in B 3 and the modified
    // date 45002.5.
    for (int n = 1; n <= 3; ++n) {
        auto item = std::make_shared<TIBF_AreaItem>();
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetName(QStringLiteral("Item %1").arg(n));
        item->SetItemCount(n);
        for (int slot = 1; slot <= 50; ++slot)
            item->SetS100_(slot, QStringLiteral("text %1.%2").arg(n).arg(slot));
        // In double precision 3 * 0.1 is 0.30000000000000004 and not the literal 0.3, so compare a
        // loaded value with the one that was saved rather than with a literal.
        item->SetF(7, n * 0.1);
        item->SetB(3, n % 2 == 0);
        item->SetLastModifiedDate(TDateTime{45000.5 + n});
        item->SetArea(c.area);
        c.area->AreaItems().Add(item);
        c.items.push_back(item);
    }
    // Runs after all items exist, because a link names its target by ID and not by pointer. For n
    // = 2 the link hangs on items[0], points at items[2] and has the controlled count 2.
    for (size_t n = 1; n <= 2; ++n) {
        auto link = std::make_shared<TIBF_ControlAreaItem>();
        link->SetControlledCount(int(n));
        link->SetControl(c.items[0]);
        link->SetAreaItemLinkID(c.items[n]->ID());
        c.items[0]->ControlledItems().Add(link);
    }
    return c;
}

TEST_F(LocalDatabaseTest, FirstStartCreatesFolderAndStoreWithAValidSchema)
{
    // The temporary folder holds no store yet, so opening has to make both folder and file. The
    // two traces checked below separate this path from opening a store that was already there.
    OpenStore();
    EXPECT_EQ(LocalDB->FileName(), StorePath());
    EXPECT_TRUE(QFile::exists(StorePath()));
    EXPECT_EQ(LocalDB->SchemaOutcome(), TSchemaOutcome::Valid);
    EXPECT_TRUE(traces.contains(QStringLiteral("DB file does not exist!")));
    EXPECT_TRUE(traces.contains(QStringLiteral("Create Database")));
    EXPECT_TRUE(LocalDB->DatabaseManager().Validate().IsValid());
    // SQLite leaves foreign key enforcement off by default and keeps the setting per connection,
    // so opening has to switch it on each time.
    EXPECT_TRUE(LocalDB->dbConnection().ForeignKeys());
    EXPECT_TRUE(ApplicationTitle().startsWith(QStringLiteral("test_app")));
}

TEST_F(LocalDatabaseTest, CaseFileGraphRoundTripsEveryMember)
{
    OpenStore();
    CaseGraph c = MakeCase();
    Manager().SaveOrUpdate(c.anchor);
    Manager().Flush();
    QSet<const rtti::Object*> seen;
    // The description is plain text taken before the graph is released, so it keeps no entity
    // alive and can be compared with the reloaded graph.
    const QStringList before = DescribeGraph(*c.anchor, seen);
    // Both steps are needed: this drops the test's owners, the next line the instances held by the
    // manager. With either left out, the comparison could be made against the old objects instead
    // of the stored rows.
    c = {};
    LocalDB->ClearObjectManager();

    auto anchor = Manager().FindFirst<TIBF_UserExtension>();
    ASSERT_TRUE(anchor);
    // The set holds raw addresses, and a loaded object may get the address of a released one, so
    // it is emptied before each new walk.
    seen.clear();
    EXPECT_EQ(DescribeGraph(*anchor, seen), before);
    // Filling an object from the store must not count as an edit, here for the third item of the
    // first area.
    EXPECT_FALSE(Manager().IsObjectChanged(*anchor->TransferFiles().At(0)->Areas().At(0)->AreaItems().At(2)));
}

// Each row edits a loaded case through the entities' own writes and saves the anchor; loaded
// again, the case must look as it was saved.
TEST_F(LocalDatabaseTest, EditsOfALoadedCaseAreStored)
{
    using Anchor = std::shared_ptr<TIBF_UserExtension>;
    // Takes the second item of whichever anchor is passed in, so an edit reaches the loaded
    // instance and not the one that was saved before.
    const auto item = [](const Anchor& a) { return a->TransferFiles().At(0)->Areas().At(0)->AreaItems().At(1); };
    const struct { const char* edit; std::function<void(const Anchor&)> apply; } rows[] = {
        {"notifying setter", [&](const Anchor& a) { item(a)->SetName(QStringLiteral("renamed")); }},
        {"plain setter", [&](const Anchor& a) { item(a)->SetHistory(QStringLiteral("{\"edited\":1}")); }},
        {"plain family setter of an owned object", [](const Anchor& a) {
             a->TransferFiles().At(0)->ClientInfo()->SetSExpressions(2, QStringLiteral("(edited)"));
         }},
        {"generic store, as the entity reader writes", [&](const Anchor& a) {
             // Writes through the property looked up by name in the class info, without calling a
             // setter of the item, so the change has to be noticed on this path too.
             TIBF_AreaItem::StaticClassInfo().FindProperty(QStringLiteral("S100_7"))->store(*item(a), QStringLiteral("stored"));
         }},
        {"new area with a new item, reached only through the file's list", [](const Anchor& a) {
             auto area = std::make_shared<TIBF_Area>();
             area->SetName(QStringLiteral("Attic"));
             auto added = std::make_shared<TIBF_AreaItem>();
             added->SetName(QStringLiteral("Added"));
             added->SetArea(area);
             area->AreaItems().Add(added);
             area->Set_File(a->TransferFiles().At(0));
             a->TransferFiles().At(0)->Areas().Add(area);
         }},
    };
    OpenStore();
    // The rows share one store and each adds another case. The anchor is therefore looked up by
    // its ID; FindFirst could return the case of an earlier row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit);
        CaseGraph c = MakeCase();
        Manager().SaveOrUpdate(c.anchor);
        Manager().Flush();
        const QUuid anchorId = c.anchor->ID();
        c = {};
        LocalDB->ClearObjectManager();

        auto anchor = Manager().Find<TIBF_UserExtension>(anchorId);
        QSet<const rtti::Object*> seen;
        const QStringList stored = DescribeGraph(*anchor, seen);
        row.apply(anchor);
        Manager().SaveOrUpdate(anchor);
        Manager().Flush();
        seen.clear();
        const QString saved = DescribeGraph(*anchor, seen).join(u'\n');
        // An edit that left the description as it was would let the last comparison pass even if
        // nothing had been written, so each row has to prove a visible difference first.
        ASSERT_NE(saved, stored.join(u'\n'));
        anchor.reset();
        LocalDB->ClearObjectManager();
        seen.clear();
        // The parts are joined and turned into std::string because GoogleTest prints that as
        // readable text when the comparison fails.
        EXPECT_EQ(DescribeGraph(*Manager().Find<TIBF_UserExtension>(anchorId), seen).join(u'\n').toStdString(), saved.toStdString());
    }
}

TEST_F(LocalDatabaseTest, RemovingAnAreaRemovesItsItemsAndTheirControlLinks)
{
    OpenStore();
    CaseGraph c = MakeCase();
    Manager().SaveOrUpdate(c.anchor);
    Manager().Flush();
    // The area leaves the file's list before it is removed, so that the later save of the anchor
    // does not reach it again through Areas().
    c.file->Areas().Remove(c.area);
    Manager().Remove(c.area);
    Manager().SaveOrUpdate(c.anchor);
    Manager().Flush();
    // Of the two areas "Kitchen" stays. The three items and both control links belonged to "Hall",
    // so their tables end up empty although the test removed none of them itself.
    EXPECT_EQ(Rows(QStringLiteral("IBF_AREA")), 1);
    EXPECT_EQ(Rows(QStringLiteral("IBF_AREA_ITEM")), 0);
    EXPECT_EQ(Rows(QStringLiteral("IBF_CONTROL_AREA_ITEM")), 0);
    EXPECT_EQ(Rows(QStringLiteral("IBF_FILE")), 1);
}

TEST_F(LocalDatabaseTest, StoreMissingATableAndAColumnIsUpdatedInPlace)
{
    // The helper closes the store again, so the statements that follow work on a file no other
    // connection of the test holds open.
    StoreWithSettingsOf(QStringLiteral("kept"));
    OnStoreFile("ALTER TABLE FOSETTINGS DROP COLUMN USAGE_COUNTER; DROP TABLE IBF_PROJECT;");

    OpenStore();
    // Both gaps can be closed by adding, so the file is kept. The user name read back below shows
    // that the column was added to the existing table and its row survived.
    EXPECT_EQ(LocalDB->SchemaOutcome(), TSchemaOutcome::Updated);
    EXPECT_TRUE(traces.contains(QStringLiteral("DB Schema Error: Table IBF_PROJECT not found")));
    EXPECT_TRUE(traces.contains(QStringLiteral("DB Schema Action: Add column FOSETTINGS.USAGE_COUNTER")));
    auto loaded = Manager().FindFirst<TFOSettings>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Username(), QStringLiteral("kept"));
}

// A store made before its foreign keys were indexed gets the indexes when it opens; one whose index
// cannot be made (a table holds its name) is used without it rather than moved aside.
TEST_F(LocalDatabaseTest, StoreWithoutItsIndexesGetsThemOrIsUsedWithoutThem)
{
    // Another index is dropped too: it comes back whatever becomes of the first.
    const std::string other = "IX_IBF_AREA_ITEM_IBF_AreaItem_Area_ID";
    // SQLite keeps tables and indexes in one namespace, so in the second row the table blocks
    // making the index. The flag indexed tells whether the first index is expected back.
    const struct { const char* name; const char* sql; bool indexed; } rows[] = {
        {"index dropped", "DROP INDEX IX_IBF_AREA_IBF_Area_File_ID;", true},
        {"index name taken", "DROP INDEX IX_IBF_AREA_IBF_Area_File_ID; CREATE TABLE IX_IBF_AREA_IBF_Area_File_ID (X INTEGER);", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoreWithSettingsOf(QStringLiteral("kept"));
        OnStoreFile(row.sql + ("DROP INDEX " + other + ";"));
        // Preparing the file opened a store as well and traced into the same list; those lines
        // must not be mistaken for the opening under test.
        traces.clear();

        OpenStore();
        // Missing indexes do not count as a schema error: the outcome is Valid in both rows, not
        // Updated, and no backup is made.
        EXPECT_EQ(LocalDB->SchemaOutcome(), TSchemaOutcome::Valid);
        EXPECT_TRUE(Backups().isEmpty());
        EXPECT_EQ(Manager().FindFirst<TFOSettings>()->Username(), QStringLiteral("kept"));
        // Filters on type 'index', because in the second row sqlite_master also has a table of the
        // same name that must not be counted.
        const auto IndexCount = [&](const std::string& name) {
            return LocalDB->dbConnection().Database().execAndGet(
                "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '" + name + "'").getInt();
        };
        EXPECT_EQ(IndexCount("IX_IBF_AREA_IBF_Area_File_ID"), row.indexed ? 1 : 0);
        EXPECT_EQ(IndexCount(other), 1);
        // Comparing with !row.indexed checks both directions: the trace has to appear when the
        // index could not be made and has to be absent when it could.
        EXPECT_EQ(std::any_of(traces.begin(), traces.end(), [](const QString& t) { return t.startsWith(QStringLiteral("DB indexes not created")); }),
                  !row.indexed);
        // The store is closed before its file is deleted, and the next row then starts from a new
        // file instead of the altered one.
        LocalDB.reset();
        QFile::remove(StorePath());
    }
}

TEST_F(LocalDatabaseTest, StoreThatCannotBeUpdatedIsMovedAsideAndRebuilt)
{
    StoreWithSettingsOf(QStringLiteral("in the backup"));
    // A view where a table belongs: no column can be added to it.
    OnStoreFile("DROP TABLE IBF_PROJECT; CREATE VIEW IBF_PROJECT AS SELECT 1 AS X;");

    OpenStore();
    EXPECT_EQ(LocalDB->SchemaOutcome(), TSchemaOutcome::Rebuilt);
    // The new store starts empty: settings are not carried over, and the old user name is found in
    // the backup alone.
    EXPECT_EQ(Manager().FindFirst<TFOSettings>(), nullptr);
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1);
    // This is the path of the backup folder, not of the store file inside it. It uses forward
    // slashes, while the message shows the same path with the separators of the platform.
    EXPECT_EQ(LocalDB->MovedAsideTo(), documents.filePath(QStringLiteral("QIRA/") + backups[0]));
    EXPECT_TRUE(LocalDB->MovedAsideMessage().contains(QDir::toNativeSeparators(LocalDB->MovedAsideTo())));
    SQLite::Database backup(BackupStore(backups[0]).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(backup.execAndGet("SELECT USERNAME FROM FOSETTINGS").getString(), "in the backup");
    EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const QString& t) { return t.startsWith(QStringLiteral("DB moved aside to ")); }));
}

TEST_F(LocalDatabaseTest, FileThatIsNoStoreIsMovedAsideInsteadOfStoppingTheProgram)
{
    // The folder has to be made here, because no store has been opened yet that would have created
    // it.
    QDir().mkpath(documents.filePath(QStringLiteral("QIRA")));
    QFile garbage(StorePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // These bytes lack the header every SQLite database begins with, so the file cannot be read as
    // one. Its size of 4096 identifies it again in the backup folder.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();

    OpenStore();
    // The outcome is Valid and not Rebuilt, since it describes the new store. Whoever needs to
    // know that a file was moved has to look at MovedAsideMessage.
    EXPECT_EQ(LocalDB->SchemaOutcome(), TSchemaOutcome::Valid);
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(QFileInfo(BackupStore(backups[0])).size(), 4096);
    EXPECT_FALSE(LocalDB->MovedAsideMessage().isEmpty());
}

TEST_F(LocalDatabaseTest, SecretsOfTheSettingsNeverReachTheStoreFile)
{
    OpenStore();
    auto settings = std::make_shared<TFOSettings>();
    settings->SetPassword(QStringLiteral("pw-in-keychain"));
    auto user = std::make_shared<TFOUserData>();
    user->SetexternalSystemUserPWD(QStringLiteral("ext-secret"));
    settings->SetUserData(user);
    Manager().SaveOrUpdate(settings);
    Manager().Flush();
    // The ID is copied out because the object is released before the ID is needed for the
    // credential key and the second load.
    const QUuid id = settings->ID();
    settings.reset();
    user.reset();
    // The store is closed before its file is read as bytes, so the search runs on what was finally
    // written.
    LocalDB.reset();

    QFile file(StorePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The whole file is searched instead of single columns, so the check does not depend on which
    // table a value might have landed in.
    EXPECT_FALSE(bytes.contains("pw-in-keychain"));
    EXPECT_FALSE(bytes.contains("ext-secret"));
    // The key joins class name, object ID and property name with slashes, so two settings objects
    // do not share one entry.
    EXPECT_EQ(credentials->Read(QStringLiteral("TFOSettings/") + guid::ToText(id) + QStringLiteral("/Password")), QStringLiteral("pw-in-keychain"));

    OpenStore();
    // The credential store belongs to the fixture and outlives the closed database, so the
    // reopened store can put both values back into the loaded objects.
    auto loaded = Manager().Find<TFOSettings>(id);
    EXPECT_EQ(loaded->Password(), QStringLiteral("pw-in-keychain"));
    EXPECT_EQ(loaded->UserData()->externalSystemUserPWD(), NString(QStringLiteral("ext-secret")));
}

TEST_F(LocalDatabaseTest, ClearOperationsRemoveWhatTheySay)
{
    OpenStore();
    CaseGraph c = MakeCase();
    auto settings = std::make_shared<TFOSettings>();
    Manager().SaveOrUpdate(settings);
    Manager().SaveOrUpdate(c.anchor);
    Manager().Flush();
    c = {};
    settings.reset();

    // Programs go although files still refer to them; enforcement is on again afterwards.
    LocalDB->ClearSpecificBOList(TIBF_Program::StaticClassInfo());
    EXPECT_EQ(Rows(QStringLiteral("IBF_PROGRAM")), 0);
    EXPECT_TRUE(LocalDB->dbConnection().ForeignKeys());

    // The settings survive this call and go with ClearLibrary below, so the count of 1 holds only
    // between the two calls.
    LocalDB->ClearAllNonLibraryObjects();
    EXPECT_EQ(Rows(QStringLiteral("IBF_FILE")), 0);
    EXPECT_EQ(Rows(QStringLiteral("IBF_AREA")), 0);
    EXPECT_EQ(Rows(QStringLiteral("IQF_USER_EXTENSION")), 0);
    EXPECT_EQ(Rows(QStringLiteral("FOSETTINGS")), 1);
    EXPECT_EQ(Rows(QStringLiteral("IBF_AREA_ITEM")), 0);  // owned by the removed areas

    LocalDB->ClearLibrary();
    EXPECT_EQ(Rows(QStringLiteral("FOSETTINGS")), 0);
    // Clearing removes rows but leaves tables and columns in place, so the emptied store still
    // passes validation.
    EXPECT_TRUE(LocalDB->DatabaseManager().Validate().IsValid());
}

TEST_F(LocalDatabaseTest, AssociationsArePointedAtManagedInstances)
{
    OpenStore();
    CaseGraph c = MakeCase();
    Manager().SaveOrUpdate(c.anchor);
    Manager().Flush();
    // A second object with the ID of the managed area, which differs from it in identity only as
    // far as the manager is concerned.
    auto twin = std::make_shared<TIBF_Area>();
    twin->SetID(c.area->ID());
    auto item = std::make_shared<TIBF_AreaItem>();
    item->SetArea(twin);
    // The item is new to the manager and comes back as the same object; what changes is its area,
    // exchanged for the managed instance with that ID.
    EXPECT_EQ(Manager().GetManagedInstanceForAssociations(item), item);
    EXPECT_EQ(item->Area(), c.area);
    EXPECT_EQ(Manager().GetManagedInstance(twin), c.area);
}

TEST_F(LocalDatabaseTest, CatalogueItemIsFoundByIdAndCutByFieldPosition)
{
    OpenStore();
    QStringList read;
    // This reader records the text it is handed, so the test sees exactly what was cut out of the
    // line.
    SetCatalogItemReader([&read](const QString& json) {
        read.append(json);
        return std::make_shared<TIBF_AreaItem>();
    });
    const QUuid id = QUuid::createUuid();
    const QString idText = guid::ToText(id);
    QFile csv(QDir(GetCSVFolder()).filePath(QStringLiteral("Lighting.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Text));
    // Field 4 ("x") also occurs earlier in the line; the id is written in lower case.
    csv.write((guid::ToText(QUuid::createUuid()) + ",a,b,c,d,\"{\"other\":1}\"\n").toUtf8());
    // Counted from 0, the JSON is field 5: "q,x" is one quoted field in spite of its comma. The
    // quotes inside the JSON are not doubled, so a strict CSV parser would not return this text.
    csv.write((idText.toLower() + ",xx,\"q,x\",x,x,\"{\"Name\":\"x, y\"}\"\n").toUtf8());
    // Closing writes the buffered lines to disk before the lookup opens the file by itself.
    csv.close();

    EXPECT_TRUE(FindCatalogItemInCsv(id, QStringLiteral("Lighting")));
    // One entry means the first line, with its other ID, did not reach the reader. The outer
    // quotes are gone, while the comma and quotes inside the JSON are kept.
    EXPECT_EQ(read, QStringList{QStringLiteral("{\"Name\":\"x, y\"}")});
    EXPECT_EQ(FindCatalogItemInCsv(QUuid::createUuid(), QStringLiteral("Lighting")), nullptr);
    EXPECT_EQ(FindCatalogItemInCsv(id, QStringLiteral("Missing")), nullptr);
    // A class identifier that climbs out of the CSV folder finds nothing there, even a matching line.
    QFile::copy(csv.fileName(), documents.filePath(QStringLiteral("outside.csv")));
    // The list still holds the earlier match; emptied, it shows whether the next lookup calls the
    // reader at all.
    read.clear();
    EXPECT_EQ(FindCatalogItemInCsv(id, QStringLiteral("../../outside")), nullptr);
    EXPECT_TRUE(read.isEmpty());
    // An exception from the reader must not leave the lookup; the line then counts as not found
    // and the result is null.
    SetCatalogItemReader([](const QString&) -> std::shared_ptr<TIBF_AreaItem> { throw std::runtime_error("bad json"); });
    EXPECT_EQ(FindCatalogItemInCsv(id, QStringLiteral("Lighting")), nullptr);
    // The reader is set through a free function and would outlast this test, so it is taken out
    // again.
    SetCatalogItemReader(nullptr);
}

// The update would add the missing column and only then find the type it cannot change: what
// is moved aside must be the user's file as it was, not one the update already changed.
TEST_F(LocalDatabaseTest, ColumnDeclaredWithAnotherTypeMovesTheUnchangedStoreAside)
{
    OpenStore();
    // The name is copied while the store is open, because the mapping is reached through its
    // manager, and the next line closes it.
    const QString table = Manager().GetMapping()->Get(TFORecentlyUsedAreaItem::StaticClassInfo()).table.name;
    LocalDB.reset();
    OnStoreFile("ALTER TABLE FOSETTINGS DROP COLUMN USAGE_COUNTER;");
    {
        // The table made again with TITLE declared INTEGER: its texts would read as 0.
        SQLite::Database database(StorePath().toStdString(), SQLite::OPEN_READWRITE);
        // SQLite cannot change a declared type in place, so the table is made anew from its own
        // column list. Each column keeps name and type except TITLE; keys, defaults and other
        // constraints are not carried over.
        QStringList definitions;
        SQLite::Statement columns(database, "SELECT name, type FROM pragma_table_info('" + table.toStdString() + "')");
        // The loop steps to the end, which finishes the query. With a read still pending, SQLite
        // could refuse the DROP TABLE below as locked.
        while (columns.executeStep()) {
            const QString name = QString::fromStdString(columns.getColumn(0).getString());
            definitions << name + u' ' + (name == QStringLiteral("TITLE") ? QStringLiteral("INTEGER") : QString::fromStdString(columns.getColumn(1).getString()));
        }
        database.exec("DROP TABLE " + table.toStdString());
        database.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(u", ")).toStdString());
    }

    // Read after the connection above has gone out of scope, so the bytes are those the next
    // opening finds. An empty array stands for a file that could not be opened.
    const QByteArray original = [this] {
        QFile file(StorePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(original.isEmpty());

    OpenStore();
    EXPECT_EQ(LocalDB->SchemaOutcome(), TSchemaOutcome::Rebuilt);
    EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [&](const QString& t) {
        return t.startsWith(QStringLiteral("DB Schema Error: Column %1.TITLE is declared INTEGER instead of ").arg(table));
    }));
    // Shows that the update did get to the missing column, so the byte comparison below does not
    // pass merely because no change was attempted.
    EXPECT_TRUE(traces.contains(QStringLiteral("DB Schema Action: Add column FOSETTINGS.USAGE_COUNTER")));
    EXPECT_FALSE(LocalDB->MovedAsideMessage().isEmpty());
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1);
    QFile backup(BackupStore(backups[0]));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a difference prints this sentence and not the bytes of
    // two whole databases.
    EXPECT_TRUE(backup.readAll() == original) << "the moved-aside store differs from the original";
}

TEST_F(LocalDatabaseTest, FailedSaveIsShownWithItsReasonAndTheNextSaveStoresTheOtherChanges)
{
    ScriptedMessageService messages;
    OpenStore();
    auto settings = std::make_shared<TFOSettings>();
    Manager().SaveOrUpdate(settings);
    Manager().Flush();
    // Lowers SQLite's limit for a string, blob or row to 100000 bytes on this connection. The
    // 200000 characters below exceed it and are refused, while the short settings row still fits.
    sqlite3_limit(LocalDB->dbConnection().Database().getHandle(), SQLITE_LIMIT_LENGTH, 100000);
    auto tooBig = std::make_shared<TFORecentlyUsedAreaItem>();
    tooBig->SetJSONContent(QString(200000, u'x'));
    Manager().Save(tooBig);
    // This edit is pending in the same flush as the refused object, so the failure must not lose
    // it or take it for stored.
    settings->SetUsername(QStringLiteral("edited with the refused one"));

    EXPECT_FALSE(RunGuarded([&] { Manager().Flush(); }));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("TFORecentlyUsedAreaItem")));
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("too big")));

    settings->SetCompany(QStringLiteral("edited after"));
    // The limit still applies and the test does not withdraw the refused object, yet this flush
    // succeeds: one failed object must not block later saves.
    EXPECT_TRUE(RunGuarded([&] { Manager().Flush(); }));
    SQLite::Database database(StorePath().toStdString(), SQLite::OPEN_READONLY);
    // In SQL a NULL on either side would make the joined text NULL, so both the edit from before
    // the failure and the later one must be stored.
    EXPECT_EQ(database.execAndGet("SELECT USERNAME || '/' || COMPANY FROM FOSETTINGS").getString(), "edited with the refused one/edited after");
}

}
