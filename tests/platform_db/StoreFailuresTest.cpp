// What the store does when loading or saving fails: lazy lists that could not load, values and
// references SQLite refuses, and secrets that must never be written inside (or for) a failed save.
#include "StoreFixture.h"

#include <QCoreApplication>
#include <QTimer>
#include <sqlite3.h>

namespace {

using StoreFailuresTest = StoreFixture;

// Secrets written through an event loop of their own, as a keychain that waits for its answer
// would: whatever is queued on the thread runs inside the write.
class EventLoopSecrets : public MemorySecrets {
public:
    void Write(const QString& key, const QString& value) override
    {
        QCoreApplication::processEvents();
        MemorySecrets::Write(key, value);
    }
};

TEST_F(StoreFailuresTest, LazyListWhoseFirstLoadFailsLoadsOnTheNextReadAndKeepsItsRows)
{
    Case c = MakeCase();
    for (const char* id : {"2", "3"}) {
        auto file = std::make_shared<TST_File>();
        file->FFileID = QString::fromLatin1(id);
        c.anchor->FTransferFiles.Add(file);
    }
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    const QUuid anchorId = c.anchor->FID;
    c = {};
    NewManager();
    connection->Database().setBusyTimeout(50);
    auto anchor = manager->Find<TST_Anchor>(anchorId);
    {
        SQLite::Database other(connection->Path().toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        EXPECT_THROW(anchor->FTransferFiles.Count(), SQLite::Exception);
        EXPECT_FALSE(anchor->FTransferFiles.IsLoaded());
        anchor->FTitle = QStringLiteral("edited while the list could not load");
        anchor->MarkChanged();
        other.exec("ROLLBACK");
    }
    manager->Flush();  // the list was never loaded: it is not written back
    EXPECT_EQ(Rows(QStringLiteral("ST_FILE WHERE LIST_ST_Anchor_TransferFiles_ID IS NOT NULL")), 3);

    auto added = std::make_shared<TST_File>();
    added->FFileID = QStringLiteral("4");
    anchor->FTransferFiles.Add(added);  // loads the stored files first
    manager->Flush();
    anchor.reset();
    added.reset();
    NewManager();
    EXPECT_EQ(manager->Find<TST_Anchor>(anchorId)->FTransferFiles.Count(), 4);
}

TEST_F(StoreFailuresTest, RefusedObjectIsReportedAndLaterSavesOfOtherObjectsSucceed)
{
    Case c = MakeCase();
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    sqlite3_limit(connection->Database().getHandle(), SQLITE_LIMIT_LENGTH, 5000);

    struct Refusal {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };
    const std::vector<Refusal> refusals{
        {"a value too big", [&] { c.items[1]->FName = QString(6000, u'x'); },
         [&] { c.items[1]->FName = QStringLiteral("short again"); }},
        {"a reference to a row that does not exist", [&] { c.items[1]->FArea.SetId(QUuid::createUuid()); },
         [&] { c.items[1]->FArea.Set(c.area); }},
    };
    const QString itemQuery = QStringLiteral("SELECT NAME FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(guid::ToText(c.items[2]->FID));
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const QString storedBefore = Scalar(itemQuery);
        const QString edited = QStringLiteral("edited with ") + QString::fromLatin1(refusal.what);
        refusal.breakIt();
        c.items[1]->MarkChanged();
        c.items[2]->FName = edited;
        c.items[2]->MarkChanged();
        try {
            manager->Flush();
            ADD_FAILURE() << "the flush was accepted";
        } catch (const db::FlushError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("TST_Item ") + guid::ToText(c.items[1]->FID)));
            ASSERT_EQ(e.Refused().size(), 1u);
            EXPECT_EQ(e.Refused()[0], c.items[1]);
        }
        EXPECT_EQ(Scalar(itemQuery), storedBefore);

        // The next save stores the other changes; the refused object waits for its next change.
        c.area->FName = QStringLiteral("edited after the failure");
        c.area->MarkChanged();
        manager->Flush();
        EXPECT_EQ(Scalar(itemQuery), edited);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM ST_AREA WHERE ST_Area_ID = '%1'").arg(guid::ToText(c.area->FID))),
                  QStringLiteral("edited after the failure"));

        refusal.mendIt();
        c.items[1]->MarkChanged();
        manager->Flush();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ST_Item_Area_ID FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(guid::ToText(c.items[1]->FID))),
                  guid::ToText(c.area->FID));
    }
}

