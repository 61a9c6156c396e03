// Cascades over the associations of managed objects: what saving attaches, merging takes over and removing reaches.
#pragma once

#include "platform/db/ObjectManagerCore.h"

#include <unordered_set>
#include <vector>

namespace db {

// Attaches an object that is not managed yet, and what it reaches through save cascades
// (loaded lists and references in memory only). Walking stops at managed objects: writes mark
// them, and the flush walks on from the marked ones.
void AttachGraph(Core& core, const ObjectPtr& object, bool explicitSave);
// Attaches what the object's references with save cascade reach.
void AttachReferenced(Core& core, const Entry& entry);
// Attaches the elements of a loaded list with save cascade.
void AttachListed(Core& core, const Entry& entry, const ListMapping& list);

// The managed instance standing for the source, which takes over the source's values and,
// through merge cascades, its associations; `merged` maps the sources already handled.
ObjectPtr MergeOne(Core& core, const ObjectPtr& source, QHash<const rtti::Object*, ObjectPtr>& merged);

// Adds the managed object and what it owns by remove cascades to `doomed`, each once.
void CollectRemovals(Core& core, const ObjectPtr& object, std::vector<ObjectPtr>& doomed, std::unordered_set<const rtti::Object*>& visited);

}
