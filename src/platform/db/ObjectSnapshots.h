// The values a managed object would store now, and the compact snapshots its stored state is kept in.
#pragma once

#include "platform/db/ObjectManagerCore.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace db {

// Owners of the elements of changed lists that have no back reference, gathered for one flush.
struct ListOwners {
    QHash<const rtti::Object*, QHash<const rtti::MemberInfo*, QUuid>> ownerOf;
    std::set<std::pair<QUuid, const rtti::MemberInfo*>> loadedLists;
};

// A reference column's value: its id, none for no reference.
rtti::Value ReferenceValue(const rtti::ReferenceSlot& slot);
// The current value of a column that a member holds (not a list foreign column).
rtti::Value MemberColumnValue(const ColumnMapping& column, const rtti::Object& object);
// The object's current column values, in the order of ClassMapping::columns, as the row to bind
// and store. A list foreign column follows `owners` when given, else keeps its stored value.
void ReadColumns(const Entry& entry, const ListOwners* owners, RowBinder& row);
// Whether the object's member columns read now equal its stored state (a list foreign column, which
// the owner's list decides, keeps its stored value); compared value by value in place, so a long
// text costs no copy. The entry must have a stored state.
bool MatchesStored(const Entry& entry);
// A stored object's columns against its stored state, read in one pass: the columns that differ
// with their current values (a stamp changes a few of a wide row's hundreds) and where their
// stored values lie, and the id. Not `readable` when the stored state cannot be read column by
// column.
struct StoredComparison {
    struct Difference {
        size_t column;  // its index in ClassMapping::columns
        rtti::Value value;
        size_t storedFrom, storedTo;  // the stored value's bytes in the stored state
        qsizetype textsBefore;        // the number of the stored state's long texts before it
    };
    bool readable = false;
    // The stored state's bytes it was made against, shared: a save reuses a comparison only while
    // the entry still holds these very bytes (a refresh or a nested save gives it others).
    QByteArray against;
    rtti::Value id;
    std::vector<Difference> differences;  // in column order
    bool AnyDiffers() const { return !differences.empty(); }
};
// Compares stored objects with their stored states, and renews the stored states of those that
// differ, one after another in one buffer kept from object to object: a save of thousands of
// changed rows makes no buffer of its own per row.
class StoredComparer {
public:
    // List foreign columns follow `owners` as in ReadColumns. The entry must have a stored state.
    StoredComparison Compare(const Entry& entry, const ListOwners* owners);
    // The entry's stored state with the differing values of a readable comparison made of it
    // since, the bytes of unchanged columns kept as they are.
    StoredState Renewed(const Entry& entry, const StoredComparison& comparison);

private:
    Snapshot m_renewed{0, Snapshot::LongTexts::Shared};
};
// The current values of the object's secret members.
QByteArray EncodeSecrets(const Entry& entry);

}
