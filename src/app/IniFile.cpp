#include "app/IniFile.h"

#include "app/CaseHelpers.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a regular file of at most maxBytes; opened without blocking, so a FIFO put in its
// place never stops the caller.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes, QString& reason)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = QStringLiteral("it cannot be opened: ") + SystemErrorText(errno);
        return std::nullopt;
    }
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    QByteArray bytes = status.st_size > maxBytes ? QByteArray() : file.read(maxBytes + 1);  // it may have grown since
    if (status.st_size > maxBytes || bytes.size() > maxBytes) {
        reason = QStringLiteral("it is larger than %1 KB").arg(maxBytes / 1024);
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        reason = QStringLiteral("it cannot be read: ") + file.errorString();
        return std::nullopt;
    }
    return bytes;
}

// The text in the encoding the byte-order mark names, UTF-8 without one (the mark is skipped);
// `invalid` tells whether any bytes were not valid in that encoding.
QString Decoded(const QByteArray& bytes, bool& invalid)
{
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(bytes);
    invalid = decoder.hasError();
    return text;
}

}

TIniFile TIniFile::FromBytes(const QByteArray& bytes)
{
    bool invalid = false;
    return FromText(Decoded(bytes, invalid));
}

std::optional<TIniFile> TIniFile::Load(const QString& path, QString& reason)
{
    const auto bytes = ReadRegularFile(path, kMaxFileBytes, reason);
    if (!bytes)
        return std::nullopt;
    bool invalid = false;
    const QString text = Decoded(*bytes, invalid);
    // UTF-16 without a byte-order mark reads as UTF-8 with a NUL in every other place.
    if (invalid || text.contains(QChar(0))) {
        reason = QStringLiteral("it is not text (UTF-8, or UTF-16 with a byte-order mark)");
        return std::nullopt;
    }
    if (text.trimmed().isEmpty()) {
        reason = QStringLiteral("it is empty");
        return std::nullopt;
    }
    return FromText(text);
}

TIniFile TIniFile::FromText(const QString& text)
{
    TIniFile ini;
    QHash<QString, QString>* section = nullptr;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = &ini.sections[line.mid(1, line.size() - 2).trimmed().toString().toCaseFolded()];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!section || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString().toCaseFolded();
        QStringView value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (!section->contains(key))
            section->insert(key, value.toString());
    }
    return ini;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto foundSection = sections.constFind(section.toCaseFolded());
    if (foundSection == sections.constEnd())
        return defaultValue;
    return foundSection->value(key.toCaseFolded(), defaultValue);
}
