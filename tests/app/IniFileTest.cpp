// The INI reader of the first-run configuration: encodings, letter case, comments and odd lines.
#include "app/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadsSectionsAndKeysWhateverTheirCaseAndEncoding)
{
    // Writes each UTF-16 unit as two bytes in the order asked for, whatever the machine's own
    // order: "[" (0x005B) becomes 5B 00 in little-endian. The loop stops at the terminating zero
    // unit, and the caller puts the byte-order mark in front.
    auto utf16 = [](const char16_t* text, bool bigEndian) {
        QByteArray bytes;
        for (const char16_t* c = text; *c; ++c) {
            const char high = char(*c >> 8), low = char(*c & 0xFF);
            // The explicit length of 1 keeps the zero byte that every ASCII character has as its
            // high half.
            bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
        }
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray text;
        QString section, key, expected;
    };
    const QByteArray bom("\xEF\xBB\xBF");
    // A line is split at its first equals sign and both halves are trimmed, so "  pwd =  p=w d  "
    // gives the key "pwd" and the value "p=w d". In the row with CR LF after CR alone, the extra
    // CR ends an empty line, and the section goes on after it.
    const Case cases[] = {
        {"plain", "[user]\nurl=https://a.example\n", "user", "url", "https://a.example"},
        {"byte-order mark", bom + "[user]\r\nname=J\xC3\xBCrgen\r\n", "user", "name", QString::fromUtf8("J\xC3\xBCrgen")},
        {"letter case of section and key", "[USER]\nURL=x\n", "user", "Url", "x"},
        {"blanks around names and values", "  [ user ]  \n  pwd =  p=w d  \n", "user", "pwd", "p=w d"},
        {"empty value", "[user]\ncompany=\n", "user", "company", ""},
        {"first occurrence counts", "[user]\nname=a\nname=b\n", "user", "name", "a"},
        {"repeated section continues", "[user]\nname=a\n[other]\nx=1\n[User]\nurl=u\n", "user", "url", "u"},
        {"comment lines", "[user]\n;name=hidden\nname=shown\n", "user", "name", "shown"},
        {"missing key", "[user]\nname=a\n", "user", "url", "<default>"},
        {"missing section", "[other]\nurl=a\n", "user", "url", "<default>"},
        {"key before any section", "url=a\n[user]\n", "user", "url", "<default>"},
        {"line without equals", "[user]\nurl\n", "user", "url", "<default>"},
        {"empty text", "", "user", "url", "<default>"},
        {"value in double quotes", "[user]\npwd=\"p w;d\"\n", "user", "pwd", "p w;d"},
        {"only one pair of quotes goes", "[user]\nname=\"\"a\"\"\n", "user", "name", "\"a\""},
        {"a lone quote stays", "[user]\nname=\"\n", "user", "name", "\""},
        {"UTF-16 little-endian with byte-order mark", QByteArray("\xFF\xFE", 2) + utf16(u"[user]\r\nname=J\u00fcrgen\r\n", false), "user", "name", QString::fromUtf8("J\xC3\xBCrgen")},
        {"lines ended by CR alone", "[user]\rname=a\r\rurl=u\r", "user", "url", "u"},
        {"CR LF after CR alone", "[user]\r\r\nname=a\r\n", "user", "name", "a"},
        {"UTF-16 big-endian with byte-order mark", QByteArray("\xFE\xFF", 2) + utf16(u"[user]\nurl=https://c.example\n", true), "user", "url", "https://c.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The default text appears in no input, so it tells a missing key from one that is present
        // with an empty value.
        EXPECT_EQ(TIniFile::FromBytes(c.text).ReadString(c.section, c.key, "<default>"), c.expected);
    }
}

// Taking the password out of config.xml leaves every other byte: comments, other sections, line
// ends and the encoding with its byte-order mark.
TEST(IniFile, TakesOneKeyOutAndKeepsEverythingElse)
{
    const QByteArray utf16Bom("\xFF\xFE", 2);
    // Copies the string's UTF-16 units as they lie in memory, two bytes each. That agrees with the
    // FF FE mark on a little-endian machine.
    auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    struct Case {
        const char* name;
        QByteArray text, expected;
    };
    // The key's whole line goes together with its line end, and every occurrence in the section
    // goes, including a last line without an end. Section and key match in any letter case and
    // with blanks around them, as in reading. Text that is neither valid UTF-8 nor marked as
    // UTF-16 comes back unchanged, key included.
    const Case cases[] = {
        {"LF", "[user]\nurl=u\npwd=secret\nname=n\n", "[user]\nurl=u\nname=n\n"},
        {"CR LF, byte-order mark, comments and blanks", "\xEF\xBB\xBF;c\r\n[ User ]\r\n  PWD = \"s\"\r\n\r\nurl=u\r\n",
         "\xEF\xBB\xBF;c\r\n[ User ]\r\n\r\nurl=u\r\n"},
        {"CR alone, last line without an end", "[user]\rpwd=s\rname=n\rpwd=again", "[user]\rname=n\r"},
        {"only in its section", "pwd=before\n[other]\npwd=o\n[user]\npwd=s\n[other]\npwd=o2\n",
         "pwd=before\n[other]\npwd=o\n[user]\n[other]\npwd=o2\n"},
        {"a commented password stays", "[user]\n;pwd=s\n", "[user]\n;pwd=s\n"},
        {"no password", "[user]\nurl=u\n", "[user]\nurl=u\n"},
        {"bytes that are no UTF-8", "[user]\npwd=\xFF\n", "[user]\npwd=\xFF\n"},
        {"UTF-16 with byte-order mark", utf16Bom + utf16("[user]\r\npwd=s\r\nname=J\u00fcrgen\r\n"),
         utf16Bom + utf16("[user]\r\nname=J\u00fcrgen\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TIniFile::WithoutKey(c.text, "user", "pwd"), c.expected);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("config.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[user]\nurl=u\npwd=secret\n");
    // Closing writes out the buffered bytes. RemoveKey opens the file by its path and would
    // otherwise not be sure to see them.
    file.close();
    QString reason;
    ASSERT_TRUE(TIniFile::RemoveKey(path, "user", "pwd", reason)) << reason.toStdString();
    // Reads the file again from disk, because RemoveKey changes the file itself and returns only
    // success or failure.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[user]\nurl=u\n");
    // A failure is reported by the return value, with the reason in the last argument. The part
    // after the colon is the operating system's own wording.
    EXPECT_FALSE(TIniFile::RemoveKey(dir.filePath("absent.xml"), "user", "pwd", reason));
    EXPECT_EQ(reason, "it cannot be opened: No such file or directory");
}

TEST(IniFile, LoadsFromAFileAndReportsAnUnreadableOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[user]\nurl=https://b.example\n");
    file.close();

    QString reason;
    auto ini = TIniFile::Load(path, reason);
    // Asserted and not just expected, because the next line dereferences the result.
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadString("user", "url", ""), "https://b.example");
    EXPECT_FALSE(TIniFile::Load(dir.filePath("absent.xml"), reason));
    EXPECT_EQ(reason, "it cannot be opened: No such file or directory");
    // A directory exists, so it gets a reason of its own and not the one for a missing file. The
    // same string is passed each time, and each failure replaces what the one before it left
    // there.
    EXPECT_FALSE(TIniFile::Load(dir.path(), reason));
    EXPECT_EQ(reason, "it is not a regular file");
}

}
