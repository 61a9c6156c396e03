#include "platform/db/JournalBuffer.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace db {
namespace {

// SQLite journals a changed page as three writes (its number, the page, a checksum): a rewrite of
// thousands of pages takes a few hundred writes of this size instead. The default VFS on Unix writes
// less than 128 KiB per call (it masks the length with 0x1ffff), so a buffer must stay below that.
constexpr int kBufferBytes = 64 << 10;

// A main journal as SQLite sees it; the default VFS's file follows it in the memory SQLite gives
// for the file (szOsFile).
struct BufferedJournal {
    sqlite3_file file;  // first, so that SQLite's file pointer is this struct's
    char* buffer;
    int used;
    sqlite3_int64 start;  // the file offset of buffer[0]

    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
// SQLite gives a file's memory 8-aligned; the default VFS's file must start so after this one.
static_assert(sizeof(BufferedJournal) % 8 == 0);

BufferedJournal* Journal(sqlite3_file* file)
{
    return reinterpret_cast<BufferedJournal*>(file);
}

// SQLite counts the pages whose writes were taken as journalled. When the write-out fails they stay
// in the buffer, so that a rollback's read of the journal fails too (and SQLite distrusts its cache)
// unless a later write-out succeeds: a rollback never finds a page missing that it counts on.
int Flush(BufferedJournal* journal)
{
    if (journal->used == 0)
        return SQLITE_OK;
    const int rc = journal->Real()->pMethods->xWrite(journal->Real(), journal->buffer, journal->used, journal->start);
    if (rc == SQLITE_OK)
        journal->used = 0;
    return rc;
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    BufferedJournal* journal = Journal(file);
    const bool continues = journal->used > 0 && offset == journal->start + journal->used && journal->used + amount <= kBufferBytes;
    if (!continues) {
        if (const int rc = Flush(journal); rc != SQLITE_OK)
            return rc;
        if (amount > kBufferBytes)
            return journal->Real()->pMethods->xWrite(journal->Real(), data, amount, offset);
        journal->start = offset;
    }
    std::memcpy(journal->buffer + journal->used, data, size_t(amount));
    journal->used += amount;
    return SQLITE_OK;
}

// A buffer that cannot be written out is lost with the file: it was never synced, so no page of
// the store was overwritten after the pages it holds.
int Close(sqlite3_file* file)
{
    BufferedJournal* journal = Journal(file);
    const int flushed = Flush(journal);
    const int closed = journal->Real()->pMethods->xClose(journal->Real());
    sqlite3_free(journal->buffer);
    journal->buffer = nullptr;
    return flushed != SQLITE_OK ? flushed : closed;
}

// The default VFS's file method `Method`, passed on as it is or after the buffer is written out.
template <auto Method>
struct JournalCall;
template <typename... Args, int (*sqlite3_io_methods::*Method)(sqlite3_file*, Args...)>
struct JournalCall<Method> {
    static int Passed(sqlite3_file* file, Args... args)
    {
        sqlite3_file* real = Journal(file)->Real();
        return (real->pMethods->*Method)(real, args...);
    }
    static int AfterFlush(sqlite3_file* file, Args... args)
    {
        if (const int rc = Flush(Journal(file)); rc != SQLITE_OK)
            return rc;
        return Passed(file, args...);
    }
};

// Version 1: a journal is never memory-mapped nor shared-memory.
const sqlite3_io_methods kJournalMethods = {
    1,
    Close,
    JournalCall<&sqlite3_io_methods::xRead>::AfterFlush,
    Write,
    JournalCall<&sqlite3_io_methods::xTruncate>::AfterFlush,
    JournalCall<&sqlite3_io_methods::xSync>::AfterFlush,
    JournalCall<&sqlite3_io_methods::xFileSize>::AfterFlush,
    JournalCall<&sqlite3_io_methods::xLock>::Passed,
    JournalCall<&sqlite3_io_methods::xUnlock>::Passed,
    JournalCall<&sqlite3_io_methods::xCheckReservedLock>::Passed,
    JournalCall<&sqlite3_io_methods::xFileControl>::AfterFlush,
    JournalCall<&sqlite3_io_methods::xSectorSize>::Passed,
    JournalCall<&sqlite3_io_methods::xDeviceCharacteristics>::Passed,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

sqlite3_vfs* Base(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    sqlite3_vfs* base = Base(vfs);
    if (!(flags & SQLITE_OPEN_MAIN_JOURNAL))
        return base->xOpen(base, name, file, flags, outFlags);
    BufferedJournal* journal = Journal(file);
    journal->file.pMethods = nullptr;  // no xClose for a file that failed to open
    journal->Real()->pMethods = nullptr;
    journal->buffer = static_cast<char*>(sqlite3_malloc(kBufferBytes));
    if (!journal->buffer)
        return SQLITE_NOMEM;
    journal->used = 0;
    journal->start = 0;
    const int rc = base->xOpen(base, name, journal->Real(), flags, outFlags);
    if (rc != SQLITE_OK) {
        if (journal->Real()->pMethods)
            journal->Real()->pMethods->xClose(journal->Real());
        sqlite3_free(journal->buffer);
        return rc;
    }
    journal->file.pMethods = &kJournalMethods;
    return SQLITE_OK;
}

// The default VFS's method `Method`, passed on to it.
template <auto Method>
struct BaseCall;
template <typename Result, typename... Args, Result (*sqlite3_vfs::*Method)(sqlite3_vfs*, Args...)>
struct BaseCall<Method> {
    static Result Passed(sqlite3_vfs* vfs, Args... args) { return (Base(vfs)->*Method)(Base(vfs), args...); }
};

sqlite3_vfs MakeVfs(sqlite3_vfs* base)
{
    return {
        base->iVersion,
        int(sizeof(BufferedJournal)) + base->szOsFile,
        base->mxPathname,
        nullptr,
        "journal-buffer",
        base,
        Open,
        BaseCall<&sqlite3_vfs::xDelete>::Passed,
        BaseCall<&sqlite3_vfs::xAccess>::Passed,
        BaseCall<&sqlite3_vfs::xFullPathname>::Passed,
        BaseCall<&sqlite3_vfs::xDlOpen>::Passed,
        BaseCall<&sqlite3_vfs::xDlError>::Passed,
        BaseCall<&sqlite3_vfs::xDlSym>::Passed,
        BaseCall<&sqlite3_vfs::xDlClose>::Passed,
        BaseCall<&sqlite3_vfs::xRandomness>::Passed,
        BaseCall<&sqlite3_vfs::xSleep>::Passed,
        BaseCall<&sqlite3_vfs::xCurrentTime>::Passed,
        BaseCall<&sqlite3_vfs::xGetLastError>::Passed,
        BaseCall<&sqlite3_vfs::xCurrentTimeInt64>::Passed,
        BaseCall<&sqlite3_vfs::xSetSystemCall>::Passed,
        BaseCall<&sqlite3_vfs::xGetSystemCall>::Passed,
        BaseCall<&sqlite3_vfs::xNextSystemCall>::Passed,
    };
}

}

const char* JournalBufferVfsName()
{
    static const char* const name = [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base)
            throw std::runtime_error("SQLite has no default VFS");
        static sqlite3_vfs vfs = MakeVfs(base);
        if (const int rc = sqlite3_vfs_register(&vfs, 0); rc != SQLITE_OK)
            throw std::runtime_error(std::string("the journal-buffer VFS was not registered: ") + sqlite3_errstr(rc));
        return vfs.zName;
    }();
    return name;
}

}
