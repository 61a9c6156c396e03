/*
 * Fetches the area-item catalogue and its side data from the service through one shared session.
 * The archive download passes its body to a replacement step, which stores it under a temporary
 * name, unpacks it into a new folder and swaps folders by renaming, so the catalogue in use is not
 * touched until unpacking has succeeded. The JSON requests go through the shared answer checks and
 * report failure as false; the error text can stay empty then, so callers go by the result. Page
 * items and class counts stay in the object's public fields between calls.
 */
#include "cloud/RVXAreaItems.h"

#include "app/CaseHelpers.h"
#include "cloud/RVXAnswer.h"
#include "cloud/StorageFull.h"
#include "platform/core/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A missing folder counts as removed, so a first run without leftovers passes the same checks as a
// later one.
bool RemoveFolder(const QString& path)
{
    QDir folder(path);
    return !folder.exists() || folder.removeRecursively();
}

}

bool TRVXAreaItems::AreaItemsForUserAsZIP(QString& errorString)
{
    errorString.clear();
    const TRVXResponse answer =
        fSession.Send(TRVXMethod::Get, QStringLiteral("AreaItems/AreaItemsForUserAsZIP"), {}, {}, kMaxArchiveBytes);
    if (!answer.answered) {
        errorString = rvx::FailureText(answer, TRVXFailureText::MessageAndBody);
        return false;
    }
    if (answer.status == 401) {
        errorString = kInvalidCredentialsText;
        return false;
    }
    // Other statuses fail without a text: a 503, for example, returns false with `errorString`
    // empty.
    if (answer.status != 200)
        return false;
    return ReplaceCatalogue(answer.body, errorString);
}

bool TRVXAreaItems::ReplaceCatalogue(const QByteArray& archive, QString& errorString)
{
    const QString appFolder = GetAppDataFolder();
    const QString csvFolder = GetCSVFolder();
    const QString parent = QFileInfo(csvFolder).absolutePath();
    const QString name = QFileInfo(csvFolder).fileName();
    // Both working folders are siblings of the CSV folder ("csv" gives "csv.new" and "csv.old"),
    // so the swap only renames within one parent and copies no files.
    const QString fresh = parent + u'/' + name + QStringLiteral(".new");
    const QString old = parent + u'/' + name + QStringLiteral(".old");
    const QString zipPath = QDir(appFolder).filePath(QStringLiteral("csv.zip"));
    const QString download = zipPath + QStringLiteral(".download");

    auto fail = [&](const QString& why) {
        RemoveFolder(fresh);
        QFile::remove(download);
        errorString = QStringLiteral("The catalogue could not be replaced: ") + why;
        trace::Write(errorString);
        return false;
    };

    // A catalogue that does not fit ends the run: it would not fit on a second try either. What was
    // written of it goes, so the device has its room back.
    const bool hasCatalogue = !QDir(csvFolder).isEmpty();
    // Does not return: `fail` cleans up and sets `errorString` first, then that complete text is
    // thrown.
    auto failForWantOfRoom = [&](const QString& why) {
        fail(why + (hasCatalogue ? QStringLiteral("; the catalogue on this device is kept")
                                 : QStringLiteral("; no catalogue is on this device yet")));
        throw ECatalogueStorageFull(errorString.toStdString());
    };

    QFile file(download);
    // The flush matters: buffered bytes can be accepted by `write` and still fail to reach a full
    // disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(archive) != archive.size() || !file.flush()) {
        if (NoRoomFor(file, archive.size()))
            failForWantOfRoom(NoRoomText(QStringLiteral("csv.zip"), file));
        return fail(QStringLiteral("\"csv.zip\" cannot be written: ") + file.errorString());
    }
    // Closed before the archive is read again by its path and later renamed.
    file.close();
    // Files left in the new folder by an interrupted run would otherwise mix with this catalogue.
    if (!RemoveFolder(fresh) || !QDir().mkpath(fresh))
        return fail(QStringLiteral("the folder \"%1\" cannot be prepared").arg(fresh));
    QString unpackError;
    try {
        if (!ExtractArchive(download, fresh, limits, unpackError))
            return fail(unpackError);
    } catch (const EStorageFull& full) {
        failForWantOfRoom(QString::fromUtf8(full.what()));
    }

    // Everything is unpacked: the new folder takes the old one's place.
    if (!RemoveFolder(old))
        return fail(QStringLiteral("the folder \"%1\" cannot be removed").arg(old));
    // On a first download there is no folder to move aside. If the rename fails, the current
    // catalogue is still in its place.
    if (QDir(csvFolder).exists() && !QDir().rename(csvFolder, old))
        return fail(QStringLiteral("the catalogue folder is in use"));
    if (!QDir().rename(fresh, csvFolder)) {
        // Gives the previous catalogue its name back before the failure is reported.
        QDir().rename(old, csvFolder);
        return fail(QStringLiteral("the new catalogue folder cannot take the old one's place"));
    }
    RemoveFolder(old);
    // `QFile::rename` does not overwrite, so the earlier archive goes first. From here on a
    // failure is only traced, as the new catalogue is already in use.
    QFile::remove(zipPath);
    if (!QFile::rename(download, zipPath))
        trace::Write(QStringLiteral("The catalogue archive was unpacked but \"csv.zip\" could not be kept"));
    return true;
}

bool TRVXAreaItems::GetAreaItemListHash(const QString& classIdentifier, QString& errorString, QString& listHash)
{
    errorString.clear();
    listHash.clear();
    const TRVXResponse answer = fSession.Send(TRVXMethod::Get, QStringLiteral("AreaItems/ListHash"),
                                              {{QStringLiteral("classIdentifier"), classIdentifier}});
    const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageAndBody,
                                      nullptr, errorString);
    TRVXModel_HashID hash;
    if (!json || !rvx::ReadModel(*json, hash, errorString))
        return false;
    listHash = hash.hash;
    return true;
}

bool TRVXAreaItems::GetAreaItemsCounts(QString& errorString)
{
    errorString.clear();
    areaItemsAndCounts.clear();
    const TRVXResponse answer = fSession.Send(TRVXMethod::Get, QStringLiteral("AreaItems/AllAreaItemCounts"));
    const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::array, TRVXFailureText::MessageAndBody,
                                      nullptr, errorString);
    // Reading stops at the first bad element but keeps the earlier ones: if the third of five is
    // bad, two stay in the list and the result is false.
    return json && rvx::ReadList(*json, areaItemsAndCounts, errorString);
}

bool TRVXAreaItems::GetAreaItemsSearchAndPage(const QString& classIdentifier, int startIndex, int itemCount,
                                              int& objectCount, QString& errorString)
{
    errorString.clear();
    const TRVXResponse answer = fSession.Send(
        TRVXMethod::Get, QStringLiteral("AreaItems/AreaItemSearchAndPage"),
        {{QStringLiteral("classIdentifier"), classIdentifier},
         {QStringLiteral("startIndex"), QString::number(startIndex)},
         {QStringLiteral("itemCount"), QString::number(itemCount)}});
    const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageAndBody,
                                      nullptr, errorString);
    // `data` and `objectCount` still hold the previous call's values here.
    if (!json)
        return false;
    const auto items = json->find("items");
    // A missing, null or non-array "items" is an empty page, not an error.
    if (items != json->end() && items->is_array()) {
        data = *items;
        // Counts the items in this page, not in the class: asking for 50 and getting 12 gives 12.
        objectCount = int(items->size());
    } else {
        data.reset();
        objectCount = 0;
    }
    return true;
}
