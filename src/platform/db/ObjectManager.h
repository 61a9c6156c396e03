// The object manager of one store: one managed instance per class and id, loading with lazy
// lists and references, saving with cascades, and writing only what differs from the stored state.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Mapping.h"
#include "platform/db/SecretStore.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace db {

using rtti::ObjectPtr;

// A flush the store refused: nothing of it was stored. The text names the objects whose values
// SQLite refused and why; those are not written again until they change, so the other changes
// are stored by the next flush.
class FlushError : public std::runtime_error {
public:
    FlushError(const QString& text, std::vector<ObjectPtr> refused);
    const std::vector<ObjectPtr>& Refused() const { return m_refused; }

private:
    std::vector<ObjectPtr> m_refused;
};

// Every public operation holds the connection's lock, so the UI thread and a worker thread may
// share one manager. Save, SaveOrUpdate and Merge attach objects (ids are given at once) and
// Flush writes them; Remove deletes at once. Each write is one transaction: when it fails, the
// store and the manager stay as they were before it.
// A managed object tells the manager when it is written (rtti::Object::MarkChanged: setters,
// generic stores, its references and lists), from any thread; a flush examines only those
// objects and what their changes reach, so its cost follows the edit, not the store's size.
// Code that writes a field directly must mark the object itself.
class ObjectManager {
public:
    // The newest manager also answers lazy references and lists whose own manager is gone.
    ObjectManager(std::shared_ptr<Connection> connection, std::shared_ptr<const Mapping> mapping,
                  std::shared_ptr<SecretStore> secrets = nullptr);
    virtual ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // The object of a class (or of a mapped descendant) with that id: the managed instance, else
    // loaded from the store; null when there is none.
    ObjectPtr Find(const rtti::ClassInfo& cls, const QUuid& id);
    // The first stored object of a class in store order; null when there is none.
    ObjectPtr FindFirst(const rtti::ClassInfo& cls);
    // Every stored object of a class in store order.
    std::vector<ObjectPtr> FindAll(const rtti::ClassInfo& cls);
    qint64 Count(const rtti::ClassInfo& cls);

    template <class T> std::shared_ptr<T> Find(const QUuid& id) { return std::static_pointer_cast<T>(Find(T::StaticClassInfo(), id)); }
    template <class T> std::shared_ptr<T> FindFirst() { return std::static_pointer_cast<T>(FindFirst(T::StaticClassInfo())); }
    template <class T> std::vector<std::shared_ptr<T>> FindAll()
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& o : FindAll(T::StaticClassInfo()))
            result.push_back(std::static_pointer_cast<T>(o));
        return result;
    }

    // Attaches a new object and what it reaches by save cascades; an empty id gets a new GUID,
    // a preset id is kept. Written by the next Flush.
    void Save(const ObjectPtr& object);
    // Save for an object not yet managed (one with an id already stored replaces the stored
    // state at the next Flush); for a managed one nothing: the next Flush attaches what its
    // changes newly reach.
    void SaveOrUpdate(const ObjectPtr& object);
    // The managed instance standing for the object: the object itself when managed, else the
    // managed (or stored) one with its id, which takes over the object's values; an object that
    // is not stored is attached as new.
    ObjectPtr Merge(const ObjectPtr& object);
    // Deletes the object and what it owns by remove cascades from the store, at once.
    void Remove(const ObjectPtr& object);
    // Attaches what the changes of marked objects newly reach, then writes every marked or newly
    // attached object that is new or differs from its stored state, in one transaction; secrets
    // are written after the commit. Throws FlushError when SQLite refuses the values of objects,
    // the SQLite error otherwise (the changes then stay for the next flush).
    void Flush();
    // The same flush, which in the same transaction also deletes the given objects (managed or
    // stored; others are passed over) and what they own by remove cascades: for an edit that
    // drops owned objects from their lists, so the store never holds half of it.
    void Flush(const std::vector<ObjectPtr>& removals);
    // Reads the object's stored values again; its lists load anew on their next read.
    void Refresh(const ObjectPtr& object);
    // Puts every managed object back as the store has it, after a flush the store did not take: a
    // changed one reads its stored values again (Refresh), one never stored is forgotten, so that
    // no later flush writes what was not stored.
    void DropUnsavedChanges();
    // Forgets every managed instance.
    void Clear();

    // Told of every write before it is made: the objects a flush inserts or updates, and those a
    // flush or Remove deletes. What the observer changes in managed objects is written in the same
    // transaction (by Remove only that, not other pending changes). Runs under the store's lock on
    // the writing thread; an exception from it stops the write. Null for none.
    using WriteObserver = std::function<void(const std::vector<ObjectPtr>& written)>;
    void SetWriteObserver(WriteObserver observer);

    bool IsManaged(const rtti::Object& object) const;
    // The managed instance of a class and id, without loading; null when none.
    ObjectPtr FindManaged(const rtti::ClassInfo& cls, const QUuid& id) const;
    // True unless the object is managed with a stored state that every mapped column still equals.
    bool IsObjectChanged(const rtti::Object& object) const;
    // The stored column values of a managed object by column name; none without a stored state.
    std::optional<QHash<QString, rtti::Value>> StoredValues(const rtti::Object& object) const;

    std::shared_ptr<Connection> GetConnection() const;
    std::shared_ptr<const Mapping> GetMapping() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

}
