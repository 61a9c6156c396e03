#include "app/LocalDatabase.h"

#include "app/BuildInfo.h"
#include "app/CaseHelpers.h"
#include "app/CsvLine.h"
#include "model/Entities.h"
#include "model/BOAttributes.h"
#include "model/ReflectionHelper.h"
#include "platform/core/Guid.h"
#include "platform/core/Trace.h"
#include "platform/credentials/CredentialStoreFactory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

std::unique_ptr<TLocalDatabase> LocalDB;

// Secrets of the entities in the credential store. A secret that cannot be stored is traced (by
// its key only) rather than failing the save of the case data around it, and remembered.
class TCredentialSecrets final : public db::SecretStore {
public:
    explicit TCredentialSecrets(std::shared_ptr<ICredentialStore> store) : m_store(std::move(store)) {}
    std::optional<QString> Read(const QString& key) override { return m_store->Read(key); }
    void Write(const QString& key, const QString& value) override
    {
        if (m_store->Write(key, value))
            return;
        m_writeFailed = true;
        trace::Write(QStringLiteral("Secret not stored: ") + key);
    }
    void Remove(const QString& key) override
    {
        if (!m_store->Remove(key))
            trace::Write(QStringLiteral("Secret not removed: ") + key);
    }
    bool KeptBeyondTheRun() const { return m_store->KeepsSecretsBeyondTheRun() && !m_writeFailed; }

private:
    std::shared_ptr<ICredentialStore> m_store;
    std::atomic<bool> m_writeFailed = false;  // the synchronisation worker saves settings too
};

