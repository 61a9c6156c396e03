// The private state of one object manager, shared with the lazy loaders of its objects.
#pragma once

#include "platform/db/ColumnValues.h"
#include "platform/db/MarkedObjects.h"
#include "platform/db/ObjectManager.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace db {

enum class EntryState { New, Persistent };

// One managed object, with the state it was last stored with.
struct Entry {
    ObjectPtr object;
    const ClassMapping* mapping = nullptr;
    EntryState state = EntryState::New;
    quint64 sequence = 0;      // attach order: new rows are inserted in it, so lists keep their order
    bool hasStored = false;    // false for new objects and for stored ones attached without loading
    StoredState stored;        // column values as stored, in the order of ClassMapping::columns
    QByteArray storedSecrets;
};

// A list whose store loader is installed and has not run yet.
struct PendingList {
    std::weak_ptr<rtti::Object> owner;
    const rtti::ClassInfo* ownerClass = nullptr;
    QUuid ownerId;
    std::weak_ptr<const void> loader;  // expires once the loader has run or was replaced
};

struct ObjectManager::Core : std::enable_shared_from_this<Core> {
    std::shared_ptr<Connection> connection;
    std::shared_ptr<const Mapping> mapping;
    std::shared_ptr<SecretStore> secrets;
    std::unordered_map<const rtti::Object*, Entry> entries;
    QHash<const ClassMapping*, QHash<QUuid, const rtti::Object*>> byId;  // by root mapping
    QHash<const ClassMapping*, QSet<QUuid>> removedIds;                  // deleted here: never re-inserted by a cascade
    MarkedObjects marked;                                                // the change sink of every managed object
    ObjectManager::WriteObserver writeObserver;
    // Objects whose values the store refused at a flush: not examined again until they change.
    std::unordered_set<const rtti::Object*> refused;
    quint64 nextSequence = 0;
    // By list member: the first read of one of these lists loads the others with it, in one
    // query instead of one per owner.
    std::unordered_map<const rtti::MemberInfo*, std::vector<PendingList>> pendingLists;
    // Lists loaded with another one's read, waiting for their own loader to take them.
    QHash<std::pair<const rtti::MemberInfo*, QUuid>, std::vector<ObjectPtr>> batchLoaded;
    // The short texts read so far, shared by every object that reads an equal one.
    TextPool texts;

    ~Core();

    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(connection->Mutex()); }

    Entry* EntryOf(const rtti::Object& object)
    {
        auto it = entries.find(&object);
        return it == entries.end() ? nullptr : &it->second;
    }

    // The managed instance of the class (or of a descendant) with that id; null when none.
    ObjectPtr Managed(const ClassMapping& m, const QUuid& id);
    Entry& Attach(const ObjectPtr& object, const ClassMapping& m, EntryState state);
    // Writes to the object, its references and its lists from now on reach `marked`.
    void TrackChanges(rtti::Object& object, const ClassMapping& m);
    void Forget(const Entry& entry);
    void DetachAll();
};

using Core = ObjectManager::Core;

// The core of the newest manager, which also answers lazy references and lists whose own
// manager is gone; null when none.
std::shared_ptr<Core> NewestCore();
void MakeNewest(const std::shared_ptr<Core>& core);
// For a manager going away: there is no newest one then, unless another took its place.
void RetireNewest(const std::shared_ptr<Core>& core);

// The id a value holds; the empty GUID for any other value.
QUuid AsUuid(const rtti::Value& value);

}
