// Text and photo notes of a case file (on items by identity hash, on areas, on the file), as kept in
// the file's notes text fields, and the helper through which every caller reads and changes them.
#pragma once

#include "model/json/JsonModel.h"

#include <QHash>
#include <QStringList>
#include <vector>

// What text and photo notes begin with: their own id, the key of what they belong to, their text.
struct TAreaItemNote {
    QString id;
    QString hash;
    QString text;

    static constexpr auto JsonFields()
    {
        using M = TAreaItemNote;
        return std::tuple(jsonmodel::Field("id", &M::id), jsonmodel::Field("hash", &M::hash),
                          jsonmodel::Field("text", &M::text));
    }
};

struct TAreaItemPhotoNote : TAreaItemNote {
    // A photo reference: "mobile://" or "portal://" followed by the photo's file name.
    QString photoPath;
    // True UTC.
    TDateTime lastChangedDateTime;
    jsonmodel::Lenient<bool> isReadOnly;

    static constexpr auto JsonFields()
    {
        using M = TAreaItemPhotoNote;
        using jsonmodel::Field;
        return std::tuple_cat(TAreaItemNote::JsonFields(),
                              std::tuple(Field("photoPath", &M::photoPath),
                                         Field("lastChangedDateTime", &M::lastChangedDateTime),
                                         Field("isReadOnly", &M::isReadOnly)));
    }
};

struct TAreaItemTextNote : TAreaItemNote {
    // True UTC.
    TDateTime lastChangedDateTime;
    QString userID;
    QString userName;

    static constexpr auto JsonFields()
    {
        using M = TAreaItemTextNote;
        using jsonmodel::Field;
        return std::tuple_cat(TAreaItemNote::JsonFields(),
                              std::tuple(Field("lastChangedDateTime", &M::lastChangedDateTime),
                                         Field("userID", &M::userID), Field("userName", &M::userName)));
    }
};

struct TAreaItemNotes {
    OwnedList<TAreaItemPhotoNote> photoNotes;
    OwnedList<TAreaItemTextNote> textNotes;

    static constexpr auto JsonFields()
    {
        using M = TAreaItemNotes;
        return std::tuple(jsonmodel::Field("photoNotes", &M::photoNotes), jsonmodel::Field("textNotes", &M::textNotes));
    }
};

// Holds one notes document and owns every note in it. Lists and notes it hands out are its own
// objects: they stay valid until its notes change (load, add, delete) or it is destroyed.
// Ids and hashes are compared exactly.
class TAreaItemNoteHelper {
public:
    // Replaces the notes with those of the text; the empty text and "null" (any letter case) give
    // none. Throws jsonmodel::JsonModelError when the text is not a notes object; the helper then
    // holds no notes.
    void FromJson(const QString& json);
    // The notes as compact JSON text.
    QString ToJson() const;

    // Appends a note with a new id, stamped now in UTC; the photo reference is "mobile://" followed
    // by `photoPath`, the text note carries the signed-in user's ID and full name.
    void AddPhotoNote(const QString& hash, const QString& photoPath, const QString& text);
    void AddTextNote(const QString& hash, const QString& text);

    // Removes the first note of that kind with the id; nothing when there is none.
    void DeletePhotoNote(const QString& id);
    void DeleteTextNote(const QString& id);

    // The first note of that kind with the id, or null.
    TAreaItemPhotoNote* GetPhotoNoteByID(const QString& id) const;
    TAreaItemTextNote* GetTextNoteByID(const QString& id) const;

    std::vector<TAreaItemPhotoNote*> GetPhotoNotesForHash(const QString& hash) const;
    std::vector<TAreaItemTextNote*> GetTextNotesForHash(const QString& hash) const;
    std::vector<TAreaItemPhotoNote*> GetPhotoNotes() const;
    std::vector<TAreaItemTextNote*> GetTextNotes() const;

    // Every note whose hash is a key of `moves` stands afterwards on that key's first hash, and a
    // copy of it (an id of its own, of the note's kin, the same photo file) on each other one; all in
    // one step: a note moves once, from the hash it has now, however the moves chain or swap; a note
    // of any other hash stays. A note is not put on a hash where a copy of the same note, still
    // reading alike (text, author, time, photo file), stands or was put already: parted copies
    // meeting again show once, while two notes written apart stay two. Whether the notes changed.
    bool SpreadNotesHashes(const QHash<QString, QStringList>& moves);

    // Whether the photo reference starts with "mobile://", ignoring letter case.
    static bool IsMobile(const QString& uri);
    // The full path of the referenced photo file inside `photosFolder` (its bare name there, so a
    // reference from outside can never point beside or above the folder); empty when it names none.
    static QString GetPhotoPath(const QString& uri, const QString& photosFolder);

private:
    TAreaItemNotes Notes;
};
