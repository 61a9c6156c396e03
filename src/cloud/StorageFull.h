// A write that failed because the device's storage has no room left, told apart from any other
// failed write: a full storage ends a synchronisation run, which the user can mend by freeing space.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

class QFileDevice;

// The device's storage has no room for what a stage writes.
class EStorageFull : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The new catalogue did not fit on the device; the catalogue already there is kept as it was.
class ECatalogueStorageFull : public EStorageFull {
public:
    using EStorageFull::EStorageFull;
};

// Downloaded files did not fit in the store; their merge was undone, so any copy of them already on
// the device is kept as it was. `files`: the files as the user knows them.
class EDownloadStorageFull : public EStorageFull {
public:
    EDownloadStorageFull(const std::string& message, QStringList files) : EStorageFull(message), files(std::move(files)) {}
    QStringList files;
};

// Whether a write of `bytes` more bytes through the file failed for want of room: the file says so,
// or the storage it goes to has less room left than that. A full storage does not always say so
// through the file: a short write or a failed commit says "Unknown error".
bool NoRoomFor(const QFileDevice& file, qint64 bytes);
// The technical text of such a write, for the log: "\"name\" cannot be written: the storage of this
// device is full (the file's own error text)".
QString NoRoomText(const QString& name, const QFileDevice& file);