namespace {

// The longest store path SQLite opens here: its file layer takes paths of up to 512 bytes, and the
// store's journal adds "-journal" to it.
constexpr qsizetype kSqliteMaxStorePathBytes = 512 - 8;

const QStringList kStoreCompanions{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

int PrimaryCode(const std::exception& e)
{
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e);
    return sqlite ? (sqlite->getErrorCode() & 0xFF) : SQLITE_OK;
}

bool IsBusy(const std::exception& e)
{
    const int code = PrimaryCode(e);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

QString InUseText(const QString& fileName)
{
    return QStringLiteral("The local store %1 is in use by another program. Close it and start QIRA again.").arg(QDir::toNativeSeparators(fileName));
}

QString CannotOpenText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("The local store %1 cannot be opened: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

// Why SQLite could not open the store, in words the user can act on where the file system tells;
// SQLite's own text otherwise (for these it says only "unable to open database file").
QString OpenFailureReason(const QString& fileName, const std::exception& e)
{
    const QFileInfo file(fileName);
    if (file.isDir())
        return QStringLiteral("a folder has its name; move the folder away");
    if (file.exists() && !file.isFile())
        return QStringLiteral("it is not a regular file");
    return QStringLiteral("SQLite reports: ") + QString::fromUtf8(e.what());
}

// Empty when SQLite can open the store and its journal at that path; otherwise why not.
QString PathTooLongReason(const QString& fileName)
{
    const qsizetype length = QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).size();
    if (length <= kSqliteMaxStorePathBytes)
        return {};
    return QStringLiteral("its path is %1 bytes long, longer than the %2 bytes SQLite can open with its journal; choose a "
                          "documents folder with a shorter path")
        .arg(length)
        .arg(kSqliteMaxStorePathBytes);
}

// A column of the store that this version does not know and that refuses a row without a value:
// every row this version adds to its table would be refused. "table.column", empty when none.
QString UnwritableColumn(db::Connection& connection, const db::Mapping& mapping)
{
    SQLite::Statement columns(connection.Database(), "SELECT name, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
    for (const auto& cls : mapping.Classes()) {
        const db::TableMapping& table = cls->table;
        columns.reset();
        columns.bind(1, table.name.toStdString());
        while (columns.executeStep()) {
            const QString name = QString::fromStdString(columns.getColumn(0).getString());
            const bool required = columns.getColumn(1).getInt() != 0 && columns.getColumn(2).isNull() && columns.getColumn(3).getInt() == 0;
            const bool known = std::any_of(table.columns.begin(), table.columns.end(), [&](const db::ColumnMapping& column) {
                return column.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (required && !known)
                return table.name + u'.' + name;
        }
    }
    return {};
}

// Makes what was written to the file (or the folder's entries) durable.
void SyncPath(const QString& path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.toStdString() + " to sync it");
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0 && !folder)
        throw std::runtime_error("cannot sync " + path.toStdString());
}

bool InheritsFromClassNamed(const rtti::ClassInfo& cls, const QString& name)
{
    for (const rtti::ClassInfo* c = &cls; c; c = c->parent)
        if (c->name == name)
            return true;
    return false;
}

// Classes whose rows stay when the case data is cleared: the library, value lists and settings.
bool StaysOnClear(const rtti::ClassInfo& cls)
{
    static const QStringList kept{QStringLiteral("TIQF_Tag"), QStringLiteral("TIQF_HashAble"), QStringLiteral("TIBF_AreaItem"),
                                  QStringLiteral("TIBF_Program"), QStringLiteral("TIBF_ValueList"), QStringLiteral("TFORecentlyUsedAreaItem"),
                                  QStringLiteral("TFOSettings"), QStringLiteral("TIPortalBase"), QStringLiteral("TBOTableHash")};
    return kept.contains(cls.name) || InheritsFromClassNamed(cls, QStringLiteral("TIBF_AreaItem"))
        || TReflectionHelper::GetTypeAttribute<MobileTreatAsPicklistAttribute>(cls)
        || TReflectionHelper::GetTypeAttribute<ValueListBOAttribute>(cls);
}

void RemoveEach(TCorvaneObjectManager& manager, const rtti::ClassInfo& cls)
{
    trace::Write(QStringLiteral("Deleting all ") + cls.name);
    for (const rtti::ObjectPtr& object : manager.FindAll(cls)) {
        try {
            manager.Remove(object);
        } catch (const std::exception&) {
            // An object that cannot be removed stays; the others go.
        }
    }
    manager.Flush();
}

std::mutex catalogMutex;
CatalogItemReader catalogItemReader;

}

rtti::ObjectPtr TCorvaneObjectManager::GetManagedInstanceForAssociations(const rtti::ObjectPtr& object)
{
    if (!object)
        return object;
    auto managedTwin = [this](const rtti::ObjectPtr& value) {
        if (value && !IsManaged(*value) && FindManaged(value->GetClassInfo(), rtti::ObjectId(*value)))
            return GetManagedInstance(value);
        return value;
    };
    for (const rtti::MemberInfo* member : object->GetClassInfo().AllMembers()) {
        if (member->kind == rtti::Kind::Reference) {
            rtti::ReferenceSlot* slot = member->referenceSlot(*object);
            if (auto value = slot->Peek(); value && managedTwin(value) != value)
                slot->Set(managedTwin(value));
        } else if (member->kind == rtti::Kind::List) {
            for (rtti::ObjectPtr& item : member->listSlot(*object)->MutableItems())
                item = managedTwin(item);
        }
    }
    return object;
}

void TCorvaneObjectManager::CorvaneSaveWithID(const rtti::ObjectPtr& entity)
{
    if (rtti::ObjectId(*entity).isNull())
        throw std::invalid_argument("an entity saved under its own id needs one");
    Save(entity);
}

TLocalDatabase::TLocalDatabase(std::shared_ptr<ICredentialStore> credentials, int busyTimeoutMs)
    : m_busyTimeoutMs(busyTimeoutMs)
{
    if (!credentials)
        credentials = CreateCredentialStore();
    m_secrets = std::make_shared<TCredentialSecrets>(std::move(credentials));
    m_mapping = db::Mapping::FromRegistry();
    m_fileName = QDir(GetAppDataFolder()).filePath(ApplicationTitle() + QStringLiteral(".sdb"));
    trace::Write(QStringLiteral("DB uses filename ") + m_fileName);
    if (const QString reason = PathTooLongReason(m_fileName); !reason.isEmpty())
        throw std::runtime_error(CannotOpenText(m_fileName, reason).toStdString());
    ReadMovedAsideNote();
    bool existed = QFile::exists(m_fileName);
    if (!existed) {
        trace::Write(QStringLiteral("DB file does not exist!"));
        // A journal without its store belongs to a store that was moved aside (its copy is
        // complete): SQLite must not apply it to the new one.
        for (const QString& suffix : kStoreCompanions)
            if (QFile::exists(m_fileName + suffix) && QFile::remove(m_fileName + suffix))
                trace::Write(QStringLiteral("DB removed ") + m_fileName + suffix + QStringLiteral(", left without its store"));
    }
    Open();
    if (existed) {
        const QString damage = ProbeExistingStore();
        if (!damage.isEmpty()) {
            Close();
            MoveStoreAside(damage);
            Open();
            existed = false;
        }
    }
    if (!existed) {
        trace::Write(QStringLiteral("Create Database"));
        m_databaseManager->Build();
    }
    // A store of a newer version may require values this version never writes: it is left
    // untouched, so that nothing is lost, rather than failing at the first save.
    if (const QString column = UnwritableColumn(*m_connection, *m_mapping); !column.isEmpty())
        throw std::runtime_error(QStringLiteral("The local store %1 cannot be used by this version of QIRA: its column %2 is "
                                                "unknown to this version and needs a value in every row, so nothing could be "
                                                "saved. The store was probably made by a newer version of QIRA; use that version.")
                                     .arg(QDir::toNativeSeparators(m_fileName), column)
                                     .toStdString());
    const db::SchemaReport report = m_databaseManager->Validate();
    if (!report.IsValid()) {
        trace::Write(QStringLiteral("DB Rebuild because of the following issues:"));
        for (const QString& text : report.errors)
            trace::Write(QStringLiteral("DB Schema Error: ") + text);
        for (const QString& text : report.warnings)
            trace::Write(QStringLiteral("DB Schema Warning: ") + text);
        for (const QString& text : report.actions)
            trace::Write(QStringLiteral("DB Schema Action: ") + text);
        trace::Write(QStringLiteral("-----"));
        try {
            m_databaseManager->Update();
            m_schemaOutcome = TSchemaOutcome::Updated;
        } catch (const std::exception& e) {
            if (IsBusy(e))
                throw TStoreInUseError(InUseText(m_fileName).toStdString());
            // Keep every stored row in the old file rather than dropping it with the schema.
            trace::Write(QStringLiteral("DB Schema Update failed: ") + QString::fromUtf8(e.what()));
            Close();
            MoveStoreAside(QStringLiteral("its tables could not be brought up to date"));
            Open();
            m_databaseManager->Build();
            m_schemaOutcome = TSchemaOutcome::Rebuilt;
        }
    }
    CompleteIndexes();
    NewObjectManager();
}

void TLocalDatabase::CompleteIndexes()
{
    try {
        m_databaseManager->CreateMissingIndexes();
    } catch (const std::exception& e) {
        if (IsBusy(e))
            throw TStoreInUseError(InUseText(m_fileName).toStdString());
        // Every row stays usable without them: the store is kept, and the next start tries again.
        trace::Write(QStringLiteral("DB indexes not created, saves of many objects are slower until they are: ") + QString::fromUtf8(e.what()));
    }
}

TLocalDatabase::~TLocalDatabase() = default;

bool TLocalDatabase::SecretsKeptBeyondTheRun() const
{
    return m_secrets->KeptBeyondTheRun();
}

void TLocalDatabase::Open()
{
    try {
        m_connection = std::make_shared<db::Connection>(m_fileName, m_busyTimeoutMs);
    } catch (const std::exception& e) {
        if (IsBusy(e))
            throw TStoreInUseError(InUseText(m_fileName).toStdString());
        throw std::runtime_error(CannotOpenText(m_fileName, OpenFailureReason(m_fileName, e)).toStdString());
    }
    m_databaseManager = std::make_unique<db::SchemaManager>(m_connection, m_mapping);
}

void TLocalDatabase::Close()
{
    m_databaseManager.reset();
    m_connection.reset();
}

QString TLocalDatabase::ProbeExistingStore()
{
    try {
        // The first read rolls back a journal that a killed program left behind.
        m_connection->Database().execAndGet("SELECT COUNT(*) FROM sqlite_master");
        return {};
    } catch (const std::exception& e) {
        const int code = PrimaryCode(e);
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            return QStringLiteral("SQLite reports: ") + QString::fromUtf8(e.what());
        if (IsBusy(e))
            throw TStoreInUseError(InUseText(m_fileName).toStdString());
        throw std::runtime_error(CannotOpenText(m_fileName, OpenFailureReason(m_fileName, e)).toStdString());
    }
}

void TLocalDatabase::NewObjectManager()
{
    if (m_objectManager)
        m_objectManager->Clear();
    m_objectManager.reset();
    m_objectManager = std::make_unique<TCorvaneObjectManager>(m_connection, m_mapping, m_secrets);
    m_objectManager->SetWriteObserver(m_writeObserver);
}

void TLocalDatabase::SetWriteObserver(db::ObjectManager::WriteObserver observer)
{
    m_writeObserver = std::move(observer);
    m_objectManager->SetWriteObserver(m_writeObserver);
}

void TLocalDatabase::MoveStoreAside(const QString& reason)
{
    // The store and its journal are copied into a backup folder and synced before the originals
    // go, the store file first: a crash at any point leaves either the original pair or a
    // complete copy (a journal left alone is removed at the next open).
    const QString backup = m_fileName + QStringLiteral(".bak-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    if (!QDir().mkpath(backup))
        throw std::runtime_error("cannot create the backup folder " + backup.toStdString());
    const QString name = QFileInfo(m_fileName).fileName();
    QStringList present;
    for (const QString& suffix : QStringList{QString()} + kStoreCompanions) {
        if (!QFile::exists(m_fileName + suffix))
            continue;
        const QString copy = QDir(backup).filePath(name + suffix);
        if (!QFile::copy(m_fileName + suffix, copy))
            throw std::runtime_error("cannot copy the store to " + backup.toStdString());
        SyncPath(copy, false);
        present.append(suffix);
    }
    SyncPath(backup, true);
    // Noted before the originals go: from then on a start that opens an empty store says where
    // the old one is, even when this run ends before its message is shown.
    m_movedAside.push_back({backup, reason});
    WriteMovedAsideNote();
    for (const QString& suffix : present)
        if (!QFile::remove(m_fileName + suffix))
            throw std::runtime_error("cannot remove " + (m_fileName + suffix).toStdString() + " after copying it to " + backup.toStdString());
    SyncPath(QFileInfo(m_fileName).absolutePath(), true);
    trace::Write(QStringLiteral("DB moved aside to ") + backup + QStringLiteral(" because ") + reason);
}

void TLocalDatabase::ReadMovedAsideNote()
{
    QFile note(MovedAsideNoteName());
    if (!note.open(QIODevice::ReadOnly))
        return;
    for (const QJsonValue& entry : QJsonDocument::fromJson(note.readAll()).array()) {
        const QString folder = entry[QStringLiteral("folder")].toString();
        if (!folder.isEmpty())
            m_movedAside.push_back({folder, entry[QStringLiteral("reason")].toString()});
    }
}

void TLocalDatabase::WriteMovedAsideNote() const
{
    QJsonArray entries;
    for (const TMovedStore& moved : m_movedAside)
        entries.append(QJsonObject{{QStringLiteral("folder"), moved.folder}, {QStringLiteral("reason"), moved.reason}});
    QSaveFile note(MovedAsideNoteName());
    if (!note.open(QIODevice::WriteOnly) || note.write(QJsonDocument(entries).toJson()) < 0 || !note.commit())
        throw std::runtime_error("cannot write " + MovedAsideNoteName().toStdString() + ": " + note.errorString().toStdString());
    SyncPath(MovedAsideNoteName(), false);
    SyncPath(QFileInfo(m_fileName).absolutePath(), true);
}

QString TLocalDatabase::MovedAsideMessage() const
{
    QStringList texts;
    for (const TMovedStore& moved : m_movedAside)
        texts.append(QStringLiteral("QIRA could not use its local store (%1). The store was moved to the folder %2: your case files "
                                    "and settings are kept there. QIRA goes on with a new, empty store.")
                         .arg(moved.reason, QDir::toNativeSeparators(moved.folder)));
    return texts.join(QStringLiteral("\n\n"));
}

void TLocalDatabase::MovedAsideMessageShown()
{
    if (QFile::exists(MovedAsideNoteName()) && !QFile::remove(MovedAsideNoteName()))
        trace::Write(QStringLiteral("DB note not removed: ") + MovedAsideNoteName());
}

void TLocalDatabase::ClearObjectManager()
{
    NewObjectManager();
}

void TLocalDatabase::ClearSpecificBOList(const rtti::ClassInfo& boClass)
{
    NewObjectManager();
    db::ForeignKeysOff foreignKeysOff(*m_connection);
    const db::ClassMapping* mapping = m_mapping->Find(boClass);
    if (mapping && mapping->cls == &boClass)
        RemoveEach(*m_objectManager, boClass);
}

void TLocalDatabase::ClearLibrary()
{
    m_objectManager->Clear();
    m_objectManager.reset();
    m_databaseManager->Destroy();
    m_databaseManager->Build();
    NewObjectManager();
}

void TLocalDatabase::ClearAllNonLibraryObjects()
{
    NewObjectManager();
    std::vector<const rtti::ClassInfo*> cleared;
    if (const rtti::ClassInfo* anchor = TReflectionHelper::FindAnchorEntityClass())
        if (m_mapping->Find(*anchor) && m_mapping->Find(*anchor)->cls == anchor)
            cleared.push_back(anchor);
    for (const auto& mapping : m_mapping->Classes())
        if (!StaysOnClear(*mapping->cls) && std::find(cleared.begin(), cleared.end(), mapping->cls) == cleared.end())
            cleared.push_back(mapping->cls);
    {
        db::ForeignKeysOff foreignKeysOff(*m_connection);
        for (const rtti::ClassInfo* cls : cleared)
            RemoveEach(*m_objectManager, *cls);
    }
    for (const rtti::ClassInfo* cls : cleared)
        if (m_objectManager->Count(*cls) > 0)
            throw std::runtime_error("Anchor not completely cleared");
}

QString ApplicationTitle()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

void SetCatalogItemReader(CatalogItemReader reader)
{
    std::lock_guard lock(catalogMutex);
    catalogItemReader = std::move(reader);
}

std::shared_ptr<TIBF_AreaItem> FindCatalogItemInCsv(const QUuid& id, const QString& classIdentifier)
{
    try {
        CatalogItemReader reader;
        {
            std::lock_guard lock(catalogMutex);
            reader = catalogItemReader;
        }
        QFile file(ValueListCsvPath(classIdentifier));  // empty for a name that would leave the folder
        if (!reader || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            return nullptr;
        const QString idText = guid::ToText(id);
        QTextStream in(&file);  // UTF-8 unless a byte-order mark says otherwise
        QString line;
        while (in.readLineInto(&line)) {
            const auto entry = ReadCatalogLine(line);
            if (!entry || entry->id.toUpper() != idText)
                continue;
            return entry->itemJson ? reader(*entry->itemJson) : nullptr;
        }
    } catch (const std::exception&) {
    }
    return nullptr;
}
