/*
 * Tells a full storage from other failed writes and builds its message.
 */
#include "cloud/StorageFull.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

bool NoRoomFor(const QFileDevice& file, qint64 bytes)
{
    if (file.error() == QFileDevice::ResourceError)
        return true;
    // The folder is asked because the file itself may not exist yet.
    const QStorageInfo storage(QFileInfo(file.fileName()).absolutePath());
    return storage.isValid() && storage.bytesAvailable() < bytes;
}

QString NoRoomText(const QString& name, const QFileDevice& file)
{
    return QStringLiteral("\"%1\" cannot be written: the storage of this device is full (%2)").arg(name, file.errorString());
}
