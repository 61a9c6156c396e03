#include "screens/notes/NoteStores.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"

#include <QFile>
#include <QLocale>
#include <QUuid>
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

void SetNotesText(TIBF_File& file, TNotesTargetType store, const QString& json)
{
    switch (store) {
    case TNotesTargetType::nttAreaItem:
        file.SetAreaItemNotes(json);
        return;
    case TNotesTargetType::nttArea:
        file.SetAreaNotes(json);
        return;
    case TNotesTargetType::nttFile:
        file.SetFileNotes(json);
        return;
    case TNotesTargetType::nttRecommendedItem:
        break;
    }
    throw std::logic_error("a recommended item keeps its note in the measures");
}

QString PhotoFileOf(const QString& reference)
{
    return TAreaItemNoteHelper::GetPhotoPath(reference, GetPhotosFolder());
}

QImage LoadPhoto(const QString& reference)
{
    const QString path = PhotoFileOf(reference);
    if (path.isEmpty() || !QFile::exists(path))
        return QImage();
    return QImage(path);
}

QString SaveNewPhoto(const QImage& picture)
{
    const QString name = QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg");
    const QString path = PhotoFileOf(name);
    if (!picture.save(path))
        throw std::runtime_error(QStringLiteral("The photo could not be stored in \"%1\".").arg(path).toStdString());
    return name;
}

void DeletePhoto(const QString& reference)
{
    const QString path = PhotoFileOf(reference);
    if (!path.isEmpty())
        QFile::remove(path);
}

QString ShortDateText(TDateTime value)
{
    return QLocale::c().toString(value.Date(), QStringLiteral("M/d/yyyy"));
}

void ChangeNoteText(TNotesTargetType store, const QString& id, const QString& text, bool photoNote)
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("no file is open");
    TAreaItemNoteHelper notes;
    notes.FromJson(NotesText(*file, store));
    TAreaItemNote* note = photoNote ? static_cast<TAreaItemNote*>(notes.GetPhotoNoteByID(id))
                                    : static_cast<TAreaItemNote*>(notes.GetTextNoteByID(id));
    if (!note)
        return;
    note->text = text;
    SetNotesText(*file, store, notes.ToJson());
}
