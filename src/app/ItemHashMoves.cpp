#include "app/ItemHashMoves.h"

#include "app/CaseLookups.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"

#include <QSet>
#include <algorithm>

namespace {

QString AreaIDOf(const TIBF_AreaItem& item)
{
    const auto area = item.Area();
    return area ? CompareIDText(*area) : QString();
}

}

TItemHashMoves DecideItemHashMoves(const TIBF_File& file, const std::vector<TItemHashChange>& changes)
{
    struct Went {
        QString to;
        QString areaID;
    };
    QHash<QString, std::vector<Went>> wentFrom;  // old hash -> where each of its items went
    QStringList oldHashes;                        // in the order of the changes
    QSet<const TIBF_AreaItem*> changed;
    for (const TItemHashChange& change : changes) {
        if (!change.item)
            continue;
        changed.insert(change.item);
        if (change.before.isEmpty())  // never stored under a hash: nothing refers to it
            continue;
        auto& went = wentFrom[change.before];
        if (went.empty())
            oldHashes.append(change.before);
        went.push_back({change.item->AreaItemHashID(), AreaIDOf(*change.item)});
    }

    // Hashes that items outside the changes still have, with their areas.
    QHash<QString, QStringList> keptIn;
    for (const auto& area : file.Areas().ToVector())
        if (area && IsAreaNotDeleted(*area))
            for (const auto& item : area->AreaItems().ToVector())
                if (item && !changed.contains(item.get()) && !IsAreaItemDeleted(*item) && wentFrom.contains(item->AreaItemHashID()))
                    keptIn[item->AreaItemHashID()].append(CompareIDText(*area));

    TItemHashMoves moves;
    for (const QString& old : oldHashes) {
        const std::vector<Went>& went = wentFrom[old];
        const bool kept = keptIn.contains(old) || std::any_of(went.begin(), went.end(), [&](const Went& w) { return w.to == old; });
        const bool anyLeft = std::any_of(went.begin(), went.end(), [&](const Went& w) { return w.to != old; });
        if (!anyLeft)
            continue;
        TItemHashMove& move = moves[old];
        if (kept)
            move.to.append(old);
        for (const QString& areaID : keptIn.value(old))
            move.byArea.insert(areaID, old);
        for (const Went& w : went) {
            if (!move.to.contains(w.to))
                move.to.append(w.to);
            // An area holds one item of an identity: the first change of an area decides it.
            if (!move.byArea.contains(w.areaID))
                move.byArea.insert(w.areaID, w.to);
        }
    }
    return moves;
}

bool CarryItemHashes(TIBF_File& file, const std::vector<TItemHashChange>& changes,
                     const std::function<void(const TItemHashMoves&)>& moveTargets)
{
    const TItemHashMoves moves = DecideItemHashMoves(file, changes);
    if (moves.isEmpty())
        return false;
    // The notes are read before the measures move: notes that cannot be read leave the measures as
    // they were stored, not moved in memory and never written back.
    TAreaItemNoteHelper notes;
    notes.FromJson(file.AreaItemNotes().GetValueOrDefault());
    if (moveTargets)
        moveTargets(moves);
    QHash<QString, QStringList> noteMoves;
    for (auto it = moves.begin(); it != moves.end(); ++it)
        noteMoves.insert(it.key(), it->to);
    if (!notes.SpreadNotesHashes(noteMoves))
        return false;
    file.SetAreaItemNotes(notes.ToJson());
    return true;
}
