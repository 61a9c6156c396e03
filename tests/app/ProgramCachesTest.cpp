// The program caches: measure libraries, funding sources, reports (compressed or plain) and
// lookup tables by program id, each document on its own when another cannot be read.
#include "app/ProgramCaches.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "platform/core/Base64.h"
#include "platform/core/Guid.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Packs text into a zlib stream and writes it as Base64, the form of a compressed report.
QString Compressed(const QByteArray& text)
{
    // compressBound gives the largest size the result can have. compress then puts the real size
    // into the same variable, and the resize cuts off the unused tail.
    uLongf size = compressBound(uLong(text.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()));
    out.resize(qsizetype(size));
    return BytesToBase64(out);
}

// Wraps one report content in the JSON of a program's reports. Base64 text may be broken into
// lines, and a raw line break is not allowed inside a JSON string, so each CR LF pair is escaped.
// The content is copied first because replace works in place.
QString Reports(const QString& content)
{
    return QStringLiteral("{\"reports\":[{\"id\":\"r1\",\"title\":\"Offer\",\"content\":\"%1\"}]}")
        .arg(QString(content).replace("\r\n", "\\r\\n"));
}

// Every program gets an ID of its own, since the caches are looked up by it.
std::shared_ptr<TIBF_Program> Program()
{
    auto program = TBOBaseObject::Create<TIBF_Program>();
    program->SetID(QUuid::createUuid());
    return program;
}

TEST(ProgramCaches, MeasureLibrariesAndFundingSources)
{
    auto none = Program();
    // The JSON text "null" means no library at all, while an empty items list below is a library
    // without measures. The caches must keep the two apart.
    none->SetMeasureLibrary(QStringLiteral("null"));
    auto empty = Program();
    empty->SetMeasureLibrary(QStringLiteral("{\"items\":[]}"));
    auto two = Program();
    // One measure has no programID and the other names a foreign one; after loading, both must
    // carry the ID of the program that holds them.
    two->SetMeasureLibrary(QStringLiteral("{\"items\":[{\"id\":\"m1\"},{\"id\":\"m2\",\"programID\":\"elsewhere\"}]}"));
    two->SetFundingSources(QStringLiteral("{\"fundingSources\":[{\"name\":\"State\"}]}"));
    auto broken = Program();
    // Cut off in the middle, so it cannot be parsed. The funding sources on the same program are
    // well formed.
    broken->SetMeasureLibrary(QStringLiteral("{\"items\":"));
    broken->SetFundingSources(QStringLiteral("{\"fundingSources\":[]}"));

    TProgramCaches caches;
    // The null entry at the end must be skipped without stopping the load.
    caches.Load({none, empty, two, broken, nullptr});
    EXPECT_FALSE(caches.Measures(none->ID()));
    ASSERT_TRUE(caches.Measures(empty->ID()));
    EXPECT_TRUE(caches.Measures(empty->ID())->items.empty());
    // Held across the second Load below, to show that refilling the caches does not take the data
    // from a reader.
    const auto measures = caches.Measures(two->ID());
    ASSERT_EQ(measures->items.size(), 2u);
    for (const auto& measure : measures->items)
        EXPECT_EQ(measure->programID, guid::ToText(two->ID()));
    ASSERT_TRUE(caches.FundingSources(two->ID()));
    EXPECT_EQ(caches.FundingSources(two->ID())->fundingSources[0]->name, "State");
    EXPECT_FALSE(caches.Measures(broken->ID()));
    EXPECT_TRUE(caches.FundingSources(broken->ID()));  // its other documents still count

    // A new fill forgets programs that are gone; what a reader holds stays valid.
    caches.Load({empty});
    EXPECT_FALSE(caches.Measures(two->ID()));
    EXPECT_EQ(measures->items.size(), 2u);
}

