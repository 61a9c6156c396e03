// Writing managed objects to the store: a flush of what changed in one transaction, and deleting rows.
#pragma once

#include "platform/db/ObjectManagerCore.h"

namespace db {

// Attaches what the changes of marked objects newly reach, then writes every examined object
// that is new or differs from its stored state and deletes the doomed objects (managed ones, as
// CollectRemovals gives them), in one transaction; on failure what it took stays marked and
// the doomed objects stay managed. The write observer is told first, unless `observerTold` says
// the caller already told it of the doomed objects.
void FlushMarked(Core& core, const std::vector<ObjectPtr>& doomed, bool observerTold = false);
// Deletes the rows of the doomed objects that are stored, inside the caller's transaction.
void DeleteRemoved(Core& core, const std::vector<ObjectPtr>& doomed);
// After the deleting transaction committed: the doomed objects are no longer managed, and a
// cascade never inserts them again.
void ForgetRemoved(Core& core, const std::vector<ObjectPtr>& doomed);
// Deletes the object's rows, table by table from its own class up to the root.
void DeleteRows(Connection& connection, const Entry& entry);

}
