// libFuzzer target: the logo associations, read from the associations file in the logos folder
// and from a stored program's logo list. Any text must be read or refused with an exception of
// the reader, without a crash or sanitizer report; every logo found lies in the logos folder; and
// what is saved reads back as the associations whose logo file exists.
#include "app/AppFolders.h"
#include "cloud/LogoHelper.h"
#include "model/Entities.h"
#include "platform/db/Mapping.h"
#include "platform/db/ObjectManager.h"
#include "platform/db/SchemaManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

struct LogoFolder {
    LogoFolder()
    {
        RegisterModelClasses();
        SetDocumentsFolder(documents.path());
        logos = GetLogosFolder();
        for (const char* name : {"a.png", "b.png", "logo.jpg"}) {
            QFile file(QDir(logos).filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            file.write(name);
        }
        const auto mapping = db::Mapping::FromRegistry();
        connection = std::make_shared<db::Connection>(QStringLiteral(":memory:"));
        db::SchemaManager(connection, mapping).Build();
        store = std::make_unique<db::ObjectManager>(connection, mapping);
    }
    QTemporaryDir documents;
    QString logos;
    std::shared_ptr<db::Connection> connection;
    std::unique_ptr<db::ObjectManager> store;
};

void WriteAssociations(const QString& logos, const QByteArray& bytes)
{
    QFile file(QDir(logos).filePath(QStringLiteral("associations.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Fail("the associations cannot be written", file.fileName());
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LogoFolder folder;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    WriteAssociations(folder.logos, bytes);

    TLogoHelper helper;
    try {
        helper.Initialize();
    } catch (const std::exception&) {
        // Not a logo list, or one naming a utility twice: refused as a whole.
    }
    auto program = TBOBaseObject::Create<TIBF_Program>();
    program->SetLogos(QString::fromUtf8(bytes));
    folder.store->Save(program);
    folder.store->Flush();
    try {
        helper.IntegrateProgramAndFileLogos(*folder.store);
    } catch (const std::exception&) {
        // The program's list is not a logo list: the stored associations stay.
    }
    folder.store->Remove(program);
    folder.store->Flush();
    folder.store->Clear();

    const QString prefix = folder.logos + u'/';
    std::vector<std::pair<QString, QString>> existing;
    for (const auto& [utility, logoFile] : helper.Associations()) {
        const QByteArray logo = helper.GetLogoData(utility);
        const QString path = QDir(folder.logos).filePath(logoFile);
        if (!logo.isEmpty() && (!QDir::cleanPath(path).startsWith(prefix) || QDir::isAbsolutePath(logoFile)))
            Fail("a logo read from outside the logos folder", logoFile);
        if (!logo.isEmpty())
            existing.emplace_back(utility, logoFile);
    }
    helper.Save();
    TLogoHelper again;
    again.Initialize();
    if (again.Associations() != existing)
        Fail("saved associations read back otherwise", QString::fromUtf8(bytes));
    return 0;
}
