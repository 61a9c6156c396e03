// The catalogue archive: replacing the CSV folder only when every entry unpacked, refusing archives
// that would write outside it or unpack without bound, and telling a storage without room for it.
#include "StandIn.h"
#include "app/LocalStoreFixture.h"
#include "cloudstandin/ZipWriter.h"

#include "cloud/RVXAreaItems.h"
#include "cloud/RVXToken.h"
#include "cloud/StorageFull.h"

#include <QDirIterator>
#include <QTemporaryDir>

namespace {

class CatalogueTest : public LocalStoreFixture {
protected:
    void SetUp() override
    {
        LocalStoreFixture::SetUp();
        int code = 0;
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // without a signed-in session.
        ASSERT_TRUE(session.GetToken(StandIn::User(), StandIn::Password(), code, error));
    }
    QString Csv(const QString& name) const { return documents.filePath(QStringLiteral("QIRA/CSV/") + name); }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so callers compare against text that is not
        // empty to tell a missing file from the expected one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        // Opening a QFile for writing does not create folders, so the parents are made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    // Every file below the documents folder, relative, sorted.
    QStringList AllFiles() const
    {
        QStringList files;
        // Hidden files count too, so a leftover dot file would show. Folders are not listed, which
        // is why the success test checks for leftover folders itself.
        QDirIterator it(documents.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(documents.path()).relativeFilePath(it.next()));
        // The iterator promises no order, and two listings can only be compared with == once
        // sorted.
        files.sort();
        return files;
    }
    // An earlier catalogue with a file the new archive does not hold.
    void EarlierCatalogue()
    {
        Write(Csv(QStringLiteral("Old.csv")), "old\r\n");
        Write(documents.filePath(QStringLiteral("QIRA/csv.zip")), "earlier archive");
    }

