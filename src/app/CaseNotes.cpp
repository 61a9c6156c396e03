#include "app/CaseNotes.h"

#include "app/CaseHelpers.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"

#include <QFile>
#include <stdexcept>

QString NotesText(const TIBF_File& file, TNotesTargetType store)
{
    switch (store) {
    case TNotesTargetType::nttAreaItem:
        return file.AreaItemNotes().GetValueOrDefault();
    case TNotesTargetType::nttArea:
        return file.AreaNotes().GetValueOrDefault();
    case TNotesTargetType::nttFile:
        return file.FileNotes().GetValueOrDefault();
    case TNotesTargetType::nttRecommendedItem:
        break;
    }
    throw std::logic_error("a recommended item keeps its note in the measures");
}

bool SetNotesText(TIBF_File& file, TNotesTargetType store, const QString& json)
{
    TAreaItemNoteHelper stored;
    stored.FromJson(NotesText(file, store));
    if (stored.ToJson() == json)
        return false;
    switch (store) {
    case TNotesTargetType::nttAreaItem:
        file.SetAreaItemNotes(json);
        return true;
    case TNotesTargetType::nttArea:
        file.SetAreaNotes(json);
        return true;
    case TNotesTargetType::nttFile:
        file.SetFileNotes(json);
        return true;
    case TNotesTargetType::nttRecommendedItem:
        break;
    }
    throw std::logic_error("a recommended item keeps its note in the measures");
}

QString PhotoFileOf(const QString& reference)
{
    return TAreaItemNoteHelper::GetPhotoPath(reference, GetPhotosFolder());
}

void DeletePhoto(const QString& reference)
{
    const QString path = PhotoFileOf(reference);
    if (!path.isEmpty())
        QFile::remove(path);
}
