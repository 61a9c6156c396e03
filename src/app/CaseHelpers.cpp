/*
 * Keeps the local states of case files, held as a list in the settings row, and reads the strings
 * of value lists. The row comes from an installable source; lookups without a row find nothing,
 * while the routines that store a change throw. States are matched to files by id, and a change of
 * the done mark or a clearing is saved with the whole row at once. FindOrAddFileState and
 * RemoveFileState change only the list in memory and leave the save to the caller. Value lists
 * come from a program's JSON texts or, without a program, from a CSV file.
 */
#include "app/CaseHelpers.h"

#include "app/BuildInfo.h"
#include "app/CsvLine.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace {

// Guards the installed source only; the settings row and its list of states are not locked by it.
std::mutex settingsMutex;
std::function<std::shared_ptr<TFOSettings>()> settingsRowSource;

std::shared_ptr<TFOSettings> SettingsRow()
{
    // The source is copied under the lock and called after it is released, so a source that takes
    // long does not block others, and one that installs another source does not deadlock.
    std::function<std::shared_ptr<TFOSettings>()> source;
    {
        std::lock_guard lock(settingsMutex);
        source = settingsRowSource;
    }
    return source ? source() : nullptr;
}

// For routines that must change the row: they throw where the lookups would answer null.
std::shared_ptr<TFOSettings> RequiredSettingsRow()
{
    auto settings = SettingsRow();
    if (!settings)
        throw std::logic_error("no settings row is loaded");
    return settings;
}

void SaveSettingsRow(const std::shared_ptr<TFOSettings>& settings)
{
    // Callers change the row in memory before they save, so a throw here leaves the change in
    // memory but not stored.
    if (!LocalDB)
        throw std::logic_error("the local store is not open");
    LocalDB->ObjectManager().SaveOrUpdate(settings);
    LocalDB->ObjectManager().Flush();
}

// The file's identity as the store gives it, as its states name it.
const QUuid& FileIdentity(const TIBF_File& file)
{
    return file.ID();
}

// Position of the file's state in the list, or -1.
qsizetype FileStateIndex(const TFOSettings& settings, const TIBF_File& file)
{
    const QUuid& identity = FileIdentity(file);
    const auto& states = settings.FileStates();
    for (qsizetype i = 0; i < states.Count(); ++i) {
        const NGuid& oid = states.At(i)->FileOid();
        // A state without a file id stops the search with an error instead of being passed over.
        // The search ends at the first match, so such a state is noticed only when it stands
        // before the match or there is none.
        if (!oid.HasValue())
            throw std::logic_error("a file state without FileOid");
        if (oid.Value() == identity)
            return i;
    }
    // Position 0 is a valid match, so callers test for a negative index and not for zero.
    return -1;
}

// The row is fetched here and again inside GetOrCreateFileState, so the source has to give the
// same row both times for the save to include the changed state. A file without a state gets one
// even when it is being unmarked, and the row is then saved twice: once for the new state, once
// for the mark.
void SetMarkedAsDone(const TIBF_File& file, bool done)
{
    auto settings = RequiredSettingsRow();
    auto state = GetOrCreateFileState(file);
    state->SetMarkedAsDone(done);
    SaveSettingsRow(settings);
}

// The value list of a class named in a program's JSON list ("items" of objects with "ValueListTypeName").
const nlohmann::json* FindValueListItem(const nlohmann::json& document, const QString& classIdentifier)
{
    // The result points into the document, which must outlive its use. A document that is no
    // object, or has no "items" array, yields null.
    const auto items = document.find("items");
    if (items == document.end() || !items->is_array())
        return nullptr;
    const std::string name = classIdentifier.toStdString();
    // Elements that are no objects are skipped first, because value() throws on them. An object
    // without the name compares as an empty string.
    for (const auto& item : *items)
        if (item.is_object() && item.value("ValueListTypeName", std::string()) == name)
            return &item;
    return nullptr;
}

