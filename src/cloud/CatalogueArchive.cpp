/*
 * Unpacks a zip file with libzip in two passes over its entries. The first turns each name into a
 * relative path, checks that it lands under the target folder and adds up the declared sizes; the
 * second creates the folders and streams the contents, counting the bytes really produced.
 * Refusals come back as false with a text, while a full disk leaves as an exception. What the
 * second pass wrote before a failure stays on disk.
 */
#include "cloud/CatalogueArchive.h"

#include "cloud/StorageFull.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <zip.h>

// A ".." part refuses the whole name instead of being resolved, so "a/../b" gives an empty result.
// Otherwise backslashes become slashes, then empty and "." parts drop out: "maps\.\north//a.png"
// becomes "maps/north/a.png".
QString SafeEntryPath(const QString& entryName)
{
    QString name = entryName;
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
        return {};
    QStringList parts;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            return {};
        if (part != u".")
            parts.append(part);
    }
    return parts.join(u'/');
}

// A name with a folder part is refused, not cut down to its last part: "a/logo.png" gives an empty
// result, "logo.png" comes back unchanged.
QString BareFileName(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u".." || name.contains(u':'))
        return {};
    return name;
}

namespace {

// Discarding closes the archive without writing anything back to it.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool Fail(QString& errorText, const QString& text)
{
    errorText = text;
    return false;
}

// The entry's file could not be written, for want of room or otherwise.
bool FailToWrite(QString& errorText, const QFile& out, const QString& entryPath, qint64 bytes)
{
    // Thrown rather than returned, so that a caller can tell a full disk from a bad archive.
    if (NoRoomFor(out, bytes))
        throw EStorageFull(NoRoomText(entryPath, out).toStdString());
    return Fail(errorText, QStringLiteral("\"%1\" cannot be written: %2").arg(entryPath, out.errorString()));
}

}

bool ExtractArchive(const QString& zipPath, const QString& folder, const TArchiveLimits& limits, QString& errorText)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!archive)
        return Fail(errorText, QStringLiteral("the archive cannot be read (libzip error %1)").arg(code));
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > limits.maxEntries)
        return Fail(errorText, QStringLiteral("the archive holds %1 entries, more than %2").arg(count).arg(limits.maxEntries));

    // Links in the folder's own path are resolved here, once, and every target below is built on
    // the result.
    const QString root = QDir(folder).canonicalPath();
    struct Entry {
        zip_uint64_t index;
        QString path;
        bool directory;
    };
    std::vector<Entry> entries;
    qint64 declaredTotal = 0;
    // Every entry is checked before anything is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return Fail(errorText, QStringLiteral("entry %1 of the archive cannot be read").arg(i));
        const QString name = QString::fromUtf8(stat.name);
        const QString path = SafeEntryPath(name);
        const QString target = QDir::cleanPath(root + u'/' + path);
        if (path.isEmpty() || !target.startsWith(root + u'/'))
            return Fail(errorText, QStringLiteral("the archive entry \"%1\" would be written outside the catalogue folder").arg(name));
        // The clamp keeps the sum from overflowing on a huge declared size. With a limit of 100,
        // an entry declaring 500 adds 101, which is already enough to fail the test below.
        if (stat.valid & ZIP_STAT_SIZE)
            declaredTotal += qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(limits.maxTotalBytes) + 1));
        if (declaredTotal > limits.maxTotalBytes)
            return Fail(errorText, QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.maxTotalBytes));
        // The trailing slash marks a folder. It is read from the raw name because SafeEntryPath
        // has dropped it from the path.
        entries.push_back({zip_uint64_t(i), path, name.endsWith(u'/')});
    }

    qint64 written = 0;
    char buffer[64 * 1024];
    for (const Entry& entry : entries) {
        const QString target = root + u'/' + entry.path;
        if (entry.directory) {
            if (!QDir().mkpath(target))
                return Fail(errorText, QStringLiteral("the folder \"%1\" cannot be created").arg(entry.path));
            continue;
        }
        // An archive may hold a file without an entry for its folder, or list the folder later.
        if (!QDir().mkpath(QFileInfo(target).path()))
            return Fail(errorText, QStringLiteral("the folder of \"%1\" cannot be created").arg(entry.path));
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive.get(), entry.index, 0));
        if (!in)
            return Fail(errorText, QStringLiteral("the archive entry \"%1\" cannot be read").arg(entry.path));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return FailToWrite(errorText, out, entry.path, 1);
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
            if (n < 0)
                return Fail(errorText, QStringLiteral("the archive entry \"%1\" is damaged").arg(entry.path));
            if (n == 0)
                break;
            // The declared sizes may lie: the bytes actually unpacked count as well.
            written += n;
            if (written > limits.maxTotalBytes)
                return Fail(errorText, QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.maxTotalBytes));
            if (out.write(buffer, n) != n)
                return FailToWrite(errorText, out, entry.path, n);
        }
        // QFile buffers its writes, so a failure may first show here. At least 1 byte is passed
        // on, even when nothing is reported as waiting.
        if (!out.flush())
            return FailToWrite(errorText, out, entry.path, std::max<qint64>(out.bytesToWrite(), 1));
    }
    return true;
}
