// The rollback journal written through a buffer: a large transaction rolled back, cut off by a crash
// or failing to write its journal leaves the store as last committed.
#include "platform/db/Connection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <memory>
#include <sys/types.h>

namespace {

// Rows of about 1 KB: rewriting them all journals some 1,000 pages, many times the buffer.
constexpr int kRows = 4000;
// A page cache this small (in pages) spills changed pages into the store mid-transaction.
constexpr int kSpillingCachePages = 20;

class JournalBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        connection = std::make_unique<db::Connection>(StorePath());
        connection->Execute(QStringLiteral("CREATE TABLE T(id INTEGER PRIMARY KEY, body TEXT)"));
        connection->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                           "INSERT INTO T SELECT i, 'committed' || hex(randomblob(500)) FROM n")
                                .arg(kRows));
    }

    QString StorePath() const { return dir.filePath(QStringLiteral("store.sdb")); }

    static void RewriteRows(db::Connection& connection, const QString& which = QStringLiteral("1"))
    {
        connection.Execute(QStringLiteral("UPDATE T SET body = 'rewritten' || substr(body, 10) WHERE ") + which);
    }

    // The store holds every row as committed, and nothing else.
    static void ExpectCommitted(const QString& path)
    {
        db::Connection reopened(path);
        SQLite::Database& database = reopened.Database();
        EXPECT_EQ(database.execAndGet("SELECT COUNT(*) FROM T WHERE body LIKE 'committed%'").getInt(), kRows);
        EXPECT_EQ(database.execAndGet("SELECT COUNT(*) FROM T").getInt(), kRows);
        EXPECT_EQ(database.execAndGet("PRAGMA integrity_check").getString(), "ok");
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Connection> connection;
};

TEST_F(JournalBufferTest, LargeTransactionRolledBackLeavesTheCommittedRows)
{
    struct Case {
        const char* what;
        int cachePages;
        const char* begin;
        const char* end;
    };
    const Case cases[]{
        {"rolled back from the cache", 100000, "BEGIN", "ROLLBACK"},
        {"rolled back after changed pages spilled into the store", kSpillingCachePages, "BEGIN", "ROLLBACK"},
        {"rolled back to a savepoint after spills, then committed", kSpillingCachePages, "BEGIN; SAVEPOINT s",
         "ROLLBACK TO s; RELEASE s; COMMIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        connection->Execute(QStringLiteral("PRAGMA cache_size = %1").arg(c.cachePages));
        connection->Execute(QString::fromLatin1(c.begin));
        RewriteRows(*connection);
        connection->Execute(QString::fromLatin1(c.end));
        EXPECT_EQ(connection->Database().execAndGet("SELECT COUNT(*) FROM T WHERE body LIKE 'committed%'").getInt(), kRows);
        ExpectCommitted(StorePath());
    }
}

TEST_F(JournalBufferTest, TransactionCutOffAfterSpillsIsRolledBackOnTheNextOpen)
{
    connection->Execute(QStringLiteral("PRAGMA cache_size = %1").arg(kSpillingCachePages));
    connection->Execute(QStringLiteral("BEGIN"));
    RewriteRows(*connection);
    // What a crash leaves now: the store with the pages spilled so far, the journal with what was
    // written out of the buffer (the rest of it is lost).
    QTemporaryDir crashed;
    const QString crashedStore = crashed.filePath(QStringLiteral("store.sdb"));
    ASSERT_TRUE(QFile::copy(StorePath(), crashedStore));
    ASSERT_TRUE(QFile::copy(StorePath() + QStringLiteral("-journal"), crashedStore + QStringLiteral("-journal")));
    connection->Execute(QStringLiteral("ROLLBACK"));
    QFile store(crashedStore);
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    ASSERT_TRUE(store.readAll().contains("rewritten")) << "no changed page reached the store before the cut";

    ExpectCommitted(crashedStore);
    EXPECT_FALSE(QFile::exists(crashedStore + QStringLiteral("-journal")));
}

// The default VFS's writes of more than one journalled page fail as on a full disk while it lives
// (the first `failures` of them, all when negative): only the buffer's write-outs are that large.
class FailingLargeWrites {
public:
    using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
    static constexpr size_t kLargestPageWrite = 4096 + 8;

    explicit FailingLargeWrites(int failures = -1)
    {
        s_failuresLeft = failures;
        for (Call& call : s_calls) {
            call.original = reinterpret_cast<Pwrite>(m_vfs->xGetSystemCall(m_vfs, call.name));
            if (call.original)
                m_vfs->xSetSystemCall(m_vfs, call.name, reinterpret_cast<sqlite3_syscall_ptr>(call.failing));
        }
    }
    ~FailingLargeWrites() { m_vfs->xSetSystemCall(m_vfs, nullptr, nullptr); }  // every call as it was
    bool Installed() const { return s_calls[0].original || s_calls[1].original; }

private:
    struct Call {
        const char* name;
        Pwrite failing;
        Pwrite original;
    };
    template <int N>
    static ssize_t FailLarge(int fd, const void* data, size_t bytes, off_t offset)
    {
        if (bytes > kLargestPageWrite && s_failuresLeft != 0) {
            if (s_failuresLeft > 0)
                --s_failuresLeft;
            errno = ENOSPC;
            return -1;
        }
        return s_calls[N].original(fd, data, bytes, offset);
    }
    static inline Call s_calls[]{{"pwrite", FailLarge<0>, nullptr}, {"pwrite64", FailLarge<1>, nullptr}};
    static inline int s_failuresLeft = -1;
    sqlite3_vfs* m_vfs = sqlite3_vfs_find(nullptr);
};

TEST_F(JournalBufferTest, FailingJournalWriteFailsTheWriteAndKeepsTheCommittedRows)
{
    struct Case {
        const char* what;
        const char* rows;
    };
    const Case cases[]{
        {"the buffer written out when full, mid-statement", "1"},
        {"the buffer written out at the commit", "id <= 20"},  // a few pages: less than the buffer holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            FailingLargeWrites failing;
            ASSERT_TRUE(failing.Installed());
            try {
                RewriteRows(*connection, QString::fromLatin1(c.rows));
                ADD_FAILURE() << "the write succeeded";
            } catch (const SQLite::Exception& e) {
                EXPECT_EQ(e.getErrorCode(), SQLITE_FULL) << e.what();
            }
        }
        EXPECT_FALSE(connection->InTransaction());
        EXPECT_EQ(connection->Database().execAndGet("SELECT COUNT(*) FROM T WHERE body LIKE 'committed%'").getInt(), kRows);
        ExpectCommitted(StorePath());
    }
    RewriteRows(*connection);  // and the store takes writes again
    EXPECT_EQ(connection->Database().execAndGet("SELECT COUNT(*) FROM T WHERE body LIKE 'rewritten%'").getInt(), kRows);
}

