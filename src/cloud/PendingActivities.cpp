#include "cloud/PendingActivities.h"

#include "model/Entities.h"
#include "platform/core/Trace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

QJsonObject ToJson(const TPendingActivity& record)
{
    return {{QStringLiteral("fileID"), record.fileID},
            {QStringLiteral("fileType"), record.fileType},
            {QStringLiteral("file"), record.file.file},
            {QStringLiteral("number"), record.file.number},
            {QStringLiteral("type"), int(record.file.type)},
            {QStringLiteral("id"), record.file.id.toString(QUuid::WithBraces).toUpper()},
            {QStringLiteral("stored"), record.file.outcome == TSyncFileOutcome::UploadNotRecorded},
            {QStringLiteral("userID"), record.userID}};
}

TPendingActivity FromJson(const QJsonObject& json)
{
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
    if (!document.isArray()) {
        trace::Write(QStringLiteral("The activity records owed cannot be read: ") + error.errorString());
        return records;
    }
    for (const QJsonValue& value : document.array())
        if (value.isObject())
            records.push_back(FromJson(value.toObject()));
    return records;
}

void SetPendingUploadActivities(TFOSyncState& state, const std::vector<TPendingActivity>& records)
{
    if (records.empty()) {
        state.SetPendingUploadActivities(NString());
        return;
    }
    QJsonArray array;
    for (const auto& record : records)
        array.append(ToJson(record));
    state.SetPendingUploadActivities(NString(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))));
}

void AddPendingUploadActivity(TFOSyncState& state, const TPendingActivity& record)
{
    auto records = PendingUploadActivities(state);
    const auto stored = [](const TPendingActivity& owed) { return owed.file.outcome == TSyncFileOutcome::UploadNotRecorded; };
    const auto sameFile = [&](const TPendingActivity& other) {
        return other.fileID == record.fileID && other.userID == record.userID;
    };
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

void ClaimUnownedActivities(TFOSyncState& state, const QString& userID)
{
    auto records = PendingUploadActivities(state);
    const auto unowned = [](const TPendingActivity& record) { return record.userID.isEmpty(); };
    if (std::none_of(records.begin(), records.end(), unowned))
        return;
    for (auto& record : records)
        if (unowned(record))
            record.userID = userID;
    SetPendingUploadActivities(state, records);
}
