// One open store file: the SQLite connection, the lock every use of it holds, cached prepared
// statements and the foreign-key switch.
#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

struct sqlite3_stmt;

namespace db {

// A statement prepared once and reused; errors throw SQLite::Exception.
class PreparedStatement {
public:
    PreparedStatement(SQLite::Database& database, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    sqlite3_stmt* Raw() const { return m_statement; }
    // Steps once: true while a row is ready.
    bool Step();
    // Runs to the end and answers the number of rows changed.
    int Execute();
    void Reset();

private:
    SQLite::Database& m_database;
    sqlite3_stmt* m_statement = nullptr;
};

class Connection {
public:
    // Opens the file read-write, creating it when missing, with foreign keys enforced and the
    // rollback journal's appends written through a buffer (JournalBuffer.h). SQLite's own lock
    // around every call is left out: Mutex() already keeps two threads from using the connection at
    // once, and that lock taken again per column read cost a seventh of a load. A store locked by
    // another connection is waited for up to `busyTimeoutMs` before an operation reports
    // SQLITE_BUSY.
    explicit Connection(const QString& path, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    SQLite::Database& Database() { return m_database; }
    QString Path() const { return m_path; }
    // Held by every operation on the store, so the UI thread and a worker never interleave: SQLite
    // does not lock the connection by itself.
    std::recursive_mutex& Mutex() { return m_mutex; }

    // A statement prepared once per connection and reset for reuse; bind every parameter before use.
    PreparedStatement& Prepared(const QString& sql);
    void Execute(const QString& sql);

    // Foreign-key enforcement. SQLite ignores the switch inside a transaction, so switching there
    // is a programming error.
    void SetForeignKeys(bool on);
    bool ForeignKeys();
    bool InTransaction();
    // Drops the cached statements (their tables may be rebuilt).
    void ForgetStatements();

private:
    QString m_path;
    SQLite::Database m_database;
    std::recursive_mutex m_mutex;
    QHash<QString, std::shared_ptr<PreparedStatement>> m_statements;
};

// Room in the page cache for one transaction that writes many pages, taken before the transaction
// begins and given back after it ends. With SQLite's cache of 2 MB such a write spills changed pages
// into the file mid-transaction, each spill syncing the journal once more, writes again a page
// changed after its spill, and reads again the pages of the tree that the changed ones pushed out.
// For the scope the cache holds up to kBytes; as the scope ends it shrinks back, SQLite frees the
// pages beyond its size and the heap's freed memory goes back to the system, so none stays resident.
class RoomForLargeWrite {
public:
    static constexpr int kBytes = 32 << 20;
    explicit RoomForLargeWrite(Connection& connection);
    ~RoomForLargeWrite();
    RoomForLargeWrite(const RoomForLargeWrite&) = delete;
    RoomForLargeWrite& operator=(const RoomForLargeWrite&) = delete;

private:
    Connection& m_connection;
    int m_cacheSize;  // as set before: pages, or KiB when negative
};

// Switches foreign-key enforcement off for a scope and on again on the way out, also on an exception.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(Connection& connection) : m_connection(connection) { m_connection.SetForeignKeys(false); }
    ~ForeignKeysOff();
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    Connection& m_connection;
};

}
