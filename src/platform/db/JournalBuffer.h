// A VFS over SQLite's default one that writes a rollback journal's appends in few large writes.
#pragma once

namespace db {

// The name under which the VFS is registered, on the first call (never as the default). Every file
// but a main rollback journal is opened by the default VFS as it is. A main journal's writes that
// continue one another gather in a buffer, written out before anything that could see the file (a
// read, its size, a truncation, a sync, a file control, closing it) and before a write elsewhere in
// it. A failed write-out is the error of the call that made it.
// Safe only while the connection syncs the journal before it writes a database page (synchronous
// not OFF, and a default VFS that does not report its files as sequential, which would skip the
// syncs): a page's original then reaches the journal file before the page is overwritten.
const char* JournalBufferVfsName();

}
