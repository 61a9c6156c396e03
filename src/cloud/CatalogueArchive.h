// Unpacking the catalogue archive safely: every entry must stay inside the target folder, and the
// entry count and unpacked size are capped, so a hostile or broken archive writes nothing elsewhere.
#pragma once

#include <QString>

struct TArchiveLimits {
    qint64 maxEntries = 50000;
    qint64 maxTotalBytes = 2LL * 1024 * 1024 * 1024;
};

// The relative path an entry name stands for, with "/" separators; empty when the name is absolute,
// names a drive, holds a ".." part or is empty, so that it cannot be written inside a folder.
QString SafeEntryPath(const QString& entryName);

// Unpacks every entry of the archive file into `folder` (which must exist), keeping relative paths.
// False with a text when the archive cannot be read, an entry is refused or a limit is passed; the
// caller then throws the folder away. Throws EStorageFull when the folder's storage has no room left
// for an entry.
bool ExtractArchive(const QString& zipPath, const QString& folder, const TArchiveLimits& limits, QString& errorText);

// A file name without any folder part: empty when the name holds a separator or is "." or "..".
QString BareFileName(const QString& name);
