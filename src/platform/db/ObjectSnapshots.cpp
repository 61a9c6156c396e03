#include "platform/db/ObjectSnapshots.h"

#include "platform/db/ColumnValues.h"

namespace db {

using rtti::MemberInfo;
using rtti::Value;

Value ReferenceValue(const rtti::ReferenceSlot& slot)
{
    const QUuid id = slot.Id();
    return id.isNull() ? Value() : Value(id);
}

Value MemberColumnValue(const ColumnMapping& column, const rtti::Object& object)
{
    if (column.member->kind == rtti::Kind::Reference)
        return ReferenceValue(*column.member->GetReferenceSlot(object));
    return column.member->read(object);
}

namespace {

// The owner id of an element: the loaded list that holds it; none when it was taken out of
// the loaded list of its stored owner; else the stored one.
Value ListColumnValue(const Entry& entry, const ColumnMapping& column, const ListOwners* owners, const Value& stored)
{
    if (!owners)
        return stored;
    const auto element = owners->ownerOf.constFind(entry.object.get());
    if (element != owners->ownerOf.constEnd())
        if (auto owner = element->constFind(column.listMember); owner != element->constEnd())
            return *owner;
    if (owners->loadedLists.count({AsUuid(stored), column.listMember}))
        return {};
    return stored;
}

// The number of columns from `column` on that hold no value now, told at a glance: the columns of
// a block of a family's slots that the object never made (most of a wide row's columns); 0 when
// that does not tell.
size_t UnmadeSlotRun(const ColumnMapping& column, const rtti::Object& object)
{
    return column.slotRun && column.member->blockUnmade(object) ? size_t(column.slotRun) : 0;
}

// UnmadeSlotRun, when the bytes from `p` on hold no value in those columns either.
size_t NullSlotRun(const ColumnMapping& column, const rtti::Object& object, const char* p, const char* end)
{
    return column.slotRun && Snapshot::NullRun(p, end, size_t(column.slotRun)) ? UnmadeSlotRun(column, object) : 0;
}

// ListColumnValue with the stored value read from the stored state's bytes from `p` to `next`.
Value StoredListColumnValue(const Entry& entry, const ColumnMapping& column, const ListOwners* owners, const char* p, const char* next)
{
    return ListColumnValue(entry, column, owners, Snapshot::Decode(QByteArray::fromRawData(p, next - p), entry.stored.texts).front());
}

}

void ReadColumns(const Entry& entry, const ListOwners* owners, RowBinder& row)
{
    const auto& columns = entry.mapping->columns;
    std::vector<Value> stored;
    if (entry.mapping->hasListColumns && entry.hasStored)
        stored = Snapshot::Decode(entry.stored);
    row.Clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnMapping& column = *columns[i];
        // Added at once, without reading each slot.
        if (const size_t run = UnmadeSlotRun(column, *entry.object)) {
            row.AddNulls(run);
            i += run - 1;
            continue;
        }
        // A text the object keeps is read where it lies, without a copy of it made and dropped.
        if (column.member && column.member->textAt)
            row.AddText(column.member->textAt(*entry.object));
        else
            row.Add(column.listMember ? ListColumnValue(entry, column, owners, stored.empty() ? Value() : stored[i])
                                      : MemberColumnValue(column, *entry.object));
    }
}

bool MatchesStored(const Entry& entry)
{
    const QList<QString>& texts = entry.stored.texts;
    const char* p = entry.stored.bytes.constData();
    const char* end = p + entry.stored.bytes.size();
    const auto& columns = entry.mapping->columns;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnMapping* column = columns[i];
        if (const size_t run = NullSlotRun(*column, *entry.object, p, end)) {
            p += run;
            i += run - 1;
            continue;
        }
        const char* next = Snapshot::SkipValue(p, end);
        if (!next)
            return false;
        if (!column->listMember && !Snapshot::Holds(p, next, MemberColumnValue(*column, *entry.object), texts))
            return false;
        p = next;
    }
    return p == end;
}

