// Base64 in the system's line form, photo references and comma text.
#include "platform/core/Base64.h"

#include <gtest/gtest.h>

// Covers three text forms: Base64 broken into lines of 76 characters, photo references with a
// mobile or portal prefix, and lists kept as comma text. Each is checked against literal results,
// and Base64 and comma text are also read back. The line break rule has two variants, between
// lines only or after every full line, and the sizes are chosen around the 57 bytes that fill one
// line.
TEST(Base64, WritesLinesOf76CharactersAndReadsThemBackSkippingForeignCharacters)
{
    QByteArray bytes;
    // Steps of 37 wrap around the byte range, so values above 127 occur too. The first 57 of the
    // 100 bytes fill one line of 76 characters; the other 43 make 15 groups of four, hence 60
    // characters ending in padding.
    for (int i = 0; i < 100; ++i)
        bytes += char(i * 37);
    const QString text = BytesToBase64(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(lines[1].size(), 60);
    EXPECT_TRUE(text.endsWith(u'='));
    EXPECT_EQ(Base64ToBytes(text), bytes);
    EXPECT_EQ(Base64ToBytes(lines.join(QString())), bytes);
    EXPECT_EQ(Base64ToBytes(QStringLiteral("TWE=\r\n")), QByteArray("Ma"));
    EXPECT_TRUE(Base64ToBytes(QString()).isEmpty());
    EXPECT_TRUE(BytesToBase64(QByteArray()).isEmpty());
    // Lines are separated: an exactly full last line has no line break after it, unless the
    // writer asks for one after every full line (the entity-graph JSON's texts).
    const QString fullLine = QStringLiteral("Pz8/").repeated(19);
    // Three '?' bytes encode to "Pz8/", so 57 bytes are 19 groups, exactly one full line.
    EXPECT_EQ(BytesToBase64(QByteArray(57, '?')), fullLine);
    EXPECT_EQ(BytesToBase64(QByteArray(114, '?')), fullLine + QStringLiteral("\r\n") + fullLine);
    // 54 bytes give 72 characters, not a full line, so no break follows. 57 and 114 bytes end on a
    // full line and get one more break than BytesToBase64 writes.
    for (const int size : {54, 57, 114}) {
        std::string terminated;
        AppendBase64(terminated, std::string(size_t(size), '?'), Base64LineBreaks::AfterEveryFullLine);
        EXPECT_EQ(QString::fromLatin1(terminated), BytesToBase64(QByteArray(size, '?')) + (size == 54 ? QString() : QStringLiteral("\r\n")));
    }
}

TEST(Base64, NamesPhotoFilesByTheirReferences)
{
    // The two answers are independent: a reference that names no usable file can still be a mobile
    // one. The prefix is matched in any letter case, and white space around the name is dropped.
    const struct {
        QString uri;
        QString fileName;
        bool isMobile;
    } rows[] = {
        {QStringLiteral("mobile://{A}.jpg"), QStringLiteral("{A}.jpg"), true},
        {QStringLiteral("portal://{A}.jpg "), QStringLiteral("{A}.jpg"), false},
        {QStringLiteral("{A}.jpg"), QStringLiteral("{A}.jpg"), false},
        {QStringLiteral("MOBILE://{A}.jpg"), QStringLiteral("{A}.jpg"), true},
        // Folder parts go, after either separator; what names no file answers empty.
        {QStringLiteral("portal://../../x.jpg"), QStringLiteral("x.jpg"), false},
        {QStringLiteral("portal://..\\..\\x.jpg"), QStringLiteral("x.jpg"), false},
        {QStringLiteral("mobile://sub/dir\\ x.jpg\t"), QStringLiteral("x.jpg"), true},
        {QStringLiteral("/etc/passwd"), QStringLiteral("passwd"), false},
        {QStringLiteral("portal://.."), QString(), false},
        {QStringLiteral("portal://x/."), QString(), false},
        {QStringLiteral("portal://x/"), QString(), false},
        {QStringLiteral("portal://"), QString(), false},
        {QStringLiteral(" "), QString(), false},
        {QStringLiteral("x.jpg") + QChar(0) + QStringLiteral(".txt"), QString(), false},
        // A leading ':' would make Qt read one of the program's built-in resources.
        {QStringLiteral("mobile://:x.jpg"), QString(), true},
        {QStringLiteral("portal://sub/:x.jpg"), QString(), false},
        {QStringLiteral(" :x.jpg"), QString(), false},
        {QStringLiteral("::"), QString(), false},
        {QStringLiteral("mobile://x:y.jpg"), QStringLiteral("x:y.jpg"), true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TPhotosEncodeDecode::PhotoFileName(row.uri), row.fileName) << qPrintable(row.uri);
        EXPECT_EQ(TPhotosEncodeDecode::IsMobile(row.uri), row.isMobile) << qPrintable(row.uri);
    }
    QString uri = QStringLiteral("mobile://{A}.jpg");
    TPhotosEncodeDecode::SetToPortalURI(uri);
    EXPECT_EQ(uri, QStringLiteral("portal://{A}.jpg"));
    // Converting a reference that is already a portal one must change nothing.
    TPhotosEncodeDecode::SetToPortalURI(uri);
    EXPECT_EQ(uri, QStringLiteral("portal://{A}.jpg"));
    // The conversion keeps only the file name, so folder parts disappear along with the old
    // prefix.
    uri = QStringLiteral("mobile://../Photos/{A}.jpg");
    TPhotosEncodeDecode::SetToPortalURI(uri);
    EXPECT_EQ(uri, QStringLiteral("portal://{A}.jpg"));
}

TEST(Base64, KeepsValuesAsCommaText)
{
    TEncodeDecodeBase list;
    // One plain value, then one for each reason to quote: a blank, a comma and a quote, which is
    // doubled inside the quoted value.
    list.data = {QStringLiteral("plain"), QStringLiteral("with blank"), QStringLiteral("a,b"), QStringLiteral("say \"hi\"")};
    const QString text = list.ToString();
    EXPECT_EQ(text, QStringLiteral(R"(plain,"with blank","a,b","say ""hi""")"));
    TEncodeDecodeBase read;
    read.FromString(text);
    EXPECT_EQ(read.data, list.data);
    // Outside quotes a blank separates just as a comma does, and a comma with nothing after it
    // still yields an empty value, so this text has five values. They replace the four read
    // before.
    read.FromString(QStringLiteral("a b,,c,"));
    EXPECT_EQ(read.data, QStringList({QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c"), QString()}));
}