// The flag is written only when the overrides name the class; otherwise the caller's value stands,
// so it must be set beforehand.
QStringList ValueListFromProgram(const TIBF_Program& program, const QString& classIdentifier, bool& manualEntryAllowed)
{
    // An empty text is not valid JSON and parse would throw, so it is taken as no overrides. The
    // same holds for the values below.
    if (!program.ValueListOverrideManualEntries().isEmpty()) {
        // The parsed document is kept in a variable because the item found points into it. A named
        // item without a boolean "value" throws.
        const auto overrides = nlohmann::json::parse(program.ValueListOverrideManualEntries().toStdString());
        if (const nlohmann::json* item = FindValueListItem(overrides, classIdentifier))
            manualEntryAllowed = item->at("value").get<bool>();
    }
    QStringList values;
    if (!program.ValueListValues().isEmpty()) {
        const auto lists = nlohmann::json::parse(program.ValueListValues().toStdString());
        if (const nlohmann::json* item = FindValueListItem(lists, classIdentifier))
            for (const auto& value : item->at("Values"))
                values.append(QString::fromStdString(value.get<std::string>()));
    }
    return values;
}

QStringList ValueListFromFile(const QString& classIdentifier)
{
    // A file that cannot be opened gives an empty list, the same answer as a file without values.
    QStringList values;
    QFile file(ValueListCsvPath(classIdentifier));
    // Read as bytes: a carriage return inside a quoted value belongs to the value.
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QTextStream in(&file);  // UTF-8 unless a byte-order mark says otherwise
    const QString text = in.readAll();
    // After a read error the whole list is dropped, so callers do not get a part of the values as
    // if it were all of them.
    if (in.status() != QTextStream::Ok)
        return {};
    for (const QString& line : SplitValueFileLines(text)) {
        // The synchronisation writes the value alone on its line; a line of more fields has it second.
        const auto fields = SplitCsvLine(line, 2);
        // One field gives index 0, two fields give index 1; a line without fields adds nothing.
        if (!fields.empty())
            values.append(fields[fields.size() > 1 ? 1 : 0].text);
    }
    return values;
}

}

// A call that has already copied the previous source still finishes with it. An empty function
// takes the source away, after which lookups find no row.
void SetSettingsRowSource(std::function<std::shared_ptr<TFOSettings>()> source)
{
    std::lock_guard lock(settingsMutex);
    settingsRowSource = std::move(source);
}

std::shared_ptr<TFOFileState> GetFileState(const TIBF_File& file)
{
    auto settings = SettingsRow();
    if (!settings)
        return nullptr;
    const qsizetype index = FileStateIndex(*settings, file);
    return index < 0 ? nullptr : settings->FileStates().At(index);
}

std::shared_ptr<TFOFileState> GetOrCreateFileState(const TIBF_File& file)
{
    auto settings = RequiredSettingsRow();
    // Only a state that was added is saved; one that exists is returned without touching the
    // store.
    if (auto state = GetFileState(file))
        return state;
    auto state = FindOrAddFileState(*settings, file);
    SaveSettingsRow(settings);
    return state;
}

std::shared_ptr<TFOFileState> FindOrAddFileState(TFOSettings& settings, const TIBF_File& file)
{
    // Looking first keeps one state per file, so calling this again for the same file adds
    // nothing.
    if (const qsizetype index = FileStateIndex(settings, file); index >= 0)
        return settings.FileStates().At(index);
    auto state = std::make_shared<TFOFileState>();
    state->SetFileOid(FileIdentity(file));
    state->SetMarkedAsDone(false);
    state->SetIsNewAndLocal(false);
    settings.FileStates().Add(state);
    return state;
}

std::shared_ptr<TFOFileState> RemoveFileState(const TIBF_File& file)
{
    auto settings = SettingsRow();
    if (!settings)
        return nullptr;
    const qsizetype index = FileStateIndex(*settings, file);
    if (index < 0)
        return nullptr;
    // The pointer is taken before the erase, so the state lives on for the caller after it has
    // left the list.
    auto state = settings->FileStates().At(index);
    auto& items = settings->FileStates().MutableItems();
    items.erase(items.begin() + index);
    return state;
}

bool IsFileReadOnly(const TIBF_File& file)
{
    return IsFileReadOnly(file, GetFileState(file).get());
}

