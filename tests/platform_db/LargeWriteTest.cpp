// A flush of thousands of objects: written with room in the page cache, which it gives back, and
// rolled back whole when it fails.
#include "StoreFixture.h"

#include <sqlite3.h>

namespace {

using LargeWriteTest = StoreFixture;

// More items than a flush writes without room, each with a long name: together several times
// SQLite's 2 MB cache.
constexpr int kItems = 2500;

void AddLongItems(const std::shared_ptr<TST_Area>& area, int count)
{
    for (int n = 0; n < count; ++n) {
        auto item = std::make_shared<TST_Item>();
        item->FName = QStringLiteral("item %1 ").arg(n) + QString(2000, u'n');
        item->FArea.Set(area);
        area->FAreaItems.Add(item);
    }
}

int CacheBytes(db::Connection& connection)
{
    int used = 0;
    int highwater = 0;
    sqlite3_db_status(connection.Database().getHandle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highwater, 0);
    return used;
}

TEST_F(LargeWriteTest, StoresEveryRowAndGivesTheCacheBack)
{
    const QString cacheSizeBefore = Scalar(QStringLiteral("PRAGMA cache_size"));
    Case c = MakeCase();
    AddLongItems(c.area, kItems);
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM")), kItems + 3);
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA cache_size")), cacheSizeBefore);
    // The items alone take about 10 MB; what the cache keeps stays within its usual 2 MB.
    EXPECT_LE(CacheBytes(*connection), 2200 * 1024);

    // Rewritten whole (every item changed), as a start that moves every identity hash does.
    for (const auto& item : c.area->FAreaItems.ToVector()) {
        item->FName += u'!';
        item->MarkChanged();
    }
    manager->Flush();
    NewManager();
    const auto area = manager->Find<TST_Area>(c.area->FID);
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->FAreaItems.At(kItems - 1)->FName.endsWith(u'!'));
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA cache_size")), cacheSizeBefore);
    EXPECT_LE(CacheBytes(*connection), 2200 * 1024);
}

TEST_F(LargeWriteTest, FailingLargeWriteStoresNothingAndGivesTheCacheBack)
{
    const QString cacheSizeBefore = Scalar(QStringLiteral("PRAGMA cache_size"));
    Case c = MakeCase();
    manager->SaveOrUpdate(c.anchor);
    manager->Flush();
    const QString firstName = c.items[0]->FName;
    c.items[0]->FName = QStringLiteral("edited with the large write");
    c.items[0]->MarkChanged();
    AddLongItems(c.area, kItems);
    // The last item is refused after thousands of rows were written in the transaction.
    sqlite3_limit(connection->Database().getHandle(), SQLITE_LIMIT_LENGTH, 5000);
    c.area->FAreaItems.At(c.area->FAreaItems.Count() - 1)->FName = QString(6000, u'x');
    EXPECT_THROW(manager->Flush(), db::FlushError);
    EXPECT_EQ(Rows(QStringLiteral("ST_ITEM")), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM ST_ITEM WHERE ST_Item_ID = '%1'").arg(guid::ToText(c.items[0]->FID))),
              firstName);
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(Scalar(QStringLiteral("PRAGMA cache_size")), cacheSizeBefore);
    EXPECT_LE(CacheBytes(*connection), 2200 * 1024);
}

}
