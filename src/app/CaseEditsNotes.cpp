// The edits of notes, photos, signed documents and what the measures engine writes into a file.
#include "app/CaseEdits.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/PostedPages.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "model/json/NoteCopies.h"
#include "platform/core/Base64.h"
#include "platform/core/Guid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// Changes a file's notes and signable documents, which are held as JSON text on the file, along
// with the photo and page files that this text names. An edit parses a text, alters the objects
// and writes the whole text back. The files on disk are not part of that text, so order matters: a
// new page is written before the text that names it, and a removed photo is deleted only after the
// notes without it are stored. Pages posted by a report are received first, then either kept by
// StoreSignedDocument or deleted by DiscardPostedPhotoPages; both take them off the list of posted
// pages.
std::unique_ptr<TSignableDocuments> StoredDocumentsOf(const TIBF_File& file)
{
    const QString text = file.SignableDocuments().GetValueOrDefault();
    return text.isEmpty() ? std::make_unique<TSignableDocuments>() : jsonmodel::FromJson<TSignableDocuments>(text);
}

// A page or photo file name of the photos folder: a new GUID's 32 digits and the extension.
QString NewDocumentFileName(const char* extension)
{
    QString name = guid::NewText();
    name.remove(QLatin1Char('{')).remove(QLatin1Char('-')).remove(QLatin1Char('}'));
    return name + QLatin1String(extension);
}

// Written whole or not at all; `what` names the file in the error.
void WriteDocumentFile(const QString& path, const QByteArray& bytes, const QString& what)
{
    QSaveFile file(path);
    // The tests run left to right, so an empty path fails before open. QSaveFile writes to a
    // temporary file and replaces the target only at commit, so a short write leaves an earlier
    // file of that name as it was.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1 could not be stored%2. Nothing was changed; try again or cancel.")
                                     .arg(what, path.isEmpty() ? QString() : QStringLiteral(": ") + file.errorString())
                                     .toStdString());
}

// The note of the id and every copy of it still reading alike (the one note the user sees) take the
// text together, so that they go on reading alike. False when no note has the id.
template <class Note>
bool RecaptionCopies(const std::vector<Note*>& notes, const QString& id, const QString& text)
{
    const auto found = std::find_if(notes.begin(), notes.end(), [&](const Note* note) { return note->id == id; });
    if (found == notes.end())
        return false;
    // A copy by value, because the loop changes the found note too. Compared with the live note,
    // copies that come after it would be measured against the new text and no longer match.
    const Note asItRead = **found;
    for (Note* note : notes)
        if (note == *found || AreCopiesOfOneNote(*note, asItRead))
            note->text = text;
    return true;
}

}

TEditAnswer TCaseEdits::StoreTextNotes(const std::shared_ptr<TIBF_File>& file, TNotesTargetType store,
                                       const TAreaItemNoteHelper& notes,
                                       const std::vector<std::pair<QString, QString>>& addedHashAndText)
{
    return Edit(file, [&](TIBF_File& edited) {
        // The additions go to a second helper filled through JSON, so the caller's notes stay
        // unchanged whatever becomes of the edit.
        TAreaItemNoteHelper stored;
        stored.FromJson(notes.ToJson());
        for (const auto& [hash, text] : addedHashAndText)
            stored.AddTextNote(hash, text);
        // The stored text is replaced by the caller's notes plus the additions, so the caller must
        // pass the full set and not just the new ones.
        SetNotesText(edited, store, stored.ToJson());
    });
}

TEditAnswer TCaseEdits::RecaptionNote(const std::shared_ptr<TIBF_File>& file, TNotesTargetType store, const QString& id,
                                      const QString& text, bool photoNote)
{
    return Edit(file, [&](TIBF_File& edited) {
        TAreaItemNoteHelper notes;
        // Read from the file inside the edit, unlike StoreTextNotes, which starts from the
        // caller's notes.
        notes.FromJson(NotesText(edited, store));
        // An unknown id leaves the stored text unwritten.
        if (photoNote ? RecaptionCopies(notes.GetPhotoNotes(), id, text) : RecaptionCopies(notes.GetTextNotes(), id, text))
            SetNotesText(edited, store, notes.ToJson());
    });
}

