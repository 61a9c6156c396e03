// libFuzzer target: the names that outside data gives to files the program writes or reads in
// its folders: photo and page references, catalogue archive entries, logo files and class
// identifiers of catalogue files. Every name a helper accepts must mean a file inside its folder
// once joined with it (no way out, no built-in resource path); a photo reference made a portal
// reference must name the same file.
#include "app/AppFolders.h"
#include "app/BuildInfo.h"
#include "cloud/CatalogueArchive.h"
#include "model/json/AreaItemNotes.h"
#include "platform/core/Base64.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kFolder = QStringLiteral("/fuzz/folder");

[[noreturn]] void Fail(const char* what, const QString& input, const QString& name)
{
    std::fprintf(stderr, "%s: \"%s\" gave \"%s\"\n", what, qPrintable(input), qPrintable(name));
    std::abort();
}

// The name joined with the folder (as its callers join it) lies inside the folder, `nested`
// allowing sub-folders.
void CheckInside(const QString& input, const QString& name, const QString& joined, bool nested)
{
    if (name.isEmpty())
        return;
    const QString cleaned = QDir::cleanPath(joined);
    const QString prefix = kFolder + u'/';
    if (!joined.startsWith(prefix) || !cleaned.startsWith(prefix) || cleaned.size() == prefix.size())
        Fail("a name that leaves its folder", input, name);
    if (!nested && cleaned.indexOf(u'/', prefix.size()) >= 0)
        Fail("a bare name that names a sub-folder", input, name);
}

QString CsvFolder()
{
    static QTemporaryDir documents;
    static const bool set = (SetDocumentsFolder(documents.path()), true);
    (void)set;
    static const QString folder = GetCSVFolder();
    return folder;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString photo = TPhotosEncodeDecode::PhotoFileName(input);
    CheckInside(input, photo, QDir(kFolder).filePath(photo), false);
    const QString path = TAreaItemNoteHelper::GetPhotoPath(input, kFolder);
    if (path != (photo.isEmpty() ? QString() : kFolder + u'/' + photo))
        Fail("a photo path that is not the folder and the photo's name", input, path);
    QString portal = input;
    TPhotosEncodeDecode::SetToPortalURI(portal);
    if (TPhotosEncodeDecode::PhotoFileName(portal) != photo || TPhotosEncodeDecode::IsMobile(portal))
        Fail("a portal reference that names another file", input, portal);

    // The archive's entries are joined by text, the logo files through QDir.
    const QString entry = SafeEntryPath(input);
    CheckInside(input, entry, kFolder + u'/' + entry, true);
    const QString logo = BareFileName(input);
    CheckInside(input, logo, QDir(kFolder).filePath(logo), false);

    const QString folder = CsvFolder();
    const QString csv = ValueListCsvPath(input);
    if (!csv.isEmpty() && (!csv.startsWith(folder + u'/') || QDir::cleanPath(csv) != csv || QDir::isAbsolutePath(input)
                           || csv.indexOf(u'/', folder.size() + 1) >= 0))
        Fail("a catalogue file outside the CSV folder", input, csv);
    return 0;
}
