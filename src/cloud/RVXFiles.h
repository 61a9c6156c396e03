// The service's case files: the files assigned to the user, one file as entity-graph JSON text,
// and the upload of a done or changed file (with a second route for files whose upload failed).
#pragma once

#include "cloud/RVXAnswer.h"
#include "cloud/RVXModel_FileDescriptor.h"

#include <QStringList>
#include <QUuid>
#include <stdexcept>

class TIBF_File;
namespace rtti {
class ClassInfo;
}

// Whether objects of the class can belong to a case file: the file and every class its
// associations reach, with their subclasses (areas, items, control links, client and building
// information, utilities and tiers, schedules, to-do items, the program...). A downloaded case
// file naming any other class (the settings row, the anchor) is refused.
bool IsCaseFileClass(const rtti::ClassInfo& cls);

// Appends the bare file names of the photos the file refers to, each once (letter case aside):
// the photo notes of its items, of the file and of its areas, then the pages of its documents
// stored as photos or as a PDF. A reference that leaves no bare name, and notes or documents
// that cannot be read, give none.
void AddReferredPhotoNames(const TIBF_File& file, QStringList& names);
// Where the file shows the photo (its bare file name), as the user knows it: "the photo of the note
// "Boiler nameplate"", or "a page of the document "Agreement""; empty when it does not refer to it.
QString ReferredPhotoPlace(const TIBF_File& file, const QString& photoName);

// The device cannot make a file's upload out of its data (a damaged text field of the file): the
// file is not sent, and the service was not asked.
class EFileNotSendable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRVXFiles {
public:
    static constexpr qint64 kMaxFileAnswerBytes = 512LL * 1024 * 1024;

    explicit TRVXFiles(TRVXToken& session) : fSession(session) {}

    OwnedList<TRVXModel_FileDescriptor> fileDescriptors;
    // Answer bodies of GetFile as sent, in call order; emptied only by GetAssignedFiles.
    QList<QByteArray> files;
    // The identity of each body's root ("ID"; null when it names none), read with the answer's check.
    QList<QUuid> rootIdentities;

    bool GetAssignedFiles(bool onlyOpenFiles, int& responseCode, QString& errorString);
    bool GetFile(const QString& fileID, int& responseCode, QString& errorString);
    // Sends the file's entity graph when it is marked done or changed (a file made on the device
    // counts as changed until the service has it); true without a request
    // otherwise. True for a 200 answer naming the file ("ID"), and for a locked file (409, "File is
    // locked"); a 200 answer of any other body is a failed upload. `fileID`: the id the answer
    // names, else the file's own identity without braces. Throws EFileNotSendable when the file's
    // upload cannot be made.
    bool PostOrPutFile(TIBF_File& fileData, int& responseCode, QString& errorString, QString& fileID);
    bool PutFailedFile(TIBF_File& fileData, int& responseCode, QString& errorString, QString& fileID);

    // Whether an upload sends the file: it is marked done or changed.
    static bool IsToBeSent(const TIBF_File& file);
    // Changed on the device since the service had it: marked modified, or made here and never sent.
    static bool IsChanged(const TIBF_File& file);
    // The file's own identity as the upload names it: upper-case GUID text without braces.
    static QString LocalFileID(const TIBF_File& file);

private:
    bool Upload(TIBF_File& fileData, bool failedRoute, int& responseCode, QString& errorString, QString& fileID);

    TRVXToken& fSession;
};
