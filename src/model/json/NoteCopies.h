// Copies of one note: a note parted with its item stands on each part as a copy with an id of its
// kin; while the copies still read as it did they are the one note the user wrote, shown once and
// counted once. A copy the user has changed reads apart and is a note of its own.
#pragma once

#include "model/json/AreaItemNotes.h"

#include <vector>

// Whether the two are copies of one note still reading alike: ids of one kin, the same text,
// author and time, and for a photo its file. Two notes written apart are never copies, however
// alike they read.
bool AreCopiesOfOneNote(const TAreaItemTextNote& a, const TAreaItemTextNote& b);
bool AreCopiesOfOneNote(const TAreaItemPhotoNote& a, const TAreaItemPhotoNote& b);

// Each note of the helper once, with every copy of it in stored order; the notes in the order of
// their first copies.
std::vector<std::vector<TAreaItemPhotoNote*>> PhotoNoteCopies(const TAreaItemNoteHelper& notes);
std::vector<std::vector<TAreaItemTextNote*>> TextNoteCopies(const TAreaItemNoteHelper& notes);
// The number of photo and text notes the user wrote: each note once, however many copies it has.
int CountNotesOnce(const TAreaItemNoteHelper& notes);
