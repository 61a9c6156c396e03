/*
 * Reads and writes the notes texts of a case file and works out which photo files its notes and
 * signable documents refer to. ForEachPhotoReference is the one walk over the references;
 * PhotosReferredBy turns its visits into a set of file names, and the functions over the stored
 * files unite those sets. A failed read travels up as an empty optional instead of a smaller set,
 * so a caller can tell "no photos" from "not known".
 */
#include "app/CaseNotes.h"

#include "app/CaseHelpers.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/Base64.h"
#include "platform/core/Trace.h"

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
    // The stored text is parsed and written again, so that it is compared in the helper's own
    // form. `json` is compared as it stands and therefore has to be in that form already for equal
    // notes to be recognised. For a recommended item NotesText throws here, before anything is
    // set.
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

bool ForEachPhotoReference(const TIBF_File& file,
                           const std::function<void(const QString& reference, const QString& place)>& visit)
{
    bool allRead = true;
    for (const NString& notes : {file.AreaItemNotes(), file.FileNotes(), file.AreaNotes()}) {
        // A fresh helper and a try block for each text: one that cannot be read loses only its own
        // photos, while the remaining texts and the documents are still visited.
        TAreaItemNoteHelper helper;
        try {
            helper.FromJson(notes.GetValueOrDefault());
        } catch (const std::exception& e) {
            trace::Write(QStringLiteral("Notes of file %1 skipped: %2").arg(file.FileID(), QString::fromUtf8(e.what())));
            allRead = false;
            continue;
        }
        for (const TAreaItemPhotoNote* note : helper.GetPhotoNotes()) {
            const QString caption = note->text.trimmed();
            visit(note->photoPath, caption.isEmpty() ? QStringLiteral("the photo of a note without text")
                                                     : QStringLiteral("the photo of the note \"%1\"").arg(caption));
        }
    }
    const QString documents = file.SignableDocuments().GetValueOrDefault();
    // Having no documents is no failure, but a failure among the notes above must still reach the
    // caller.
    if (documents.isEmpty())
        return allRead;
    // The visits run inside this try, so an exception from `visit` also ends as false here,
    // whereas one thrown during the notes loop goes on to the caller.
    try {
        const auto read = jsonmodel::FromJson<TSignableDocuments>(documents);
        for (const auto& document : read->documents)
            if (document->isStoredAsPhotos || document->isPDF)
                for (const QString& page : document->pages)
                    visit(page, QStringLiteral("a page of the document \"%1\"").arg(document->name));
    } catch (const std::exception& e) {
        trace::Write(QStringLiteral("Documents of file %1 skipped: %2").arg(file.FileID(), QString::fromUtf8(e.what())));
        return false;
    }
    return allRead;
}

std::optional<QSet<QString>> PhotosReferredBy(const TIBF_File& file)
{
    QSet<QString> names;
    const bool allRead = ForEachPhotoReference(file, [&](const QString& reference, const QString&) {
        // Names that differ only in case become one entry, so whoever looks a name up in the set
        // has to lower it first.
        if (const QString name = TPhotosEncodeDecode::PhotoFileName(reference); !name.isEmpty())
            names.insert(name.toLower());
    });
    // After a failed read the names gathered so far are dropped, since a partial set would look
    // like a complete one.
    return allRead ? std::optional(names) : std::nullopt;
}

namespace {

std::optional<QSet<QString>> PhotosReferredByFilesBut(const TIBF_File* except)
{
    QSet<QString> names;
    // Without a store there are no other files, so the answer is a known, empty set.
    // PhotosReferredByStoredFiles tests for the store itself because there the answer has to be
    // "not known".
    if (!LocalDB)
        return names;
    for (const auto& other : LocalDB->ObjectManager().FindAll<TIBF_File>()) {
        if (except && other->ID() == except->ID())
            continue;
        const auto referred = PhotosReferredBy(*other);
        if (!referred)
            return std::nullopt;
        names.unite(*referred);
    }
    return names;
}

}

std::optional<QSet<QString>> PhotosReferredByOtherFiles(const TIBF_File& file)
{
    return PhotosReferredByFilesBut(&file);
}

std::optional<QSet<QString>> PhotosReferredByStoredFiles()
{
    if (!LocalDB)
        return std::nullopt;
    return PhotosReferredByFilesBut(nullptr);
}
