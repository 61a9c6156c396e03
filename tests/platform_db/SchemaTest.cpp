/*
 * Checks that the tables in a SQLite store match the mapped entity classes, and that the schema
 * manager finds and mends differences. A test damages the store with raw SQL through the
 * connection, then builds a SchemaManager on that same connection and mapping and looks at its
 * report or at the tables. Validate sorts what it finds into errors, which make the report
 * invalid, and warnings, which do not. Tests that save entities flush them and drop the manager
 * before touching the tables, and call NewManager if they need to read entities back.
 */
#include "StoreFixture.h"

namespace {

class SchemaTest : public StoreFixture {
protected:
    QStringList Columns(const QString& table)
    {
        QStringList names;
        SQLite::Statement query(connection->Database(), "SELECT name FROM pragma_table_info(?)");
        query.bind(1, table.toStdString());
        while (query.executeStep())
            names.append(QString::fromStdString(query.getColumn(0).getString()));
        return names;
    }
};

TEST_F(SchemaTest, TablesAndColumnsFollowTheDeclarations)
{
    // Automatic names, explicit id and join columns, the foreign column of a list without back
    // reference in the element's table, and a table per mapped class of a hierarchy.
    EXPECT_EQ(Columns(QStringLiteral("ST_ITEM")).mid(0, 4),
              (QStringList{"ST_Item_ID", "NAME", "COUNT", "AMOUNT"}));
    EXPECT_TRUE(Columns(QStringLiteral("ST_ITEM")).contains(QStringLiteral("ST_Item_Area_ID")));
    // The family has three slots, so finding S100_3 shows that the slots are numbered from 1.
    EXPECT_TRUE(Columns(QStringLiteral("ST_ITEM")).contains(QStringLiteral("S100_3")));
    EXPECT_TRUE(Columns(QStringLiteral("ST_AREA")).contains(QStringLiteral("ST_Area_File_ID")));
    EXPECT_TRUE(Columns(QStringLiteral("ST_FILE")).contains(QStringLiteral("LIST_ST_Anchor_TransferFiles_ID")));
    EXPECT_TRUE(Columns(QStringLiteral("ST_FILE_STATE")).contains(QStringLiteral("LIST_ST_FileState_States_ID")));
    EXPECT_EQ(Columns(QStringLiteral("ST_BASE_USER")), (QStringList{"ST_BaseUser_ID", "LOGIN"}));
    // The derived table holds the base's key and its own TITLE; LOGIN stays in ST_BASE_USER alone.
    EXPECT_EQ(Columns(QStringLiteral("ST_ANCHOR")), (QStringList{"ST_BaseUser_ID", "TITLE"}));
    EXPECT_FALSE(Columns(QStringLiteral("ST_SETTINGS")).contains(QStringLiteral("PASSWORD")));
    EXPECT_TRUE(db::SchemaManager(connection, mapping).Validate().IsValid());
}

TEST_F(SchemaTest, UpdateAddsMissingTableAndColumnAndKeepsRows)
{
    auto item = std::make_shared<TST_Item>();
    item->FName = QStringLiteral("kept");
    manager->Save(item);
    manager->Flush();
    manager.reset();
    // An older store: the item table without its Ratio column, no program table.
    connection->Execute(QStringLiteral("ALTER TABLE ST_ITEM DROP COLUMN RATIO"));
    connection->Execute(QStringLiteral("DROP TABLE ST_PROGRAM"));

    db::SchemaManager schema(connection, mapping);
    const db::SchemaReport report = schema.Validate();
    EXPECT_FALSE(report.IsValid());
    EXPECT_TRUE(report.errors.contains(QStringLiteral("Table ST_PROGRAM not found")));
    EXPECT_TRUE(report.actions.contains(QStringLiteral("Add column ST_ITEM.RATIO")));

    schema.Update();
    EXPECT_TRUE(schema.Validate().IsValid());
    NewManager();
    auto reloaded = manager->Find<TST_Item>(item->FID);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->FName, QStringLiteral("kept"));
    // The row lost its RATIO with the dropped column, so this 0.0 is what an old row reads after
    // Update adds the column again.
    EXPECT_EQ(reloaded->FRatio, 0.0);
}

TEST_F(SchemaTest, EveryForeignKeyColumnIsIndexedAlsoInAStoreMadeWithoutIndexes)
{
    // A reference, a back reference and a list's foreign column.
    const QStringList indexes{"IX_ST_FILE_ST_File_Program_ID", "IX_ST_ITEM_ST_Item_Area_ID", "IX_ST_FILE_LIST_ST_Anchor_TransferFiles_ID"};
    // Joining with a quote, comma, quote fills the one quoted placeholder, so names A and B become
    // IN ('A','B'). The count comes back as text, hence the string comparisons.
    const auto count = [&] {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN ('%1')").arg(indexes.join(u"','")));
    };
    // Shows first that the three names are right; with a misspelt name, the zero after the drops
    // would prove nothing.
    EXPECT_EQ(count(), QString::number(indexes.size()));
    for (const QString& index : indexes)
        connection->Execute(QStringLiteral("DROP INDEX ") + index);
    ASSERT_EQ(count(), QStringLiteral("0"));
    db::SchemaManager schema(connection, mapping);
    EXPECT_TRUE(schema.Validate().IsValid());  // a store without them is no damage
    schema.CreateMissingIndexes();
    EXPECT_EQ(count(), QString::number(indexes.size()));
}

