#include "cloud/RVXFiles.h"

#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/CaseNotes.h"
#include "model/Entities.h"
#include "orm/CorvaneJsonSerializer.h"
#include "platform/core/Base64.h"
#include "platform/rtti/Registry.h"

#include <QScopeGuard>
#include <unordered_set>

namespace {

std::unordered_set<const rtti::ClassInfo*> CaseFileClasses()
{
    std::unordered_set<const rtti::ClassInfo*> classes;
    std::vector<const rtti::ClassInfo*> pending;
    auto add = [&](const rtti::ClassInfo& root) {
        for (const rtti::ClassInfo* cls : rtti::Registry::Global().Classes())
            if (cls->InheritsFrom(root) && classes.insert(cls).second)
                pending.push_back(cls);
    };
    add(TIBF_File::StaticClassInfo());
    while (!pending.empty()) {
        const rtti::ClassInfo* cls = pending.back();
        pending.pop_back();
        for (const rtti::MemberInfo* member : cls->AllMembers())
            if ((member->kind == rtti::Kind::Reference || member->kind == rtti::Kind::List) && member->TargetClass())
                add(*member->TargetClass());
    }
    return classes;
}

void AddName(const QString& name, QStringList& names)
{
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
        names.append(name);
}

QString Flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}

bool IsCaseFileClass(const rtti::ClassInfo& cls)
{
    static const std::unordered_set<const rtti::ClassInfo*> classes = CaseFileClasses();
    return classes.count(&cls) > 0;
}

void AddReferredPhotoNames(const TIBF_File& file, QStringList& names)
{
    ForEachPhotoReference(file, [&](const QString& reference, const QString&) {
        AddName(TPhotosEncodeDecode::PhotoFileName(reference), names);
    });
}

QString ReferredPhotoPlace(const TIBF_File& file, const QString& photoName)
{
    QString place;
    ForEachPhotoReference(file, [&](const QString& reference, const QString& where) {
        if (place.isEmpty() && TPhotosEncodeDecode::PhotoFileName(reference).compare(photoName, Qt::CaseInsensitive) == 0)
            place = where;
    });
    return place;
}

bool TRVXFiles::IsToBeSent(const TIBF_File& file)
{
    return IsFileReadOnly(file) || IsChanged(file);
}

bool TRVXFiles::IsChanged(const TIBF_File& file)
{
    const auto state = GetFileState(file);
    return state && (state->IsModified().GetValueOrDefault() || state->IsNewAndLocal().GetValueOrDefault());
}

QString TRVXFiles::LocalFileID(const TIBF_File& file)
{
    return file.ID().toString(QUuid::WithoutBraces).toUpper();
}

bool TRVXFiles::GetAssignedFiles(bool onlyOpenFiles, int& responseCode, QString& errorString)
{
    errorString.clear();
    fileDescriptors.clear();
    files.clear();
    rootIdentities.clear();
    const TRVXResponse answer = fSession.Send(TRVXMethod::Get, QStringLiteral("Files/AssignedFiles"),
                                              {{QStringLiteral("onlyOpenFiles"), Flag(onlyOpenFiles)}});
    const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::array, TRVXFailureText::MessageOnly,
                                      &responseCode, errorString);
    if (json && rvx::ReadList(*json, fileDescriptors, errorString))
        return true;
    fileDescriptors.clear();
    return false;
}

bool TRVXFiles::GetFile(const QString& fileID, int& responseCode, QString& errorString)
{
    errorString.clear();
    const TRVXResponse answer = fSession.Send(
        TRVXMethod::Get, QStringLiteral("Files/File"),
        {{QStringLiteral("id"), fileID}, {QStringLiteral("enableMultiInstallerMode"), QStringLiteral("true")}}, {},
        kMaxFileAnswerBytes);
    const auto shape = rvx::CheckAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageOnly,
                                        &responseCode, errorString);
    if (!shape)
        return false;
    // The text as sent: the entity-graph reader reads it, not a re-written form of it.
    files.append(answer.body);
    rootIdentities.append(QUuid::fromString(shape->rootID));
    return true;
}

bool TRVXFiles::PostOrPutFile(TIBF_File& fileData, int& responseCode, QString& errorString, QString& fileID)
{
    return Upload(fileData, false, responseCode, errorString, fileID);
}

bool TRVXFiles::PutFailedFile(TIBF_File& fileData, int& responseCode, QString& errorString, QString& fileID)
{
    return Upload(fileData, true, responseCode, errorString, fileID);
}

bool TRVXFiles::Upload(TIBF_File& fileData, bool failedRoute, int& responseCode, QString& errorString, QString& fileID)
{
    errorString.clear();
    fileID = LocalFileID(fileData);
    if (!IsToBeSent(fileData))
        return true;
    const bool markAsDone = IsFileReadOnly(fileData);
    const bool isFileChanged = IsChanged(fileData);
    const QString resource = fSession.WithToken(failedRoute ? QStringLiteral("Files/PutFailedFile")
                                                            : QStringLiteral("Files/PostOrPutFile"))
                             + QStringLiteral("&id=") + TRVXToken::Encoded(fileID) + QStringLiteral("&markAsDone=")
                             + Flag(markAsDone) + QStringLiteral("&isFileChanged=") + Flag(isFileChanged);
    std::string body;
    try {
        // What the device created goes up as known to the service, while the device's copy stays
        // newly created until the service has taken the file (the job settles it then).
        const std::function<void()> putBack = failedRoute ? [] {} : ActivateNewlyCreatedObjects(&fileData);
        const auto restore = qScopeGuard(putBack);
        // A record the file shares with another file of the client links to whichever of them was
        // merged last: the upload links it to this file, so that no other file goes up inside it.
        TCorvaneJsonSerializer writer;
        const rtti::ClassInfo& fileClass = TIBF_File::StaticClassInfo();
        writer.referenceWrittenAs = [&](const rtti::Object* held) -> const rtti::Object* {
            return held && held->GetClassInfo().InheritsFrom(fileClass) ? &fileData : held;
        };
        body = writer.ToJson(fileData.shared_from_this());
    } catch (const std::exception& e) {
        throw EFileNotSendable(e.what());
    }
    const TRVXResponse answer = fSession.Send(TRVXMethod::Post, resource, {}, QByteArray::fromStdString(body));
    if (!answer.answered) {
        errorString = failedRoute ? rvx::FailureText(answer, TRVXFailureText::MessageAndBody)
                                  : QStringLiteral("REST Exception: ") + answer.failureMessage;
        return false;
    }
    responseCode = answer.status;
    // The service's id of the file when the answer names one; the local id otherwise (a 400 or
    // 409 answer without "ID" must not leave the file without an id for its activity record).
    const QString answered = rvx::ObjectID(answer.body);
    if (!answered.isEmpty())
        fileID = answered;
    switch (answer.status) {
    case 200:
        // The route answers with the file's id; anything else in a 200 (a page of a proxy or a
        // portal, an empty answer) is not the service taking the file.
        if (!answered.isEmpty())
            return true;
        if (rvx::CheckAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageOnly, nullptr, errorString))
            errorString = rvx::UnexpectedAnswerText(QStringLiteral("the answer names no file"));
        return false;
    case 400: errorString = QStringLiteral("File upload failed: ") + answer.reason; return false;
    case 409: errorString = QStringLiteral("File is locked"); return true;
    default: return false;
    }
}
