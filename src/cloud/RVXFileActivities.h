// The activity records of case files: a file was downloaded to or uploaded from this device.
#pragma once

#include <QDateTime>
#include <QString>

class TRVXToken;

// Reports to the service that a file was downloaded to (0) or uploaded from (1) this device.
class TRVXFileActivities {
public:
    static constexpr qint32 kDownload = 0;
    static constexpr qint32 kUpload = 1;

    explicit TRVXFileActivities(TRVXToken& session) : fSession(session) {}

    // True when the service recorded it (a 200 answer of its own); false with the reason otherwise,
    // also when no answer came. `at`: when the download or upload happened; the time of sending when
    // it is not known (invalid).
    bool PutActivity(const QString& fileID, const QString& fileType, qint32 activity, const QDateTime& at,
                     QString& errorString);

private:
    TRVXToken& fSession;
};