TEST_F(SchemaTest, UnknownTablesAndColumnsAreOnlyWarnings)
{
    connection->Execute(QStringLiteral("CREATE TABLE OLD_THING (X INTEGER)"));
    connection->Execute(QStringLiteral("ALTER TABLE ST_AREA ADD COLUMN OLD_COLUMN TEXT"));
    const db::SchemaReport report = db::SchemaManager(connection, mapping).Validate();
    EXPECT_TRUE(report.IsValid());
    // One warning for OLD_THING as a whole, its column X not counted apart, and one for
    // ST_AREA.OLD_COLUMN.
    EXPECT_EQ(report.warnings.size(), 2);
}

TEST_F(SchemaTest, UpdateThatCannotMendTheStoreThrows)
{
    // A view stands where a table belongs: no column can be added to it.
    connection->Execute(QStringLiteral("DROP TABLE ST_CLIENT_INFO"));
    // The view offers the key column but not COMPANY, so Update finds the name taken and a column
    // missing.
    connection->Execute(QStringLiteral("CREATE VIEW ST_CLIENT_INFO AS SELECT 'x' AS ST_ClientInfo_ID"));
    EXPECT_THROW(db::SchemaManager(connection, mapping).Update(), std::exception);
}

TEST_F(SchemaTest, DestroyDropsEveryMappedTableAndBuildRestoresThem)
{
    auto c = MakeCase();
    manager->Save(c.anchor);
    manager->Flush();
    manager.reset();
    db::SchemaManager schema(connection, mapping);
    schema.Destroy();
    // Counts all tables in the store, not just the mapped ones, so a leftover helper table would
    // fail here too.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")), QStringLiteral("0"));
    schema.Build();
    EXPECT_TRUE(schema.Validate().IsValid());
    // Build brings back the structure only; the items saved above are gone.
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM")), 0);
}

}

TEST_F(SchemaTest, ColumnDeclaredWithATypeOfAnotherKindIsDamage)
{
    struct Declared {
        const char* type;
        bool valid;
    };
    // What counts is the kind of value SQLite derives from the declared type, not its spelling.
    // NVARCHAR(20) contains CHAR and so has text affinity like TEXT, while INTEGER and REAL are
    // numeric.
    for (const Declared declared : {Declared{"INTEGER", false}, Declared{"REAL", false}, Declared{"TEXT", true}, Declared{"NVARCHAR(20)", true}}) {
        SCOPED_TRACE(declared.type);
        {
            // ST_FILE refers to ST_PROGRAM, and with enforcement on SQLite deletes a table's rows
            // before dropping it, which checks those references. The guard's scope ends before the
            // schema is validated.
            db::ForeignKeysOff off(*connection);
            connection->Execute(QStringLiteral("DROP TABLE ST_PROGRAM"));
            connection->Execute(QStringLiteral("CREATE TABLE ST_PROGRAM (ST_Program_ID CHAR(38) NOT NULL PRIMARY KEY, NAME %1)").arg(QString::fromLatin1(declared.type)));
        }
        connection->ForgetStatements();
        db::SchemaManager schema(connection, mapping);
        const db::SchemaReport report = schema.Validate();
        EXPECT_EQ(report.IsValid(), declared.valid);
        if (!declared.valid) {
            // Must be an ASSERT: it leaves the test before errors[0] is read from an empty list.
            ASSERT_EQ(report.errors.size(), 1);
            EXPECT_TRUE(report.errors[0].startsWith(QStringLiteral("Column ST_PROGRAM.NAME is declared %1 instead of ").arg(QString::fromLatin1(declared.type))));
            EXPECT_THROW(schema.Update(), std::runtime_error);  // SQLite cannot change a column's type
        }
    }
}

TEST_F(SchemaTest, UpdateClearsReferencesIntoATableCreatedAnew)
{
    Case c = MakeCase();
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    // The id is copied before the entities are released, as it is the only handle left for finding
    // the file again.
    const QUuid fileId = c.file->FID;
    c = {};
    manager.reset();
    {
        db::ForeignKeysOff off(*connection);
        connection->Execute(QStringLiteral("DROP TABLE ST_PROGRAM"));
    }
    connection->ForgetStatements();
    db::SchemaManager(connection, mapping).Update();
    // The new ST_PROGRAM is empty, so the one file's program id would point at nothing; Update
    // sets it to NULL.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ST_FILE WHERE ST_File_Program_ID IS NULL")), QStringLiteral("1"));
    // References into tables that were not recreated stay: all three items keep their area.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ST_ITEM WHERE ST_Item_Area_ID IS NOT NULL")), QStringLiteral("3"));

    // Saving the file again no longer breaks its foreign key.
    NewManager();
    auto file = manager->Find<TST_File>(fileId);
    file->FFileID = QStringLiteral("edited");
    file->MarkChanged();
    manager->Flush();
    // Still NULL after the file was written again, so the old program id did not come back with
    // the save.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ST_FILE WHERE ST_File_Program_ID IS NULL")), QStringLiteral("1"));
}