TEditAnswer TCaseEdits::StorePhotoNotes(const std::shared_ptr<TIBF_File>& file, TNotesTargetType store,
                                        const TAreaItemNoteHelper& notes, const std::vector<const TAreaItemPhotoNote*>& removed,
                                        const std::vector<TNewPhotoNote>& added)
{
    TEditAnswer answer = Edit(file, [&](TIBF_File& edited) {
        TAreaItemNoteHelper stored;
        stored.FromJson(notes.ToJson());
        // Removal goes by id, so the pointers only have to stay valid, not belong to this helper.
        // They are read again after the edit for their photo paths.
        for (const TAreaItemPhotoNote* note : removed)
            stored.DeletePhotoNote(note->id);
        for (const TNewPhotoNote& note : added)
            stored.AddPhotoNote(note.hash, note.photoFileName, note.caption);
        SetNotesText(edited, store, stored.ToJson());
    });
    // Without a stored note the added photos would lie in the folder with nothing naming them, so
    // they are deleted before the refusal is returned.
    if (!answer) {
        for (const TNewPhotoNote& note : added)
            DeletePhoto(note.photoFileName);
        return answer;
    }
    // The files of removed photos go only once the notes without them are stored, and only when no
    // note of any file on the device still shows them (an item's notes copied to items it parted
    // from share them; two files of one client may name one photo).
    const auto shownHere = PhotosReferredBy(*file);
    const auto shownElsewhere = PhotosReferredByOtherFiles(*file);
    // If either lookup gives no answer, it is unknown who still shows the photos. The files are
    // then kept, and the edit still counts as done.
    if (!shownHere || !shownElsewhere)
        return answer;
    // Both sets are searched with the bare name in lower case, so "IMG_1.JPG" is looked up as
    // "img_1.jpg"; the sets must hold their names in that form.
    for (const TAreaItemPhotoNote* note : removed)
        if (const QString name = TPhotosEncodeDecode::PhotoFileName(note->photoPath).toLower();
            !shownHere->contains(name) && !shownElsewhere->contains(name))
            DeletePhoto(note->photoPath);
    return answer;
}

TEditAnswer TCaseEdits::RemoveDocument(const std::shared_ptr<TIBF_File>& file, const QString& name)
{
    return Edit(file, [&](TIBF_File& edited) {
        auto documents = StoredDocumentsOf(edited);
        auto& list = documents->documents;
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& document) { return document->name == name; });
        // An unknown name changes nothing and is no error.
        if (found == list.end())
            return;
        // A reference into the list, valid only until the erase below.
        const TSignableDocument& document = **found;
        // Only these two kinds keep file names in their pages; a document of neither kind holds
        // the page itself as Base64 text, as StoreSignedDocument writes it.
        if (document.isStoredAsPhotos || document.isPDF) {
            // A page that another file on the device still shows stays with it.
            const auto referredElsewhere = PhotosReferredByOtherFiles(edited);
            for (const QString& page : document.pages) {
                // A page that is already gone does not hold the removal up.
                const QString path = PhotoFileOf(page);
                // A page is also left on disk when the other files' references cannot be told.
                // Skipping a page does not stop the document from leaving the list.
                if (path.isEmpty() || !QFile::exists(path) || !referredElsewhere
                    || referredElsewhere->contains(TPhotosEncodeDecode::PhotoFileName(page).toLower()))
                    continue;
                QFile pageFile(path);
                // Thrown before the erase, so the document stays listed. If page 2 of 3 cannot be
                // deleted, page 1 is already gone, and the next attempt passes over it by the
                // exists test and starts again at page 2.
                if (!pageFile.remove())
                    throw std::runtime_error(QStringLiteral("The page file \"%1\" cannot be deleted: %2")
                                                 .arg(path, pageFile.errorString())
                                                 .toStdString());
            }
        }
        list.erase(found);
        edited.SetSignableDocuments(jsonmodel::ToJson(*documents));
    });
}

