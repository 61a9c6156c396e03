// What the notes screens share: where a note lives (the file's three notes texts or a recommended
// item's transformation), reading and writing those texts, the photo files behind references in
// the photos folder, and the program's short date.
#pragma once

#include "platform/core/DateTime.h"

#include <QImage>
#include <QString>

class TIBF_File;

enum class TNotesTargetType { nttAreaItem, nttArea, nttFile, nttRecommendedItem };
using TPhotoNotesTargetType = TNotesTargetType;
using TControllerNotesTargetType = TNotesTargetType;

// The notes text of the store (an unset one reads as empty); the recommended item has none.
QString NotesText(const TIBF_File& file, TNotesTargetType store);
// Writes through the entity's property, so the file counts as modified.
void SetNotesText(TIBF_File& file, TNotesTargetType store, const QString& json);

// The photo file a reference names: its bare name inside the photos folder; empty when it names none.
QString PhotoFileOf(const QString& reference);
// The referenced picture; a null image when the file is missing or unreadable.
QImage LoadPhoto(const QString& reference);
// Stores the picture as a new JPEG in the photos folder (made when missing) and answers its file
// name: 32 upper-case hexadecimal digits of a new GUID and ".jpg". Throws when it cannot be written.
QString SaveNewPhoto(const QImage& picture);
// Removes the referenced photo file; a missing file is passed over.
void DeletePhoto(const QString& reference);

// The date part in the program's short date form.
QString ShortDateText(TDateTime value);

// Sets the text of the text note (or photo note) with the id in the current file's store and writes
// the store back; every other field of the note stays. A note that is not found changes nothing.
void ChangeNoteText(TNotesTargetType store, const QString& id, const QString& text, bool photoNote);