bool IsFileReadOnly(const TIBF_File& file, const TFOFileState* state)
{
    // Either mark is enough: a file whose own state is Done stays read-only whatever the local
    // mark says.
    return file.FileState() == TEnumFileState::Done || (state && state->MarkedAsDone());
}

// The map is filled once, so states added or removed later are not noticed, while changes to a
// state it holds are seen through the shared pointer. Unlike FileStateIndex, this meets each state
// and so throws for one without an id wherever it stands.
TFileStateLookup::TFileStateLookup()
{
    const auto settings = SettingsRow();
    if (!settings)
        return;
    const auto all = settings->FileStates().ToVector();
    states.reserve(qsizetype(all.size()));
    for (const auto& state : all) {
        const NGuid& oid = state->FileOid();
        if (!oid.HasValue())
            throw std::logic_error("a file state without FileOid");
        if (!states.contains(oid.Value()))  // the first state of a file counts, as in GetFileState
            states.insert(oid.Value(), state);
    }
}

std::shared_ptr<TFOFileState> TFileStateLookup::Find(const TIBF_File& file) const
{
    // An id that is not in the map gives a null pointer.
    return states.value(FileIdentity(file));
}

bool IsFileModified(const TIBF_File& file)
{
    auto state = GetFileState(file);
    // Neither a missing state nor an unset flag counts as modified.
    return state && state->IsModified().GetValueOrDefault();
}

void MarkFileAsDone(const TIBF_File& file) { SetMarkedAsDone(file, true); }
void UnmarkFileAsDone(const TIBF_File& file) { SetMarkedAsDone(file, false); }

// Unlike RemoveFileState this saves at once, and it throws when there is no row.
void ClearFileStates()
{
    auto settings = RequiredSettingsRow();
    settings->FileStates().Clear();
    SaveSettingsRow(settings);
}

void HandOverSharedRecords(TIBF_File& leaving, const std::vector<std::shared_ptr<TIBF_File>>& staying)
{
    const rtti::ClassInfo& fileClass = TIBF_File::StaticClassInfo();
    for (const rtti::MemberInfo* member : fileClass.AllMembers()) {
        // Only references whose removal cascades matter here: the others would not take their
        // target along with the file.
        if (member->kind != rtti::Kind::Reference || !(member->cascade & rtti::CascadeRemove))
            continue;
        rtti::ReferenceSlot* owned = member->referenceSlot(leaving);
        const QUuid sharedID = owned->Id();
        // Empty slots are skipped, since two of them would compare as the same record.
        if (sharedID.isNull())
            continue;
        // The list may contain the leaving file itself, which must not become its own keeper. The
        // first other file in list order that holds the same id wins; the entries must not be
        // null.
        const auto keeper = std::find_if(staying.begin(), staying.end(), [&](const auto& file) {
            return file.get() != &leaving && member->referenceSlot(*file)->Id() == sharedID;
        });
        if (keeper == staying.end())
            continue;
        const rtti::ObjectPtr shared = member->referenceSlot(**keeper)->Get(*member->TargetClass());
        // The slot is emptied even when the record could not be fetched, so the cascade no longer
        // reaches it from the leaving file.
        owned->Set(nullptr);
        if (!shared)
            continue;
        // Only back references that still name the leaving file are moved to the keeper. If files
        // A and B share a record that names A, it names B once A leaves; had it named B already,
        // it would stay as it is.
        for (const rtti::MemberInfo* back : shared->GetClassInfo().AllMembers())
            if (back->kind == rtti::Kind::Reference && back->TargetClass() == &fileClass
                && back->referenceSlot(*shared)->Id() == leaving.ID())
                back->referenceSlot(*shared)->Set(*keeper);
    }
}

QStringList LoadValueListStrings(const TIBF_Program* program, const QString& classIdentifier, bool& manualEntryAllowed)
{
    // Reading from the file leaves manualEntryAllowed as the caller set it.
    return program ? ValueListFromProgram(*program, classIdentifier, manualEntryAllowed) : ValueListFromFile(classIdentifier);
}
