/*
 * Keeps the list of owed records as one JSON text in a field of the sync state.
 * PendingUploadActivities parses that text into a fresh vector, and SetPendingUploadActivities
 * replaces the text with a whole list. Adding a record and settling owners both read, change the
 * vector and write it back, so a change to the vector counts only once it has been set again.
 */
#include "cloud/PendingActivities.h"

#include "app/UserIds.h"
#include "model/Entities.h"
#include "platform/core/Trace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

QJsonObject ToJson(const TPendingActivity& record)
{
    // The names here must match those FromJson reads. The outcome shrinks to one flag: anything
    // but UploadNotRecorded reads back as ActivityNotRecorded. The time is written in UTC with
    // milliseconds, so it keeps its moment if the device's time zone changes.
    return {{QStringLiteral("fileID"), record.fileID},
            {QStringLiteral("fileType"), record.fileType},
            {QStringLiteral("file"), record.file.file},
            {QStringLiteral("number"), record.file.number},
            {QStringLiteral("type"), int(record.file.type)},
            {QStringLiteral("id"), record.file.id.toString(QUuid::WithBraces).toUpper()},
            {QStringLiteral("stored"), record.file.outcome == TSyncFileOutcome::UploadNotRecorded},
            {QStringLiteral("userID"), record.userID},
            {QStringLiteral("uploadedAt"), record.uploadedAt.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("key"), record.key.toString(QUuid::WithBraces)}};
}

// `position`: the record's place in the kept list, which names a record kept before records had
// keys until the list is next stored with its keys.
TPendingActivity FromJson(const QJsonObject& json, qsizetype position)
{
    // A missing member does not fail the record: texts come back empty, the type as 0, the id null
    // and the time invalid.
    TPendingActivity record;
    record.fileID = json.value(QStringLiteral("fileID")).toString();
    record.fileType = json.value(QStringLiteral("fileType")).toString();
    record.file.file = json.value(QStringLiteral("file")).toString();
    record.file.number = json.value(QStringLiteral("number")).toString();
    record.file.type = TEnumFileType(json.value(QStringLiteral("type")).toInt());
    record.file.id = QUuid::fromString(json.value(QStringLiteral("id")).toString());
    record.file.outcome = json.value(QStringLiteral("stored")).toBool() ? TSyncFileOutcome::UploadNotRecorded
                                                                          : TSyncFileOutcome::ActivityNotRecorded;
    record.userID = json.value(QStringLiteral("userID")).toString();
    record.uploadedAt = QDateTime::fromString(json.value(QStringLiteral("uploadedAt")).toString(), Qt::ISODateWithMs);
    record.key = QUuid::fromString(json.value(QStringLiteral("key")).toString());
    if (record.key.isNull()) {
        static const QUuid kKeptBeforeKeys = QUuid::fromString(u"{6F0A51D2-3C47-4E0B-9D7A-2B8E41C09F13}");
        // A version 5 UUID is computed from its input, so reading the same text twice gives the
        // same key, where a random one would differ each time. The position separates two records
        // of the same file and user.
        record.key = QUuid::createUuidV5(kKeptBeforeKeys, QStringLiteral("%1/%2/%3").arg(position).arg(record.fileID, record.userID));
    }
    return record;
}

}

std::vector<TPendingActivity> PendingUploadActivities(const TFOSyncState& state)
{
    std::vector<TPendingActivity> records;
    const QString text = state.PendingUploadActivities().GetValueOrDefault();
    if (text.isEmpty())
        return records;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // This also catches valid JSON that is not an array, in which case the parse error reports no
    // error.
    if (!document.isArray()) {
        trace::Write(QStringLiteral("The activity records owed cannot be read: ") + error.errorString());
        return records;
    }
    const QJsonArray array = document.array();
    // Elements that are no objects are skipped but still count for the position: in [5, {...}] the
    // record has position 1.
    for (qsizetype i = 0; i < array.size(); ++i)
        if (array[i].isObject())
            records.push_back(FromJson(array[i].toObject(), i));
    return records;
}

void SetPendingUploadActivities(TFOSyncState& state, const std::vector<TPendingActivity>& records)
{
    // An empty list is kept as a null field, not as the text "[]".
    if (records.empty()) {
        state.SetPendingUploadActivities(NString());
        return;
    }
    QJsonArray array;
    for (const auto& record : records)
        array.append(ToJson(record));
    state.SetPendingUploadActivities(NString(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))));
}

void AddPendingUploadActivity(TFOSyncState& state, TPendingActivity record)
{
    // A key the caller has already set is kept.
    if (record.key.isNull())
        record.key = QUuid::createUuid();
    auto records = PendingUploadActivities(state);
    const auto stored = [](const TPendingActivity& owed) { return owed.file.outcome == TSyncFileOutcome::UploadNotRecorded; };
    // An empty user id matches nobody, so a record without a user is never the same as another,
    // and adding one always appends.
    const auto sameFile = [&](const TPendingActivity& other) {
        return other.fileID == record.fileID && IsSameUser(other.userID, record.userID);
    };
    // A file counted without a change is covered by any record owed for that file and user,
    // whichever outcome it has.
    if (!stored(record)) {
        if (std::any_of(records.begin(), records.end(), sameFile))
            return;
        records.push_back(record);
    } else if (const auto counted = std::find_if(records.begin(), records.end(),
                                                 [&](const TPendingActivity& other) { return sameFile(other) && !stored(other); });
               counted != records.end()) {
        *counted = record;
    } else {
        records.push_back(record);
    }
    SetPendingUploadActivities(state, records);
}

void SettleUnownedActivities(TFOSettings& settings)
{
    TFOSyncState& state = *settings.SyncState();
    if (state.AreOwnersSettled().GetValueOrDefault())
        return;
    // Set before the early return below, so the settling counts as done even when no user is
    // known. Otherwise a later call could give old records to whoever signed in since.
    state.SetAreOwnersSettled(NBool(true));
    // Kept before they knew their user, they were the user's whom the store names now: no sign-in
    // has run since.
    const QString user = settings.UserID().GetValueOrDefault();
    auto records = PendingUploadActivities(state);
    const auto unowned = [](const TPendingActivity& record) { return record.userID.isEmpty(); };
    if (user.isEmpty() || std::none_of(records.begin(), records.end(), unowned))
        return;
    for (auto& record : records)
        if (unowned(record))
            record.userID = user;
    // Writing the list back also fixes the keys FromJson computed while the user id was still
    // empty; computed afresh with the user filled in, they would differ.
    SetPendingUploadActivities(state, records);
}
