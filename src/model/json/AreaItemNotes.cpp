#include "model/json/AreaItemNotes.h"

#include "model/json/StageEnvironment.h"
#include "platform/core/Base64.h"
#include "platform/core/Guid.h"

#include <QDir>

#include <algorithm>

namespace {

const QString kMobilePrefix = QStringLiteral("mobile://");

// A list may hold null entries where its text had null elements; no lookup ever hands those out.
template <class Note>
std::vector<Note*> NotesWhere(const OwnedList<Note>& notes, auto&& accept)
{
    std::vector<Note*> found;
    for (const auto& note : notes)
        if (note && accept(*note))
            found.push_back(note.get());
    return found;
}

template <class Note>
auto FirstWithID(const OwnedList<Note>& notes, const QString& id)
{
    return std::find_if(notes.begin(), notes.end(), [&](const auto& note) { return note && note->id == id; });
}

template <class Note>
Note* NoteByID(const OwnedList<Note>& notes, const QString& id)
{
    const auto found = FirstWithID(notes, id);
    return found == notes.end() ? nullptr : found->get();
}

template <class Note>
void DeleteNote(OwnedList<Note>& notes, const QString& id)
{
    const auto found = FirstWithID(notes, id);
    if (found != notes.end())
        notes.erase(found);
}

// Each note of a moved hash goes to the first of its hashes and a copy of it (an id of its own)
// to each other one, right behind it; the copies are not moved again. Whether any note moved.
template <class Note>
bool SpreadHashes(OwnedList<Note>& notes, const QHash<QString, QStringList>& moves)
{
    bool moved = false;
    for (size_t i = 0; i < notes.size(); ++i) {
        Note* note = notes[i].get();
        const auto to = note ? moves.constFind(note->hash) : moves.constEnd();
        if (to == moves.constEnd() || to->isEmpty())
            continue;
        for (qsizetype n = to->size() - 1; n > 0; --n) {
            auto copy = std::make_unique<Note>(*note);
            copy->id = guid::NewText();
            copy->hash = to->at(n);
            notes.insert(notes.begin() + std::ptrdiff_t(i) + 1, std::move(copy));
            moved = true;
        }
        note = notes[i].get();
        moved = moved || note->hash != to->front();
        note->hash = to->front();
        i += size_t(to->size() - 1);
    }
    return moved;
}

template <class Note>
Note& AppendNote(OwnedList<Note>& notes, const QString& hash, const QString& text)
{
    Note& note = *notes.emplace_back(std::make_unique<Note>());
    note.id = guid::NewText();
    note.hash = hash;
    note.text = text;
    note.lastChangedDateTime = TDateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    return note;
}

const auto kAnyNote = [](const auto&) { return true; };

}

void TAreaItemNoteHelper::FromJson(const QString& json)
{
    Notes = TAreaItemNotes();
    if (json.isEmpty() || json.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return;
    Notes = std::move(*jsonmodel::FromJson<TAreaItemNotes>(json));
}

QString TAreaItemNoteHelper::ToJson() const
{
    return jsonmodel::ToJson(Notes);
}

void TAreaItemNoteHelper::AddPhotoNote(const QString& hash, const QString& photoPath, const QString& text)
{
    TAreaItemPhotoNote& note = AppendNote(Notes.photoNotes, hash, text);
    note.photoPath = kMobilePrefix + photoPath;
}

void TAreaItemNoteHelper::AddTextNote(const QString& hash, const QString& text)
{
    TAreaItemTextNote& note = AppendNote(Notes.textNotes, hash, text);
    const StageUser user = SignedInStageUser();
    note.userID = user.userID;
    note.userName = user.fullName;
}

void TAreaItemNoteHelper::DeletePhotoNote(const QString& id)
{
    DeleteNote(Notes.photoNotes, id);
}

void TAreaItemNoteHelper::DeleteTextNote(const QString& id)
{
    DeleteNote(Notes.textNotes, id);
}

TAreaItemPhotoNote* TAreaItemNoteHelper::GetPhotoNoteByID(const QString& id) const
{
    return NoteByID(Notes.photoNotes, id);
}

TAreaItemTextNote* TAreaItemNoteHelper::GetTextNoteByID(const QString& id) const
{
    return NoteByID(Notes.textNotes, id);
}

std::vector<TAreaItemPhotoNote*> TAreaItemNoteHelper::GetPhotoNotesForHash(const QString& hash) const
{
    return NotesWhere(Notes.photoNotes, [&](const TAreaItemPhotoNote& note) { return note.hash == hash; });
}

std::vector<TAreaItemTextNote*> TAreaItemNoteHelper::GetTextNotesForHash(const QString& hash) const
{
    return NotesWhere(Notes.textNotes, [&](const TAreaItemTextNote& note) { return note.hash == hash; });
}

std::vector<TAreaItemPhotoNote*> TAreaItemNoteHelper::GetPhotoNotes() const
{
    return NotesWhere(Notes.photoNotes, kAnyNote);
}

std::vector<TAreaItemTextNote*> TAreaItemNoteHelper::GetTextNotes() const
{
    return NotesWhere(Notes.textNotes, kAnyNote);
}

bool TAreaItemNoteHelper::SpreadNotesHashes(const QHash<QString, QStringList>& moves)
{
    const bool texts = SpreadHashes(Notes.textNotes, moves);
    return SpreadHashes(Notes.photoNotes, moves) || texts;
}

bool TAreaItemNoteHelper::IsMobile(const QString& uri)
{
    return uri.startsWith(kMobilePrefix, Qt::CaseInsensitive);
}

QString TAreaItemNoteHelper::GetPhotoPath(const QString& uri, const QString& photosFolder)
{
    const QString name = TPhotosEncodeDecode::PhotoFileName(uri);
    return name.isEmpty() ? QString() : QDir(photosFolder).filePath(name);
}
