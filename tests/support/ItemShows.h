// What each item of a file shows, read from the file's stored notes and measures: its notes' texts
// and the titles of the measures that target it in its own area; and what stands on a hash that no
// item of the file has.
#pragma once

#include "app/CaseLookups.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "proposal/MeasuresEngine.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <map>

struct TItemShows {
    // By item id: the item's label, then what it shows, sorted.
    std::map<QString, QString> lines;
    // Notes and measure filters on a hash no item has: "TEXT on HASH".
    QStringList strays;
};

inline TItemShows ReadItemShows(const TIBF_File& file,
                                const std::function<QString(const TIBF_Area&, const TIBF_AreaItem&)>& label)
{
    TAreaItemNoteHelper notes;
    notes.FromJson(file.AreaItemNotes().GetValueOrDefault());
    const auto measures = measuresengine::MeasuresFromJSON(file.FileMeasures().GetValueOrDefault());
    TItemShows shows;
    QSet<QString> hashes;
    for (const auto& area : file.Areas().ToVector())
        for (const auto& item : area->AreaItems().ToVector()) {
            const QString hash = item->AreaItemHashID();
            hashes.insert(hash);
            QStringList shown;
            for (const auto* note : notes.GetTextNotesForHash(hash))
                shown << note->text;
            for (const auto* note : notes.GetPhotoNotesForHash(hash))
                shown << note->text;
            for (const auto& measure : measures->items)
                for (const auto& t : measure->transformations)
                    if (t->filter->filterHash == hash)
                        for (const auto& target : t->actionV1->targets)
                            if (target->areaCompareID == CompareIDText(*area))
                                shown << measure->title;
            shown.sort();
            shows.lines[item->ID().toString()] = label(*area, *item) + ": " + shown.join(", ");
        }
    for (const auto* note : notes.GetTextNotes())
        if (!hashes.contains(note->hash))
            shows.strays << note->text + " on " + note->hash;
    for (const auto* note : notes.GetPhotoNotes())
        if (!hashes.contains(note->hash))
            shows.strays << note->text + " on " + note->hash;
    for (const auto& measure : measures->items)
        for (const auto& t : measure->transformations)
            if (!hashes.contains(t->filter->filterHash))
                shows.strays << measure->title + " on " + t->filter->filterHash;
    return shows;
}