TEditAnswer TCaseEdits::StoreSignedDocument(const std::shared_ptr<TIBF_File>& file, const TSignableDocument& document,
                                            bool overwrite, const std::map<int, QByteArray>& signedPages,
                                            TSignableDocument* storedOut)
{
    // Filled only inside the edit and only for a document of page photos. If the edit never runs
    // it stays empty, and the posted pages remain listed.
    std::vector<QString> storedPages;
    const TEditAnswer answer = Edit(file, [&](TIBF_File& edited) {
        TSignableDocument stored = document;
        for (const auto& [index, jpeg] : signedPages) {
            // The index counts from 0 and is not checked here, so each key must be below the
            // number of pages. Messages count from 1: index 0 is reported as "Page 1".
            QString& page = stored.pages[size_t(index)];
            // A photo page is overwritten under the name it already has, so the pages list does
            // not change; otherwise the page's text itself is replaced.
            if (stored.isStoredAsPhotos)
                WriteDocumentFile(PhotoFileOf(page), jpeg, QStringLiteral("Page %1").arg(index + 1));
            else
                page = QString::fromLatin1(jpeg.toBase64());
        }
        // With no signed pages the flag keeps the value the caller's document came with.
        if (!signedPages.empty())
            stored.isSigned = true;
        auto documents = StoredDocumentsOf(edited);
        auto& list = documents->documents;
        // Overwriting replaces each entry of that name and never appends; the other branch appends
        // without looking for the name.
        if (overwrite) {
            for (auto& entry : list)
                if (entry->name == stored.name)
                    *entry = stored;
        } else {
            list.push_back(std::make_unique<TSignableDocument>(stored));
        }
        edited.SetSignableDocuments(jsonmodel::ToJson(*documents));
        // Must come before the move into storedOut, which may leave the pages empty.
        if (stored.isStoredAsPhotos)
            storedPages = stored.pages;
        if (storedOut)
            *storedOut = std::move(stored);
    });
    // Pages a report page posted are the file's now: the next start must leave them.
    UnlistPostedPages(storedPages);
    return answer;
}