// Rows changed in the same columns are written many to a statement. A row SQLite refuses only as
// the statement runs (its record too big, each value fitting) is still the one object reported,
// nothing of the save is stored, and the next save stores the others.
TEST_F(StoreFailuresTest, ARowRefusedAmongManyWrittenTogetherIsTheOneReported)
{
    Case c = MakeCase();
    AddItems(c, 8);
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    sqlite3_limit(connection->Database().getHandle(), SQLITE_LIMIT_LENGTH, 5000);
    const QString stored = QStringLiteral("SELECT group_concat(NAME || IFNULL(NOTE, '')) FROM ST_ITEM");
    const QString before = Scalar(stored);
    const size_t tooBig = 5;
    for (size_t n = 0; n < c.items.size(); ++n) {
        c.items[n]->FName = n == tooBig ? QString(3000, u'a') : QStringLiteral("n%1").arg(n);
        c.items[n]->FNote = n == tooBig ? QString(3000, u'b') : QStringLiteral("x%1").arg(n);
        c.items[n]->MarkChanged();
    }
    try {
        manager->Flush();
        ADD_FAILURE() << "the flush was accepted";
    } catch (const db::FlushError& e) {
        ASSERT_EQ(e.Refused().size(), 1u);
        EXPECT_EQ(e.Refused()[0], c.items[tooBig]);
    }
    EXPECT_EQ(Scalar(stored), before);
    EXPECT_FALSE(connection->InTransaction());

    c.area->FName = QStringLiteral("edited after the failure");
    c.area->MarkChanged();
    manager->Flush();
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM WHERE NAME LIKE 'n%'")), qint64(c.items.size()) - 1);
}

// A store another connection holds locked while rows are written many to a statement: the save
// fails whole, leaves no transaction open, and the next one stores every row.
TEST_F(StoreFailuresTest, AStoreLockedWhileRowsAreWrittenTogetherTakesThemAtTheNextSave)
{
    Case c = MakeCase();
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    connection->Database().setBusyTimeout(50);
    for (size_t n = 0; n < c.items.size(); ++n) {
        c.items[n]->FName = QStringLiteral("locked %1").arg(n);
        c.items[n]->MarkChanged();
    }
    {
        SQLite::Database other(connection->Path().toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        EXPECT_ANY_THROW(manager->Flush());
        EXPECT_FALSE(connection->InTransaction());
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM WHERE NAME LIKE 'locked%'")), 0);
    manager->Flush();
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM WHERE NAME LIKE 'locked%'")), qint64(c.items.size()));
}

TEST_F(StoreFailuresTest, SecretsAreWrittenAfterTheCommitAndNeverForAFailedSave)
{
    auto loopSecrets = std::make_shared<EventLoopSecrets>();
    secrets = loopSecrets;
    NewManager();
    auto settings = std::make_shared<TST_Settings>();
    settings->FPassword = QStringLiteral("not for a failed save");
    auto tooBig = std::make_shared<TST_Program>();
    tooBig->FName = QString(6000, u'x');
    sqlite3_limit(connection->Database().getHandle(), SQLITE_LIMIT_LENGTH, 5000);
    manager->Save(settings);
    manager->Save(tooBig);
    EXPECT_THROW(manager->Flush(), db::FlushError);
    EXPECT_TRUE(loopSecrets->values.empty());

    // A timer that fires while the secret is written finds the save's transaction committed.
    tooBig->FName = QStringLiteral("fits");
    tooBig->MarkChanged();
    settings->FPassword = QStringLiteral("stored after the commit");
    settings->MarkChanged();
    int fired = 0;
    bool sawTransaction = false;
    QTimer::singleShot(0, [&] {
        ++fired;
        sawTransaction = connection->InTransaction() || Rows(QStringLiteral("ST_SETTINGS")) == 0;
    });
    manager->Flush();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(sawTransaction);
    ASSERT_EQ(loopSecrets->values.size(), 1u);
    EXPECT_EQ(loopSecrets->values.begin()->second, QStringLiteral("stored after the commit"));
}

}

namespace {

// A flush the store cannot take (it is full) leaves the changes in memory; dropping them puts the
// objects back as the store has them, in place: changed values and lists read as stored, an object
// never stored is forgotten, and no later flush writes any of it.
TEST_F(StoreFailuresTest, ChangesAFullStoreDidNotTakeAreDroppedAndTheObjectsReadAsStored)
{
    Case c = MakeCase();
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    const int pages = connection->Database().execAndGet("PRAGMA page_count").getInt();
    connection->Database().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages).toStdString());
    c.anchor->FTitle = QStringLiteral("changed");
    c.anchor->MarkChanged();
    c.items[0]->FName = QString(200000, u'x');
    c.items[0]->MarkChanged();
    auto added = std::make_shared<TST_File>();
    added->FFileID = QStringLiteral("new");
    c.anchor->FTransferFiles.Add(added);
    EXPECT_THROW(manager->Flush(), SQLite::Exception);
    connection->Database().exec("PRAGMA max_page_count = 1073741823");

    manager->DropUnsavedChanges();
    EXPECT_EQ(c.anchor->FTitle, "anchor");
    EXPECT_EQ(c.items[0]->FName, "Item 1");
    ASSERT_EQ(c.anchor->FTransferFiles.Count(), 1);
    EXPECT_EQ(c.anchor->FTransferFiles.At(0), c.file);
    EXPECT_FALSE(manager->IsManaged(*added));
    EXPECT_FALSE(manager->IsObjectChanged(*c.anchor));
    manager->Flush();
    EXPECT_EQ(Rows(QStringLiteral("ST_FILE")), 1);
    const QUuid anchorId = c.anchor->FID;
    NewManager();
    const auto stored = manager->Find<TST_Anchor>(anchorId);
    EXPECT_EQ(stored->FTitle, "anchor");
    EXPECT_EQ(stored->FTransferFiles.At(0)->FAreas.At(0)->FAreaItems.At(0)->FName, "Item 1");
}

}