// A journal write-out that fails once inside a transaction fails that statement only: its pages
// stay in the buffer and go out with the next write-out, so the statements before and after it are
// committed, and a crash before the commit still finds the store as last committed.
TEST_F(JournalBufferTest, AJournalWriteFailingOnceInATransactionFailsOnlyItsStatement)
{
    connection->Execute(QStringLiteral("PRAGMA cache_size = 100000"));  // nothing spills: the journal alone is written
    connection->Execute(QStringLiteral("BEGIN"));
    connection->Execute(QStringLiteral("UPDATE T SET body = 'before' || substr(body, 7) WHERE id <= 10"));
    {
        FailingLargeWrites failing(1);
        ASSERT_TRUE(failing.Installed());
        try {
            RewriteRows(*connection);
            ADD_FAILURE() << "the write succeeded";
        } catch (const SQLite::Exception& e) {
            EXPECT_EQ(e.getErrorCode(), SQLITE_FULL) << e.what();
        }
    }
    ASSERT_TRUE(connection->InTransaction());
    connection->Execute(QStringLiteral("UPDATE T SET body = 'after' || substr(body, 6) WHERE id > %1").arg(kRows - 10));

    QTemporaryDir crashed;
    const QString crashedStore = crashed.filePath(QStringLiteral("store.sdb"));
    ASSERT_TRUE(QFile::copy(StorePath(), crashedStore));
    ASSERT_TRUE(QFile::copy(StorePath() + QStringLiteral("-journal"), crashedStore + QStringLiteral("-journal")));
    ExpectCommitted(crashedStore);

    connection->Execute(QStringLiteral("COMMIT"));
    db::Connection reopened(StorePath());
    SQLite::Database& database = reopened.Database();
    EXPECT_EQ(database.execAndGet("SELECT COUNT(*) FROM T WHERE body LIKE 'before%'").getInt(), 10);
    EXPECT_EQ(database.execAndGet("SELECT COUNT(*) FROM T WHERE body LIKE 'after%'").getInt(), 10);
    EXPECT_EQ(database.execAndGet("SELECT COUNT(*) FROM T WHERE body LIKE 'committed%'").getInt(), kRows - 20);
    EXPECT_EQ(database.execAndGet("PRAGMA integrity_check").getString(), "ok");
}

}
