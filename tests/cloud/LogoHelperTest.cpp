// Logo associations: the file in the logos folder, the merge of the programs' lists and the lookup.
#include "app/LocalStoreFixture.h"

#include "cloud/LogoHelper.h"
#include "model/Entities.h"

namespace {

class LogoHelperTest : public LocalStoreFixture {
protected:
    // The store is opened only after the base set-up has run, and a test can use Manager() as soon
    // as its body starts.
    void SetUp() override
    {
        LocalStoreFixture::SetUp();
        OpenStore();
    }
    QString Logos(const QString& name) const { return documents.filePath(QStringLiteral("QIRA/LOGOS/") + name); }
    // A file that can't be opened gives the same empty bytes as an empty file, so a test that
    // expects content also proves that the file is there.
    QByteArray Read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Opening for writing replaces the earlier content but creates no folder, so the logos folder
    // must exist before this is called.
    void Write(const QString& path, const QByteArray& bytes) const
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    void AddProgram(const QString& logos)
    {
        auto program = TBOBaseObject::Create<TIBF_Program>();
        program->SetLogos(logos);
        Manager().Save(program);
        Manager().Flush();
    }
};

TEST_F(LogoHelperTest, FirstRunWritesAnEmptyList)
{
    TLogoHelper helper;
    helper.Initialize();
    EXPECT_TRUE(helper.Associations().empty());
    EXPECT_EQ(Read(Logos(QStringLiteral("associations.json"))), R"({"items":[]})");
}

TEST_F(LogoHelperTest, MergesProgramsListsMissingFilesAndLooksUp)
{
    AddProgram(QStringLiteral(R"({"items":[{"utilityName":"City Gas","logoFilename":"a.png"},)"
                              R"({"utilityName":"Metro","logoFilename":"m.png"}]})"));
    AddProgram(QStringLiteral(R"({"items":[{"utilityName":"City Gas","logoFilename":"b.png"},)"
                              R"({"utilityName":"Evil","logoFilename":"../../evil.png"}]})"));
    AddProgram(QStringLiteral("null"));
    TLogoHelper helper;
    helper.Initialize();
    // City Gas is listed by two programs and counts once, and the name that climbs out of the
    // folder with ".." is dropped. That leaves City Gas and Metro, both without a file so far.
    QStringList missing = helper.IntegrateProgramAndFileLogos(Manager());
    missing.sort();
    // Store order of the programs is not fixed: which one wins for "City Gas" decides a.png or b.png.
    ASSERT_EQ(missing.size(), 2);
    // After sorting, "m.png" comes last whichever program won, because both "a.png" and "b.png"
    // sort before it.
    EXPECT_EQ(missing[1], "m.png");
    EXPECT_EQ(helper.Associations().size(), 2u);
    // The winning file name is taken from the merged list, so the steps below hold for either
    // order of the programs.
    const QString cityGasFile = helper.Associations()[0].second;
    EXPECT_FALSE(Read(Logos(QStringLiteral("associations.json"))).contains("evil"));

    // Downloaded files become visible after the next Initialize.
    Write(Logos(cityGasFile), "GAS");
    helper.Initialize();
    EXPECT_EQ(helper.GetLogoData(QStringLiteral("City Gas")), "GAS");
    EXPECT_TRUE(helper.GetLogoData(QStringLiteral("Metro")).isEmpty());  // file still missing
    EXPECT_TRUE(helper.GetLogoData(QStringLiteral("Nobody")).isEmpty());
    EXPECT_EQ(helper.Associations().size(), 1u);
    // The association left out for its missing file comes back at the next merge.
    EXPECT_EQ(helper.IntegrateProgramAndFileLogos(Manager()), QStringList{QStringLiteral("m.png")});
}

TEST_F(LogoHelperTest, BrokenAssociationFilesFailLoudly)
{
    // Nothing has run Initialize yet, and Write needs the folder.
    QDir().mkpath(Logos(QString()));
    Write(Logos(QStringLiteral("x.png")), "X");
    // The logo file exists, so the only thing left to object to is the utility name "A" listed
    // twice.
    Write(Logos(QStringLiteral("associations.json")),
          R"({"items":[{"utilityName":"A","logoFilename":"x.png"},{"utilityName":"A","logoFilename":"x.png"}]})");
    TLogoHelper helper;
    EXPECT_THROW(helper.Initialize(), std::runtime_error);
    Write(Logos(QStringLiteral("associations.json")), "[1]");
    EXPECT_THROW(helper.Initialize(), std::exception);
    // A byte order mark before the JSON is accepted, and "null" counts as an empty list, unlike
    // the array above.
    Write(Logos(QStringLiteral("associations.json")), "\xEF\xBB\xBFnull");
    EXPECT_NO_THROW(helper.Initialize());
    EXPECT_TRUE(helper.Associations().empty());
}

}
