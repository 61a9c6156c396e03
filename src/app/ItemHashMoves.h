// Where what refers to items by their identity hash (the file's item notes, the measures' targets)
// goes when items change hashes: every item keeps showing what it showed and shares what the items
// of its new hash show. Decided here once for every way a hash changes (an item's info, the rehash).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TIBF_AreaItem;
class TIBF_File;

// An item whose identity hash may have changed: as it reads now (its stored hash renewed), and the
// hash it had before.
struct TItemHashChange {
    const TIBF_AreaItem* item = nullptr;
    QString before;
};

// Where the notes and measure targets of one old hash go.
struct TItemHashMove {
    // The hashes its notes stand on afterwards, the old one first when some item kept it; a note
    // reaches the first and copies of it the others.
    QStringList to;
    // The hash the item of each area (its compare id text) now has; a target of an area without
    // such an item goes to the first of `to`.
    QHash<QString, QString> byArea;

    QString ForArea(const QString& areaID) const { return byArea.value(areaID, to.front()); }
};

// Every old hash whose references move, each decided from the state before the change: the moves
// are applied in one step, so chains and swaps of hashes move each reference once.
using TItemHashMoves = QHash<QString, TItemHashMove>;

// The moves for `changes` on the file as it reads after them; every item of the file not among
// them kept its hash. A hash that no item keeps goes where its items went; one that some item
// keeps stays and is also given to the items that left it.
TItemHashMoves DecideItemHashMoves(const TIBF_File& file, const std::vector<TItemHashChange>& changes);

// The moves decided for `changes`, carried out: `moveTargets` moves the measures (it runs only when
// some hash moves, before the notes change), then the file's item notes follow. Whether the notes
// changed.
bool CarryItemHashes(TIBF_File& file, const std::vector<TItemHashChange>& changes,
                     const std::function<void(const TItemHashMoves&)>& moveTargets);