TEditAnswer TCaseEdits::ReceivePostedPhotoPages(const TIBF_File* file, const QString& identifier,
                                                const std::vector<QByteArray>& pages, TSignableDocument& document)
{
    if (QString refusal = Refusal(file); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    const QDir folder(GetPhotosFolder());
    // Whatever the caller's document held is dropped, so that pages lists just what this call
    // writes.
    document = TSignableDocument();
    document.name = identifier;
    document.isStoredAsPhotos = true;
    std::vector<QString> names;
    for (size_t n = 0; n < pages.size(); ++n)
        names.push_back(NewDocumentFileName(".jpg"));
    // Listed before any is written: the program may be killed while its dialog is open.
    ListPostedPages(names);
    try {
        for (size_t n = 0; n < pages.size(); ++n) {
            WriteDocumentFile(folder.filePath(names[n]), pages[n], QStringLiteral("Page %1").arg(n + 1));
            // Added only after its file is written, so after a failure the list names exactly the
            // files to delete. If the third of three pages fails, two files are removed and all
            // three names are unlisted.
            document.pages.push_back(names[n]);
        }
    } catch (...) {
        // Pages of a document that never reaches the file would stay behind unseen.
        for (const QString& name : document.pages)
            QFile::remove(folder.filePath(name));
        UnlistPostedPages(names);
        throw;
    }
    return {};
}

void TCaseEdits::DiscardPostedPhotoPages(const TIBF_File* file, const TSignableDocument& document)
{
    if (!document.isStoredAsPhotos)
        return;
    // Pages that a document of the file already names are spared, so discarding after a successful
    // store deletes nothing the file needs.
    std::set<QString> stored;
    try {
        if (file) {
            const auto documents = StoredDocumentsOf(*file);
            for (const auto& kept : documents->documents)
                stored.insert(kept->pages.begin(), kept->pages.end());
        }
    } catch (const std::exception& error) {
        // The pages were named afresh for this post: no stored document can list them.
        qWarning("The file's documents could not be read: %s", error.what());
    }
    const QDir folder(GetPhotosFolder());
    // Only a bare file name is accepted: "a/b.jpg" has the file name "b.jpg", differs from it and
    // is passed over, so nothing outside the photos folder is deleted. Names that begin with a dot
    // are passed over too.
    for (const QString& page : document.pages)
        if (!page.isEmpty() && QFileInfo(page).fileName() == page && !page.startsWith(QLatin1Char('.')) && !stored.count(page))
            QFile::remove(folder.filePath(page));
    UnlistPostedPages(document.pages);
}

TEditAnswer TCaseEdits::StorePostedPDF(const std::shared_ptr<TIBF_File>& file, const QString& identifier,
                                       const QString& documentType, const QByteArray& bytes)
{
    if (QString refusal = Refusal(file.get()); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    // Parsed before the edit, so that the limit can refuse before anything is written. The edit
    // changes and stores this same list, and found points into it, so the list must outlive the
    // edit.
    auto documents = StoredDocumentsOf(*file);
    TSignableDocument* found = nullptr;
    int pdfs = 0;
    for (const auto& document : documents->documents) {
        if (!document->isPDF)
            continue;
        ++pdfs;
        // Only a PDF document may receive PDF bytes: a document of page photos keeps its pages.
        if (!found && document->name == identifier && document->documentType == documentType)
            found = document.get();
    }
    // The limit applies to additions only: with kMaxPDFDocuments already held, new bytes for a
    // known identifier and type still go through, while a new pair is refused.
    if (!found && pdfs >= kMaxPDFDocuments)
        return TEditAnswer::Refused(QStringLiteral("This file holds %1 PDF documents, the most it takes: remove one on the "
                                                   "Documents screen before the report adds another.")
                                        .arg(pdfs));
    return Edit(file, [&](TIBF_File& edited) {
        const QString folder = GetPhotosFolder();
        QString target;
        if (found) {
            if (found->pages.empty())
                throw std::runtime_error("the document has no pages");
            // A replacement goes to the file of the first page, so the document keeps its page
            // name and only its contents and time change.
            target = TAreaItemNoteHelper::GetPhotoPath(found->pages.front(), folder);
            if (target.isEmpty() || QFileInfo(target).isDir())
                throw std::runtime_error("the document's page is no file name");
            found->lastChanged = TDateTime::Now();
        } else {
            target = QDir(folder).filePath(NewDocumentFileName(".pdf"));
        }
        // Written before the text is set: a failed write throws, and the file never names a PDF
        // that is not there.
        WriteDocumentFile(target, bytes, QStringLiteral("The PDF"));
        if (!found) {
            auto document = std::make_unique<TSignableDocument>();
            document->name = identifier;
            // Only the name is kept, without the folder, which is asked for again at each use.
            document->pages.push_back(QFileInfo(target).fileName());
            document->isSigned = true;
            document->isPDF = true;
            document->documentType = documentType;
            document->lastChanged = TDateTime::Now();
            documents->documents.push_back(std::move(document));
        }
        edited.SetSignableDocuments(jsonmodel::ToJson(*documents));
    });
}

TEditAnswer TCaseEdits::AddSignedDocument(const std::shared_ptr<TIBF_File>& file, const TSignableDocument& document)
{
    return Edit(file, [&](TIBF_File& edited) {
        auto documents = StoredDocumentsOf(edited);
        // Works on a copy, so the caller's document keeps its own signed flag. The copy is
        // appended even if the name is already there, and no page file is written.
        auto added = std::make_unique<TSignableDocument>(document);
        added->isSigned = true;
        documents->documents.push_back(std::move(added));
        edited.SetSignableDocuments(NString(jsonmodel::ToJson(*documents)));
    });
}
