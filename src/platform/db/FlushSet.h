// What one flush examines: the marked objects, what their changes newly reach, and whose list membership may have changed.
#pragma once

#include "platform/db/ObjectManagerCore.h"
#include "platform/db/ObjectSnapshots.h"

#include <vector>

namespace db {

// The examined entries in attach order, with the list marks taken (and their owners), given back
// on failure, and the entries whose values the store refused.
struct FlushSet {
    std::vector<Entry*> entries;
    std::vector<std::pair<rtti::ListSlot*, const rtti::Object*>> takenLists;
    ListOwners owners;
    std::vector<Entry*> refused;
    // Stored entries compared with their stored state before the write observer was told, in
    // attach order, for the write to take up; an entry taken again since (the observer marked
    // it) is compared afresh, its comparison left unreadable.
    std::vector<std::pair<const Entry*, StoredComparison>> compared;
};

// Takes the marked objects, batch by batch, until examining them marks no more: attaching what
// they newly reach and completing list membership mark further objects. Entries already in
// `changed` are kept and not taken twice.
void CollectChanged(Core& core, FlushSet& changed);
// A failed flush leaves what it took marked again, for the next one, except the refused entries:
// they are examined again when they change (their list marks are kept for then).
void Remark(Core& core, const FlushSet& changed);

}
