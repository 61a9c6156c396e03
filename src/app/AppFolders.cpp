/*
 * Works out the documents folder and creates the program's folders below it on demand. Each folder
 * getter goes through EnsuredFolder, which asks DocumentsFolder anew, so a changed override takes
 * effect at the next call. The override is shared state, and folderMutex guards both its reading
 * and its writing.
 */
#include "app/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace {

std::mutex folderMutex;
QString documentsOverride;

QString EnsuredFolder(const QString& relativePath)
{
    const QString path = QDir(DocumentsFolder()).filePath(relativePath);
    // The system's reason (not a folder, name too long, read-only, disk full) goes with the path.
    std::error_code error;
    // A folder that already exists leaves the error code clear, so repeated calls simply return
    // the path. The error_code overload reports a failed creation here instead of throwing, which
    // lets the message name the path.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        throw std::runtime_error("cannot create the folder " + QDir::toNativeSeparators(path).toStdString() + ": "
                                 + SystemErrorText(error.value()).toStdString());
    return path;
}

}

QString SystemErrorText(int error)
{
    return QString::fromStdString(std::error_code(error, std::generic_category()).message());
}

QString DocumentsFolder()
{
    {
        // The returned copy is made while the lock is held, so a concurrent SetDocumentsFolder
        // cannot change the string during the read.
        std::lock_guard lock(folderMutex);
        if (!documentsOverride.isEmpty())
            return documentsOverride;
    }
    const QString fromEnvironment = qEnvironmentVariable("QIRA_DOCUMENTS_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void SetDocumentsFolder(const QString& path)
{
    std::lock_guard lock(folderMutex);
    documentsOverride = path;
}

QString GetAppDataFolder() { return EnsuredFolder(QStringLiteral("QIRA")); }
QString GetCSVFolder() { return EnsuredFolder(QStringLiteral("QIRA/CSV")); }
QString GetLogosFolder() { return EnsuredFolder(QStringLiteral("QIRA/LOGOS")); }
QString GetHTMLTempFolder() { return EnsuredFolder(QStringLiteral("QIRA/HTMLTemp")); }
QString GetPhotosFolder() { return EnsuredFolder(QStringLiteral("QIRA") + QDir::separator() + QStringLiteral("Photos")); }
