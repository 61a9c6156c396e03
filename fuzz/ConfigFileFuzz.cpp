// libFuzzer target: "config.xml" as the first start reads it, and the check of the service address
// it names. Any bytes must read into values without a crash or sanitizer report; taking the
// password out must leave no password and every other value of the section as it read before;
// the address check must answer for any value.
#include "app/IniFile.h"
#include "app/ServiceAddress.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kSection = QStringLiteral("user");
const QStringList kKeys{QStringLiteral("url"), QStringLiteral("name"), QStringLiteral("pwd"), QStringLiteral("company")};
const QString kMissing = QStringLiteral("<missing>");

bool IsText(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    // The decoder runs only when its result is taken as a text.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

[[noreturn]] void Fail(const char* what, const QString& key)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(key));
    std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TIniFile ini = TIniFile::FromBytes(bytes);
    for (const QString& key : kKeys)
        (void)ServiceAddressProblem(ini.ReadString(kSection, key, QString()));
    (void)ServiceAddressProblem(QString::fromUtf8(bytes));

    const QByteArray kept = TIniFile::WithoutKey(bytes, kSection, QStringLiteral("pwd"));
    if (!IsText(bytes)) {
        if (kept != bytes)
            Fail("bytes that are no text were changed", QString());
        return 0;
    }
    const TIniFile after = TIniFile::FromBytes(kept);
    if (after.ReadString(kSection, QStringLiteral("pwd"), kMissing) != kMissing)
        Fail("the password is still there", QStringLiteral("pwd"));
    for (const QString& key : kKeys)
        if (key != u"pwd" && after.ReadString(kSection, key, kMissing) != ini.ReadString(kSection, key, kMissing))
            Fail("a value changed when the password was taken out", key);
    return 0;
}
