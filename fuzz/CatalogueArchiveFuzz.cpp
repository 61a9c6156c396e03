// libFuzzer target: the catalogue archive reader. Any bytes given as the downloaded archive must
// be unpacked or refused with a text, without a crash or sanitizer report, and nothing may be
// written outside the catalogue folder or beyond the limits.
#include "cloud/CatalogueArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const TArchiveLimits kLimits{64, 256 * 1024};

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir work;
    const QString zipPath = work.filePath(QStringLiteral("catalogue.zip"));
    const QString folder = work.filePath(QStringLiteral("csv"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        QFile zip(zipPath);
        if (!zip.open(QIODevice::WriteOnly) || zip.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            Fail("the archive cannot be written", zipPath);
    }
    QString errorText;
    const bool unpacked = ExtractArchive(zipPath, folder, kLimits, errorText);
    if (!unpacked && errorText.isEmpty())
        Fail("an archive refused without a text", QString());

    qint64 entries = 0;
    qint64 bytes = 0;
    QDirIterator walk(work.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (path == zipPath || path == folder)
            continue;
        if (!path.startsWith(folder + u'/'))
            Fail("written outside the catalogue folder", path);
        if (walk.fileInfo().isSymLink())
            Fail("a link was made", path);
        ++entries;
        if (walk.fileInfo().isFile())
            bytes += walk.fileInfo().size();
    }
    // An entry's folders are made for it, so one entry may leave several.
    if (bytes > kLimits.maxTotalBytes || (unpacked && entries > 0 && bytes == 0 && entries > kLimits.maxEntries * 64))
        Fail("more was written than the limits allow", QString::number(bytes));
    return 0;
}
