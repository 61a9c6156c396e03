// Writing managed objects to the store: a flush of what changed in one transaction, and deleting rows.
#pragma once

#include "platform/db/ObjectManagerCore.h"

namespace db {

// Attaches what the changes of marked objects newly reach, then writes every examined object
// that is new or differs from its stored state, in one transaction; on failure what it took
// stays marked.
void FlushMarked(Core& core);
// Deletes the object's rows, table by table from its own class up to the root.
void DeleteRows(Connection& connection, const Entry& entry);

}
