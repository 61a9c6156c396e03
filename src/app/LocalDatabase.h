// The one local store of the application: opens or creates the SQLite file in the application
// folder, checks and repairs its schema, and owns the object manager every part of the program
// loads, saves and removes entities through. Also finds a catalogue item in its class's CSV file.
#pragma once

#include "platform/db/ObjectManager.h"
#include "platform/db/SchemaManager.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class ICredentialStore;
class TCredentialSecrets;
class TIBF_AreaItem;

// The object manager of the local store, with the additions the application uses.
class TCorvaneObjectManager : public db::ObjectManager {
public:
    using db::ObjectManager::ObjectManager;

    // The managed instance that stands for the object (a merge); null for null.
    rtti::ObjectPtr GetManagedInstance(const rtti::ObjectPtr& object) { return Merge(object); }
    // Points every association of the object whose entity is an unmanaged twin of a managed one
    // (same id) at the managed instance, and does the same for the items of its lists; answers the object.
    rtti::ObjectPtr GetManagedInstanceForAssociations(const rtti::ObjectPtr& object);
    // Inserts a new entity under the id already set on it (written by the next Flush).
    void CorvaneSaveWithID(const rtti::ObjectPtr& entity);
};

// How opening found the schema of an existing store.
enum class TSchemaOutcome {
    Valid,    // matched the mapping (also a store just created)
    Updated,  // missing tables or columns were added; rows kept
    Rebuilt,  // could not be updated: the old file was moved aside and a new store built
};

// The store is locked by another program and stayed locked for the whole wait: nothing was
// moved or changed.
class TStoreInUseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TLocalDatabase {
public:
    // Opens or creates "<Title>.sdb" in the application folder. Secrets of the entities go to the
    // credential store (none: the platform's secret service, else memory for the run).
    // Opening read-write lets SQLite roll back what a killed program left half written. A store
    // locked by another program is waited for `busyTimeoutMs`, then TStoreInUseError is raised;
    // only a file SQLite finds not to be a database or corrupt, or a store whose schema cannot be
    // updated, is moved aside (MovedAsideMessage says where) and replaced by a new store.
    explicit TLocalDatabase(std::shared_ptr<ICredentialStore> credentials = nullptr,
                            int busyTimeoutMs = db::Connection::kDefaultBusyTimeoutMs);
    ~TLocalDatabase();

    TCorvaneObjectManager& ObjectManager() { return *m_objectManager; }
    db::SchemaManager& DatabaseManager() { return *m_databaseManager; }
    db::Connection& dbConnection() { return *m_connection; }
    QString FileName() const { return m_fileName; }
    TSchemaOutcome SchemaOutcome() const { return m_schemaOutcome; }
    // Whether every secret written since the store opened is kept for the next start of the
    // program: the credential store is a keyring and took each one.
    bool SecretsKeptBeyondTheRun() const;
    // The folder the old store was last moved to, at this opening or at an earlier one whose
    // message was never shown; empty when nothing was moved.
    QString MovedAsideTo() const { return m_movedAside.empty() ? QString() : m_movedAside.back().folder; }
    // What the user is told about every store moved aside and not yet told about (which folder
    // keeps their data); empty otherwise.
    QString MovedAsideMessage() const;
    // The user was shown MovedAsideMessage: later openings no longer repeat it.
    void MovedAsideMessageShown();

    // Each clear replaces the object manager: entities loaded before must be dropped and reloaded.
    void ClearObjectManager();
    // Told of every write of this and of every later object manager (see db::ObjectManager).
    void SetWriteObserver(db::ObjectManager::WriteObserver observer);
    // Removes every stored object of one entity class (foreign keys off; errors on single objects ignored).
    void ClearSpecificBOList(const rtti::ClassInfo& boClass);
    // Drops and rebuilds the whole schema: every stored row is gone.
    void ClearLibrary();
    // Removes every stored object except the library and settings classes; throws
    // "Anchor not completely cleared" when rows of the removed classes remain.
    void ClearAllNonLibraryObjects();

private:
    void Open();
    void Close();
    // Answers why the file is not a usable store (not a database, corrupt); empty when it is one.
    QString ProbeExistingStore();
    void NewObjectManager();
    // Gives the store the indexes it lacks; one that cannot be made is left for the next start.
    void CompleteIndexes();
    void MoveStoreAside(const QString& reason);
    // The note beside the store that names the stores moved aside until the user was told: a
    // crash between the move and the message must not leave the next start silent.
    QString MovedAsideNoteName() const { return m_fileName + QStringLiteral(".moved-aside"); }
    void ReadMovedAsideNote();
    void WriteMovedAsideNote() const;

    struct TMovedStore {
        QString folder;
        QString reason;
    };
    int m_busyTimeoutMs;
    std::vector<TMovedStore> m_movedAside;
    std::shared_ptr<TCredentialSecrets> m_secrets;
    std::shared_ptr<const db::Mapping> m_mapping;
    QString m_fileName;
    std::shared_ptr<db::Connection> m_connection;
    std::unique_ptr<db::SchemaManager> m_databaseManager;
    std::unique_ptr<TCorvaneObjectManager> m_objectManager;
    db::ObjectManager::WriteObserver m_writeObserver;
    TSchemaOutcome m_schemaOutcome = TSchemaOutcome::Valid;
};

// The local store of the run, created when the main window is created.
extern std::unique_ptr<TLocalDatabase> LocalDB;

// The title the store file is named after: the executable's name without folder and without
// everything from its first ".", first character unchanged, the rest in lower case.
QString ApplicationTitle();

// Reads a catalogue item from the entity-graph JSON of its catalogue line. Installed by the
// entity-graph JSON reader; until then no catalogue item is found.
using CatalogItemReader = std::function<std::shared_ptr<TIBF_AreaItem>(const QString& itemJson)>;
void SetCatalogItemReader(CatalogItemReader reader);

// The catalogue item with that id from the class's catalogue file in the CSV folder; null when
// the file, the line or a readable item is missing.
std::shared_ptr<TIBF_AreaItem> FindCatalogItemInCsv(const QUuid& id, const QString& classIdentifier);
