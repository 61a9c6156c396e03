#include "model/json/AreaItemNotes.h"

#include "model/json/NoteCopies.h"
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

// Each note of a moved hash goes to the first of its hashes and a copy of it (an id of its own, of
// the note's kin) to each other one, right behind it; the copies are not moved again. A note put on a hash where
// the same note already stands (or was put before it) is not added again. Whether the notes changed.
template <class Note>
bool SpreadHashes(OwnedList<Note>& notes, const QHash<QString, QStringList>& moves)
{
    enum class Put { Stood, Moved, Copied };  // on the hash it stood on, or put on another
    OwnedList<Note> spread;
    std::vector<Put> put;  // by index in `spread`
    const auto place = [&](std::unique_ptr<Note> note, Put how) {
        spread.push_back(std::move(note));
        put.push_back(how);
    };
    for (auto& note : notes) {
        const auto to = note ? moves.constFind(note->hash) : moves.constEnd();
        if (to == moves.constEnd() || to->isEmpty()) {
            place(std::move(note), Put::Stood);
            continue;
        }
        std::vector<std::unique_ptr<Note>> copies;
        for (qsizetype n = 1; n < to->size(); ++n) {
            auto copy = std::make_unique<Note>(*note);
            copy->id = guid::NewKinText(note->id);
            copy->hash = to->at(n);
            copies.push_back(std::move(copy));
        }
        const Put how = note->hash == to->front() ? Put::Stood : Put::Moved;
        note->hash = to->front();
        place(std::move(note), how);
        for (auto& copy : copies)
            place(std::move(copy), Put::Copied);
    }

    QMultiHash<QString, const Note*> standing;  // by hash: the notes not put there
    for (size_t i = 0; i < spread.size(); ++i)
        if (spread[i] && put[i] == Put::Stood)
            standing.insert(spread[i]->hash, spread[i].get());
    const auto standsThere = [&](const Note& note) {
        for (auto it = standing.constFind(note.hash); it != standing.constEnd() && it.key() == note.hash; ++it)
            if (AreCopiesOfOneNote(**it, note))
                return true;
        return false;
    };
    // A moved note changes the notes whether it stays or goes; a copy only when it stays.
    bool changed = false;
    notes.clear();
    for (size_t i = 0; i < spread.size(); ++i) {
        if (put[i] != Put::Stood) {
            changed = changed || put[i] == Put::Moved;
            if (standsThere(*spread[i]))
                continue;
            changed = true;
            standing.insert(spread[i]->hash, spread[i].get());
        }
        notes.push_back(std::move(spread[i]));
    }
    return changed;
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
