// The INI reader of the first-run configuration: encodings, letter case, comments and odd lines.
#include "app/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadsSectionsAndKeysWhateverTheirCaseAndEncoding)
{
    struct Case {
        const char* name;
        QByteArray text;
        QString section, key, expected;
    };
    const QByteArray bom("\xEF\xBB\xBF");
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TIniFile::FromBytes(c.text).ReadString(c.section, c.key, "<default>"), c.expected);
    }
}

TEST(IniFile, LoadsFromAFileAndReportsAnUnreadableOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[user]\nurl=https://b.example\n");
    file.close();

    auto ini = TIniFile::Load(path);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadString("user", "url", ""), "https://b.example");
    EXPECT_FALSE(TIniFile::Load(dir.filePath("absent.xml")));
    EXPECT_FALSE(TIniFile::Load(dir.path()));
}

}
