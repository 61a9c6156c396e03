// The area-item catalogue: downloaded as one ZIP archive and unpacked into the CSV folder, where
// the per-class catalogue files and the search index's list live; plus a class's list hash, the
// item counts per class and one page of a class's items.
#pragma once

#include "cloud/CatalogueArchive.h"
#include "cloud/RVXModels.h"

#include <nlohmann/json.hpp>
#include <optional>

class TRVXToken;

class TRVXAreaItems {
public:
    static constexpr qint64 kMaxArchiveBytes = 1024LL * 1024 * 1024;

    explicit TRVXAreaItems(TRVXToken& session) : fSession(session) {}

    // The "items" array of the last page answer; none when it had none.
    std::optional<nlohmann::json> data;
    OwnedList<TRVXModel_AreaItemTypeDescriptorWithCount> areaItemsAndCounts;
    // What an archive may unpack to.
    TArchiveLimits limits;

    // Downloads the archive and replaces the CSV folder with its content, only once every entry
    // was unpacked into a new folder beside it; otherwise the old catalogue and "csv.zip" stay.
    // Throws ECatalogueStorageFull when the device's storage has no room for the new catalogue.
    bool AreaItemsForUserAsZIP(QString& errorString);
    bool GetAreaItemListHash(const QString& classIdentifier, QString& errorString, QString& listHash);
    bool GetAreaItemsCounts(QString& errorString);
    bool GetAreaItemsSearchAndPage(const QString& classIdentifier, int startIndex, int itemCount, int& objectCount,
                                   QString& errorString);

private:
    bool ReplaceCatalogue(const QByteArray& archive, QString& errorString);

    TRVXToken& fSession;
};
