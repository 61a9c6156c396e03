// Single photo and logo files, Base64 inside JSON.
#pragma once

#include <QByteArray>
#include <QString>

class TRVXToken;

class TRVXPhotos {
public:
    static constexpr qint64 kMaxPhotoAnswerBytes = 256LL * 1024 * 1024;

    explicit TRVXPhotos(TRVXToken& session) : fSession(session) {}

    // `photoURL`: "portal://" followed by the file name. True when `data` holds the file.
    bool GetPhoto(const QString& photoURL, QString& errorString, QByteArray& data);
    // `photoURL`: the bare file name. True when the service holds the photo, also when it
    // answers that it had it already (409).
    bool PutPhoto(const QString& photoURL, QString& errorString, const QByteArray& data);

private:
    TRVXToken& fSession;
};