    // Must stay above the session: members are initialised in order of declaration, and the
    // session takes its address from the running service.
    StandIn service;
    TRVXToken session{service.Address()};
    QString error;
};

TEST_F(CatalogueTest, ReplacesTheWholeFolderWithTheArchive)
{
    EarlierCatalogue();
    TRVXAreaItems items(session);
    ASSERT_TRUE(items.AreaItemsForUserAsZIP(error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    // Unpacking over the old folder would have kept this file, so its absence shows a replacement
    // and not a merge.
    EXPECT_FALSE(QFile::exists(Csv(QStringLiteral("Old.csv"))));
    EXPECT_TRUE(Read(Csv(QStringLiteral("TIBF_Lighting.csv"))).startsWith("{A0000000-"));
    EXPECT_EQ(Read(Csv(QStringLiteral("extra/notes.csv"))), "note\r\n");
    EXPECT_TRUE(QFile::exists(Csv(QStringLiteral("searchIndex.csv"))));
    // "PK" opens a zip file. The earlier content was plain text, so this shows the kept archive
    // was replaced along with the folder.
    EXPECT_TRUE(Read(documents.filePath(QStringLiteral("QIRA/csv.zip"))).startsWith("PK"));
    EXPECT_FALSE(QDir(documents.filePath(QStringLiteral("QIRA/CSV.new"))).exists());
    EXPECT_FALSE(QDir(documents.filePath(QStringLiteral("QIRA/CSV.old"))).exists());
}

TEST_F(CatalogueTest, FailedDownloadsLeaveTheCatalogueAsItWas)
{
    EarlierCatalogue();
    const QStringList before = AllFiles();
    // Set before the loop because one of the faults is a slow answer, which should end in a
    // timeout and not hold up the test.
    session.SetTimeoutMs(StandIn::kClientTimeoutMs);
    for (const char* fault : {"401", "404", "500", "close", "slow", "empty"}) {
        SCOPED_TRACE(fault);
        service.Fail("AreaItems/AreaItemsForUserAsZIP", fault);
        TRVXAreaItems items(session);
        EXPECT_FALSE(items.AreaItemsForUserAsZIP(error));
        EXPECT_EQ(AllFiles(), before);
        // The listing compares names only, so the content of the kept archive is checked
        // separately.
        EXPECT_EQ(Read(documents.filePath(QStringLiteral("QIRA/csv.zip"))), "earlier archive");
    }
    service.Fail("AreaItems/AreaItemsForUserAsZIP", "401");
    TRVXAreaItems items(session);
    EXPECT_FALSE(items.AreaItemsForUserAsZIP(error));
    EXPECT_EQ(error, kInvalidCredentialsText);
}

// The central directory's declared size of the first entry, patched to a huge value.
std::string WithHugeDeclaredSize(std::string zip)
{
    // These four bytes are the signature of a central directory header, whose uncompressed size is
    // the 4-byte little-endian field at offset 24. The archive must hold at least one entry, or
    // there is no header to patch.
    const auto at = zip.find("PK\x01\x02");
    // Read as little-endian this is 0xFFFFFFF0, about 4 GB, and stays below 0xFFFFFFFF, which
    // marks a ZIP64 size.
    const unsigned char huge[4] = {0xF0, 0xFF, 0xFF, 0xFF};
    // Four bytes replace four, so the archive keeps its length and its offsets stay valid.
    zip.replace(at + 24, 4, reinterpret_cast<const char*>(huge), 4);
    return zip;
}

TEST_F(CatalogueTest, HostileArchivesWriteNothingAndKeepTheOldCatalogue)
{
    EarlierCatalogue();
    const QStringList before = AllFiles();
    const std::string good = standin::MakeZip({{"A.csv", "a"}});
    struct Case {
        const char* name;
        std::string zip;
    };
    // Where a harmless "A.csv" precedes the bad entry, the archive must be refused as a whole:
    // nothing of the good entry may stay behind either. Cutting an archive in half loses the
    // directory at its end.
    const Case cases[] = {
        {"parent path", standin::MakeZip({{"A.csv", "a"}, {"../../x", "escaped"}})},
        {"parent in the middle", standin::MakeZip({{"sub/../../x", "escaped"}})},
        {"absolute path", standin::MakeZip({{"A.csv", "a"}, {"/tmp/qira-x", "escaped"}})},
        {"drive letter", standin::MakeZip({{"C:/x", "escaped"}})},
        {"backslash parent", standin::MakeZip({{"..\\x", "escaped"}})},
        {"huge declared size", WithHugeDeclaredSize(standin::MakeZip({{"A.csv", std::string(100, 'a')}}))},
        {"damaged", good.substr(0, good.size() / 2)},
        {"not an archive", "this is no zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.SetCatalogue(c.zip);
        TRVXAreaItems items(session);
        EXPECT_FALSE(items.AreaItemsForUserAsZIP(error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("The catalogue could not be replaced: "))) << error.toStdString();
        EXPECT_EQ(AllFiles(), before);
        // From QIRA/CSV, "../../x" climbs two folders and would land here.
        EXPECT_FALSE(QFile::exists(documents.filePath(QStringLiteral("x"))));
        // This path lies outside the documents folder, where the listing cannot see it.
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/qira-x")));
    }
}

TEST_F(CatalogueTest, LimitsCapEntriesAndUnpackedBytes)
{
    EarlierCatalogue();
    const QStringList before = AllFiles();
    TRVXAreaItems items(session);
    // The entry unpacks to 5000 bytes against a cap of 1000. The error names the cap and not the
    // size of the entry.
    items.limits.maxTotalBytes = 1000;
    service.SetCatalogue(standin::MakeZip({{"Zeros.csv", std::string(5000, '\0')}}));
    EXPECT_FALSE(items.AreaItemsForUserAsZIP(error));
    EXPECT_TRUE(error.contains(QStringLiteral("more than 1000 bytes"))) << error.toStdString();
    EXPECT_EQ(AllFiles(), before);

    // The same object is used again, so the byte cap is put back to its default and only the entry
    // cap can refuse the next archive, with 3 entries against 2.
    items.limits = TArchiveLimits{};
    items.limits.maxEntries = 2;
    service.SetCatalogue(standin::MakeZip({{"A.csv", "a"}, {"B.csv", "b"}, {"C.csv", "c"}}));
    EXPECT_FALSE(items.AreaItemsForUserAsZIP(error));
    EXPECT_TRUE(error.contains(QStringLiteral("3 entries"))) << error.toStdString();
    EXPECT_EQ(AllFiles(), before);
}

// A storage without room (a file that leads to /dev/full stands in for it) is told as such: an entry
// that cannot be unpacked names the full storage, and a catalogue that does not fit keeps the old
// one and leaves nothing of the new one behind.
TEST_F(CatalogueTest, AFullStorageIsToldAsSuchAndKeepsTheOldCatalogue)
{
    QTemporaryDir folder;
    const QString zip = folder.filePath(QStringLiteral("catalogue.zip"));
    Write(zip, QByteArray::fromStdString(standin::MakeZip({{"IBF_AI_Lighting.csv", "lamp\r\n"}})));
    const QString unpacked = folder.filePath(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    // /dev/full opens normally but fails each write with "no space left". The link carries the
    // entry's own name, so unpacking that entry writes to the device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), unpacked + QStringLiteral("/IBF_AI_Lighting.csv")));
    try {
        ExtractArchive(zip, unpacked, TArchiveLimits{}, error);
        // Reached only when nothing was thrown. A plain false is not enough here, since a full
        // storage has to arrive as its own exception type.
        ADD_FAILURE() << "unpacked onto a full storage: " << error.toStdString();
    } catch (const EStorageFull& full) {
        EXPECT_TRUE(QString::fromUtf8(full.what()).startsWith(
            QStringLiteral("\"IBF_AI_Lighting.csv\" cannot be written: the storage of this device is full (")))
            << full.what();
    }

    // The first catalogue finds none to keep; a later one keeps the one there.
    const QString download = documents.filePath(QStringLiteral("QIRA/csv.zip.download"));
    QDir().mkpath(documents.filePath(QStringLiteral("QIRA")));
    // The round without a catalogue has to come first, because the files written for the second
    // round stay.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "with an earlier catalogue" : "the first catalogue");
        if (earlier)
            EarlierCatalogue();
        const QStringList before = AllFiles();
        // Made after the listing was taken, so the link itself must be gone for the listings to
        // match. Linking does not overwrite, so the second round also needs the first to have
        // removed it.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), download));
        TRVXAreaItems items(session);
        try {
            items.AreaItemsForUserAsZIP(error);
            ADD_FAILURE() << "the catalogue was written onto a full storage: " << error.toStdString();
        } catch (const ECatalogueStorageFull& full) {
            const QString told = QString::fromUtf8(full.what());
            EXPECT_TRUE(told.startsWith(QStringLiteral(
                "The catalogue could not be replaced: \"csv.zip\" cannot be written: the storage of this device is full (")))
                << full.what();
            EXPECT_TRUE(told.endsWith(earlier ? QStringLiteral("; the catalogue on this device is kept")
                                              : QStringLiteral("; no catalogue is on this device yet")))
                << full.what();
        }
        // exists() follows the link to the device, which is there, so false means that the link
        // was removed.
        EXPECT_FALSE(QFileInfo::exists(download));
        EXPECT_EQ(AllFiles(), before);
    }
    EXPECT_EQ(Read(Csv(QStringLiteral("Old.csv"))), "old\r\n");
}

TEST(CatalogueEntryPaths, OnlyRelativePathsInsideTheFolderAreKept)
{
    // An empty result means the entry is refused. Backslashes count as separators, and "." and
    // empty segments drop out. In "a/../../x" the first ".." cancels "a" and the second leaves the
    // folder, so nothing is returned.
    const std::pair<const char*, const char*> cases[] = {
        {"A.csv", "A.csv"}, {"sub/B.csv", "sub/B.csv"}, {"./sub//C.csv", "sub/C.csv"}, {"sub\\D.csv", "sub/D.csv"},
        {"../x", ""},       {"a/../../x", ""},          {"/etc/x", ""},             {"\\x", ""},
        {"C:x", ""},        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SafeEntryPath(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST_F(CatalogueTest, PageHashAndCountsFollowTheRequestPattern)
{
    TRVXAreaItems items(session);
    ASSERT_TRUE(items.GetAreaItemsCounts(error)) << error.toStdString();
    ASSERT_EQ(items.areaItemsAndCounts.size(), 3u);
    EXPECT_EQ(items.areaItemsAndCounts[0]->typeName, "TIBF_Lighting");
    EXPECT_EQ(items.areaItemsAndCounts[0]->count, 3);

    // Without a "total" the count is the number of items, here 2. With "total" 0 the count is 0
    // and the data of the previous call is dropped. An array at the root is a failure.
    service.SetAnswer("AreaItems/AreaItemSearchAndPage?classIdentifier=Lamp Type", R"({"items":[{},{}]})");
    int count = -1;
    ASSERT_TRUE(items.GetAreaItemsSearchAndPage(QStringLiteral("Lamp Type"), 0, 50, count, error));
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(items.data.has_value());
    service.SetAnswer("AreaItems/AreaItemSearchAndPage?classIdentifier=Lamp Type", R"({"total":0})");
    ASSERT_TRUE(items.GetAreaItemsSearchAndPage(QStringLiteral("Lamp Type"), 0, 50, count, error));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(items.data.has_value());
    service.SetAnswer("AreaItems/AreaItemSearchAndPage?classIdentifier=Lamp Type", R"([])");
    EXPECT_FALSE(items.GetAreaItemsSearchAndPage(QStringLiteral("Lamp Type"), 0, 50, count, error));

    service.SetAnswer("AreaItems/ListHash?classIdentifier=Lamp Type", R"({"hash":"ABC"})");
    QString hash;
    ASSERT_TRUE(items.GetAreaItemListHash(QStringLiteral("Lamp Type"), error, hash));
    EXPECT_EQ(hash, "ABC");
    const auto last = service.Requests().back();
    // The space in the identifier has to survive the encoding of the query.
    EXPECT_EQ(last["params"]["classIdentifier"], "Lamp Type");
}

}
