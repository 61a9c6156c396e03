/*
 * Keeps a text file of page names and uses it at start to delete page files that no stored file
 * took over. Pages are listed before they are written and unlisted once stored or removed, so a
 * name still listed at start marks unfinished work. Every change reads the whole list, alters it
 * in memory and writes it back whole; nothing is held between calls. Listing lets its errors
 * through to the caller, while unlisting and the clean-up log theirs.
 */
#include "app/PostedPages.h"

#include "app/AppFolders.h"
#include "app/CaseNotes.h"
#include "platform/core/Trace.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace {

QString ListPath()
{
    return QDir(GetAppDataFolder()).filePath(QStringLiteral("PostedPages.txt"));
}

// A listed name is later joined to the photos folder and deleted, so it must not lead elsewhere:
// "page.png" passes, while "../page.png", "a/page.png" and ".." do not.
bool IsBarePageName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\'));
}

// The listed pages, one name a line; a line that is no bare file name is passed over and logged.
std::vector<QString> ReadList()
{
    QFile file(ListPath());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The list of posted pages cannot be read: %1").arg(file.errorString()).toStdString());
    std::vector<QString> pages;
    // The newline after the last name yields an empty final piece, which is dropped without a log
    // entry. Trimming also takes off a carriage return.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (IsBarePageName(name))
            pages.push_back(name);
        else if (!name.isEmpty())
            trace::Write(QStringLiteral("Posted pages: a line that names no page passed over: ") + name);
    }
    return pages;
}

void WriteList(const std::vector<QString>& pages)
{
    const QString path = ListPath();
    // An empty list is stored as no file at all, which ReadList reads back as an empty list.
    if (pages.empty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw std::runtime_error("The list of posted pages cannot be emptied");
        return;
    }
    QByteArray text;
    for (const QString& page : pages)
        text += page.toUtf8() + '\n';
    // QSaveFile replaces the target at commit, so a failed write leaves the former list in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("The list of posted pages cannot be written: %1").arg(file.errorString()).toStdString());
}

}

void ListPostedPages(const std::vector<QString>& pages)
{
    if (pages.empty())
        return;
    std::vector<QString> listed = ReadList();
    // Names may be listed twice; UnlistPostedPages erases every copy of a name.
    listed.insert(listed.end(), pages.begin(), pages.end());
    WriteList(listed);
}

void UnlistPostedPages(const std::vector<QString>& pages)
{
    if (pages.empty())
        return;
    try {
        std::vector<QString> listed = ReadList();
        const auto size = listed.size();
        std::erase_if(listed, [&](const QString& name) { return std::find(pages.begin(), pages.end(), name) != pages.end(); });
        if (listed.size() != size)
            WriteList(listed);
    } catch (const std::exception& error) {
        trace::Write(QStringLiteral("Posted pages stay listed: ") + QString::fromUtf8(error.what()));
    }
}

void RemoveAbandonedPostedPages()
{
    try {
        const std::vector<QString> listed = ReadList();
        if (listed.empty())
            return;
        // A page any file names is that file's now, whichever file it is.
        const std::optional<QSet<QString>> named = PhotosReferredByStoredFiles();
        // No value is different from an empty set: an empty set would mean that no page is named
        // and let all listed ones be deleted.
        if (!named) {
            trace::Write(QStringLiteral("Posted pages kept for a later start: a file's notes or documents cannot be read"));
            return;
        }
        const QDir folder(GetPhotosFolder());
        std::vector<QString> left;
        for (const QString& page : listed) {
            // The lookup uses lower case, so the set has to hold lower-case names. A page found in
            // it keeps its file and merely drops off the list.
            if (named->contains(page.toLower()))
                continue;
            QFile file(folder.filePath(page));
            // A file that is already gone counts as removed. One that cannot be deleted stays
            // listed and is tried again at the next start.
            if (file.exists() && !file.remove()) {
                trace::Write(QStringLiteral("Posted page %1 not removed: %2").arg(page, file.errorString()));
                left.push_back(page);
            }
        }
        WriteList(left);
    } catch (const std::exception& error) {
        trace::Write(QStringLiteral("Posted pages not removed: ") + QString::fromUtf8(error.what()));
    }
}