TEST(ProgramCaches, ReportsAreDecodedCompressedOrPlain)
{
    // The two escaped bytes are one accented letter in UTF-8, so decoding byte by byte would give
    // a different text.
    const QByteArray html = "<html><body>Offer \xc3\xa9</body></html>";
    auto compressed = Program();
    // A byte order mark of three bytes comes before the text. The expected content is the plain
    // html, so the mark has to be dropped.
    compressed->SetReports(Reports(Compressed("\xEF\xBB\xBF" + html)));
    auto plain = Program();
    plain->SetReports(Reports(BytesToBase64(html)));
    auto unreadable = Program();
    // The length is given explicitly. These bytes are not valid UTF-8, and the program must then
    // have no reports rather than garbled ones.
    unreadable->SetReports(Reports(BytesToBase64(QByteArray("\xff\xfe\xfd", 3))));

    TProgramCaches caches;
    caches.Load({compressed, plain, unreadable});
    EXPECT_EQ(caches.Reports(compressed->ID())->reports[0]->content, QString::fromUtf8(html));
    EXPECT_EQ(caches.Reports(plain->ID())->reports[0]->content, QString::fromUtf8(html));
    EXPECT_FALSE(caches.Reports(unreadable->ID()));
    // A "<" further in than the fourth byte is not where the text starts.
    EXPECT_EQ(DecodeReportContent(Compressed("abcde<p>")), "abcde<p>");
}

TEST(ProgramCaches, LookupTablesAreFoundByLowerCasedNamesAndKeys)
{
    auto program = Program();
    // "A" and "a" in Sizes become the same key once lower-cased. The tables WATTAGE and Late and
    // the dual table Rates come after that point.
    program->SetProgramLookupTables(QStringLiteral(
        "{\"simpleTables\":[{\"name\":\"Wattage\",\"items\":[{\"key\":\"T8\",\"value\":\"32\"}]},"
        "{\"name\":\"Sizes\",\"items\":[{\"key\":\"A\",\"value\":\"1\"},{\"key\":\"a\",\"value\":\"2\"},{\"key\":\"b\",\"value\":\"3\"}]},"
        "{\"name\":\"WATTAGE\",\"items\":[]},{\"name\":\"Late\",\"items\":[]}],"
        "\"dualTables\":[{\"name\":\"Rates\",\"items\":[{\"keyPrimary\":\"Zone A\",\"keySecondary\":\"Summer\",\"value\":\"0.12\"}]}]}"));
    // The dual tables of the first program are lost to its duplicate key, so they are checked on a
    // program that has nothing else.
    auto dualOnly = Program();
    dualOnly->SetProgramLookupTables(QStringLiteral(
        "{\"dualTables\":[{\"name\":\"Rates\",\"items\":[{\"keyPrimary\":\"Zone A\",\"keySecondary\":\"Summer\",\"value\":\"0.12\"}]}]}"));

    TProgramCaches caches;
    caches.Load({program, dualOnly});
    const auto tables = caches.LookupTables(program->ID());
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->value("wattage").value("t8"), "32");
    // LookupValue lower-cases the table name itself; the map returned by LookupTables has to be
    // asked in lower case.
    EXPECT_EQ(caches.LookupValue(program->ID(), "WATTAGE", "t8"), "32");
    // A duplicate key ends the program's tables: rows and tables before it stay, later ones are missing.
    EXPECT_EQ(tables->value("sizes").value("a"), "1");
    // Row by row: "A" stores a = 1, "a" is already there and reading stops, so "b" is never
    // reached and the first value stays.
    EXPECT_FALSE(tables->value("sizes").contains("b"));
    EXPECT_FALSE(tables->contains("late"));
    // Dual tables are read after the simple ones, so they are lost as well.
    EXPECT_FALSE(tables->contains("rates"));

    // The two keys of a dual table are joined with "##" into one lower-case key.
    EXPECT_EQ(caches.LookupTables(dualOnly->ID())->value("rates").value("zone a##summer"), "0.12");
    EXPECT_EQ(caches.LookupValue(dualOnly->ID(), "Rates", DualLookupKey("Zone A", "SUMMER")), "0.12");
    // The primary key alone is no match, and an unknown program below answers false instead of
    // throwing.
    EXPECT_FALSE(caches.HasLookupValue(dualOnly->ID(), "rates", "zone a"));
    EXPECT_FALSE(caches.HasLookupValue(QUuid::createUuid(), "rates", "zone a##summer"));
}

}
