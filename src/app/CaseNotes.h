// Where a case file keeps its notes: the three notes texts of the file (item notes by identity
// hash, area notes, file notes), or a recommended item's transformation in the measures.
#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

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
// Calls `visit` with each photo reference of the file and where the file shows it, as its user knows
// it: the photo notes of its items, of the file and of its areas, then the pages of its documents
// stored as photos or as a PDF. False when notes or documents could not be read (they give none).
bool ForEachPhotoReference(const TIBF_File& file,
                           const std::function<void(const QString& reference, const QString& place)>& visit);
// The photo files (bare names, lower case) the file refers to; none when its notes or documents
// cannot be read, since they may name any photo.
std::optional<QSet<QString>> PhotosReferredBy(const TIBF_File& file);
// The same for every other file in the store (`file` told by its identity, whichever copy it is).
std::optional<QSet<QString>> PhotosReferredByOtherFiles(const TIBF_File& file);
// The same for every file in the store; none as well without an open store.
std::optional<QSet<QString>> PhotosReferredByStoredFiles();
