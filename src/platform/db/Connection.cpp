/*
 * Runs SQL on one SQLite store through statements compiled once per SQL text and kept by the
 * connection. A caller takes a statement from the cache, binds its parameters, then steps it row
 * by row or runs it to the end. The connection's methods lock only for their own duration, so a
 * caller holds the recursive mutex itself across binding and stepping. Two scope guards change a
 * connection setting on entry and put it back on exit, logging a failure instead of throwing.
 */
#include "platform/db/Connection.h"

#include "platform/db/JournalBuffer.h"

#include "platform/core/MemoryPolicy.h"
#include "platform/core/Trace.h"

#include <QScopeGuard>
#include <sqlite3.h>

#include <stdexcept>

namespace db {

PreparedStatement::PreparedStatement(SQLite::Database& database, const QString& sql)
    : m_database(database)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(database.getHandle(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(database.getHandle(), rc);
}

PreparedStatement::~PreparedStatement()
{
    // The connection declares its statements after its database, so they are finalized before the
    // database closes.
    sqlite3_finalize(m_statement);
}

bool PreparedStatement::Step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Reset first, so a failed statement holds no locks and can run again; the connection still
    // has the error message for the exception.
    sqlite3_reset(m_statement);
    throw SQLite::Exception(m_database.getHandle(), rc);
}

int PreparedStatement::Execute()
{
    // The statement is kept for reuse: without this it would hold its last values, a long text
    // among them, until it runs again, and texts bound where they lie after their buffer is gone.
    const auto clear = qScopeGuard([this] { sqlite3_clear_bindings(m_statement); });
    while (Step()) {
    }
    return sqlite3_changes(m_database.getHandle());
}

void PreparedStatement::Reset()
{
    sqlite3_reset(m_statement);
}

Connection::Connection(const QString& path, int busyTimeoutMs)
    : m_path(path)
    , m_database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, busyTimeoutMs,
                 JournalBufferVfsName())
{
    // The journal's buffer relies on SQLite's default synchronous FULL, which nothing here changes:
    // the journal is synced, writing out the buffer, before any page of the store is overwritten.
    m_database.exec("PRAGMA foreign_keys = ON");
}

PreparedStatement& Connection::Prepared(const QString& sql)
{
    std::lock_guard lock(m_mutex);
    // A new text inserts a null pointer; if preparing throws, that null stays and the next call
    // prepares again. Asking for the same text twice yields the same statement, so the second call
    // restarts a walk still in progress.
    auto& statement = m_statements[sql];
    if (!statement)
        statement = std::make_shared<PreparedStatement>(m_database, sql);
    else
        statement->Reset();
    return *statement;
}

void Connection::Execute(const QString& sql)
{
    std::lock_guard lock(m_mutex);
    m_database.exec(sql.toStdString());
}

void Connection::SetForeignKeys(bool on)
{
    std::lock_guard lock(m_mutex);
    if (InTransaction())
        throw std::logic_error("foreign-key enforcement cannot change inside a transaction");
    m_database.exec(on ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
}

bool Connection::ForeignKeys()
{
    std::lock_guard lock(m_mutex);
    return m_database.execAndGet("PRAGMA foreign_keys").getInt() != 0;
}

bool Connection::InTransaction()
{
    return sqlite3_get_autocommit(m_database.getHandle()) == 0;
}

void Connection::ForgetStatements()
{
    std::lock_guard lock(m_mutex);
    // References handed out by Prepared dangle from here on.
    m_statements.clear();
}

RoomForLargeWrite::RoomForLargeWrite(Connection& connection)
    : m_connection(connection)
{
    std::lock_guard lock(m_connection.Mutex());
    SQLite::Database& database = m_connection.Database();
    m_cacheSize = database.execAndGet("PRAGMA cache_size").getInt();
    // 32 << 20 bytes become "-32768", that is 32768 KiB.
    database.exec("PRAGMA cache_size = -" + std::to_string(kBytes / 1024));  // negative: KiB
}

RoomForLargeWrite::~RoomForLargeWrite()
{
    try {
        std::lock_guard lock(m_connection.Mutex());
        m_connection.Database().exec("PRAGMA cache_size = " + std::to_string(m_cacheSize));
    } catch (const std::exception& e) {
        trace::Write(QStringLiteral("Page cache not shrunk back: ") + QString::fromUtf8(e.what()));
    }
    memory::ReturnFreeMemory();
}

ForeignKeysOff::~ForeignKeysOff()
{
    // Switching throws while a transaction is open, so the transaction must end before this scope
    // does, or enforcement stays off.
    try {
        m_connection.SetForeignKeys(true);
    } catch (const std::exception& e) {
        trace::Write(QStringLiteral("Foreign keys not switched on again: ") + QString::fromUtf8(e.what()));
    }
}

}
