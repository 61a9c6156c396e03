// Where a case file keeps its notes: the three notes texts of the file (item notes by identity
// hash, area notes, file notes), or a recommended item's transformation in the measures.
#pragma once

#include <QString>

class TIBF_File;

enum class TNotesTargetType { nttAreaItem, nttArea, nttFile, nttRecommendedItem };

// The notes text of the store (an unset one reads as empty); the recommended item has none.
QString NotesText(const TIBF_File& file, TNotesTargetType store);
// Writes through the entity's property, so the file counts as modified; notes that read as the
// stored ones (stored in another form, such as "null" for none) are no change and are not written.
// True when it wrote them.
bool SetNotesText(TIBF_File& file, TNotesTargetType store, const QString& json);
// The photo file a reference names: its bare name inside the photos folder; empty when it names none.
QString PhotoFileOf(const QString& reference);
// Removes the referenced photo file; a missing file is passed over.
void DeletePhoto(const QString& reference);