StoredComparison StoredComparer::Compare(const Entry& entry, const ListOwners* owners)
{
    const auto& columns = entry.mapping->columns;
    StoredComparison comparison;
    comparison.against = entry.stored.bytes;
    const QList<QString>& texts = entry.stored.texts;
    const char* start = entry.stored.bytes.constData();
    const char* p = start;
    const char* end = p + entry.stored.bytes.size();
    qsizetype sharedTexts = 0;  // the stored state's long texts before `p`
    const auto differs = [&](size_t i, const char* next, Value current) {
        if (i == 0)
            comparison.id = current;
        if (comparison.differences.empty())
            comparison.differences.reserve(4);  // a stamp changes a few columns: room made once for them
        comparison.differences.push_back({i, std::move(current), size_t(p - start), size_t(next - start), sharedTexts});
    };
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnMapping& column = *columns[i];
        // Most columns of a wide row hold no value, stored or now: nothing more to look at.
        if (const size_t run = NullSlotRun(column, *entry.object, p, end)) {
            p += run;
            i += run - 1;
            continue;
        }
        const bool storedNull = p != end && Snapshot::IsNull(p);
        const char* next = storedNull ? p + 1 : Snapshot::SkipValue(p, end);
        if (!next)
            return {};
        const bool storedShared = !storedNull && Snapshot::IsSharedText(p);
        if (!column.listMember && column.member->textAt) {
            // A text is compared where its object keeps it; a value is made of it only when it differs.
            const QString* text = column.member->textAt(*entry.object);
            if (!text ? storedNull : !storedNull && Snapshot::HoldsText(p, next, *text, texts)) {
                if (i == 0 && text)
                    comparison.id = *text;
            } else {
                differs(i, next, text ? Value(*text) : Value());
            }
        } else {
            Value current = column.listMember ? StoredListColumnValue(entry, column, owners, p, next) : MemberColumnValue(column, *entry.object);
            if (storedNull ? rtti::IsNull(current) : Snapshot::Holds(p, next, current, texts)) {
                if (i == 0)
                    comparison.id = std::move(current);
            } else {
                differs(i, next, std::move(current));
            }
        }
        sharedTexts += storedShared;
        p = next;
    }
    if (p != end)
        return {};
    comparison.readable = true;
    return comparison;
}

StoredState StoredComparer::Renewed(const Entry& entry, const StoredComparison& comparison)
{
    const QList<QString>& texts = entry.stored.texts;
    const char* bytes = entry.stored.bytes.constData();
    m_renewed.Clear();
    size_t from = 0;            // the stored bytes not renewed yet
    qsizetype textsFrom = 0;    // the stored state's long texts not renewed yet
    // The unchanged values up to `to`, holding the long texts up to `textsTo`: copied in one run
    // while every long text before them keeps its number (a differing value that was or became
    // one may change that), else value by value, each long text numbered anew.
    const auto unchanged = [&](size_t to, qsizetype textsTo) {
        if (m_renewed.SharedTextCount() == textsFrom) {
            m_renewed.AppendWrittenRun(bytes + from, bytes + to);
            m_renewed.KeepSharedTexts(texts, textsFrom, textsTo);
            return;
        }
        for (const char* p = bytes + from; p < bytes + to;) {
            const char* next = Snapshot::SkipValue(p, bytes + to);
            m_renewed.AppendWritten(p, next, texts);
            p = next;
        }
    };
    for (const auto& difference : comparison.differences) {
        unchanged(difference.storedFrom, difference.textsBefore);
        m_renewed.Append(difference.value);
        from = difference.storedTo;
        textsFrom = difference.textsBefore + (Snapshot::IsSharedText(bytes + difference.storedFrom) ? 1 : 0);
    }
    unchanged(size_t(entry.stored.bytes.size()), texts.size());
    return m_renewed.TakeState();
}

QByteArray EncodeSecrets(const Entry& entry)
{
    Snapshot snapshot;
    for (const MemberInfo* secret : entry.mapping->secrets)
        snapshot.Append(secret->read(*entry.object));
    return snapshot.TakeBytes();
}

}
