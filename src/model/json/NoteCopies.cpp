/*
 * Sorts a helper's notes into groups of copies, so that a note standing in several places can be
 * handled once. The two AreCopiesOfOneNote overloads decide what belongs together, GatherCopies
 * applies them to either kind of note, and the count is the number of groups.
 */
#include "model/json/NoteCopies.h"

#include "platform/core/Guid.h"

#include <algorithm>

namespace {

// Compares a note with the first of each group only. The pointers are the helper's own, and none
// may be null.
template <class Note>
std::vector<std::vector<Note*>> GatherCopies(const std::vector<Note*>& notes)
{
    std::vector<std::vector<Note*>> gathered;
    for (Note* note : notes) {
        const auto copies = std::find_if(gathered.begin(), gathered.end(),
                                         [&](const auto& each) { return AreCopiesOfOneNote(*each.front(), *note); });
        if (copies == gathered.end())
            gathered.push_back({note});
        else
            copies->push_back(note);
    }
    return gathered;
}

}

bool AreCopiesOfOneNote(const TAreaItemTextNote& a, const TAreaItemTextNote& b)
{
    return a.text == b.text && a.lastChangedDateTime == b.lastChangedDateTime && a.userID == b.userID
        && a.userName == b.userName && guid::AreKin(a.id, b.id);
}

// Compares the photo's path where the text overload compares the user.
bool AreCopiesOfOneNote(const TAreaItemPhotoNote& a, const TAreaItemPhotoNote& b)
{
    return a.text == b.text && a.lastChangedDateTime == b.lastChangedDateTime && a.photoPath == b.photoPath
        && guid::AreKin(a.id, b.id);
}

std::vector<std::vector<TAreaItemPhotoNote*>> PhotoNoteCopies(const TAreaItemNoteHelper& notes)
{
    return GatherCopies(notes.GetPhotoNotes());
}

std::vector<std::vector<TAreaItemTextNote*>> TextNoteCopies(const TAreaItemNoteHelper& notes)
{
    return GatherCopies(notes.GetTextNotes());
}

int CountNotesOnce(const TAreaItemNoteHelper& notes)
{
    // Two single photos and three texts, two of them copies, give 2 + 2 = 4.
    return int(PhotoNoteCopies(notes).size() + TextNoteCopies(notes).size());
}
