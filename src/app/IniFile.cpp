#include "app/IniFile.h"

#include "app/AppFolders.h"

#include <QFile>
#include <QSaveFile>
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

// One line of INI text, without its line end: a section header, a key with its value, or
// anything else (blank, comment, a key before any section is decided by the caller).
struct IniLine {
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    QString name;  // case-folded section or key name
    QStringView value;
};

IniLine ClassifiedIniLine(QStringView rawLine)
{
    const QStringView line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(u';'))
        return {};
    if (line.startsWith(u'[') && line.endsWith(u']'))
        return {IniLine::Kind::Section, line.mid(1, line.size() - 2).trimmed().toString().toCaseFolded(), {}};
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0)
        return {};
    QStringView value = line.mid(equals + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return {IniLine::Kind::Key, line.left(equals).trimmed().toString().toCaseFolded(), value};
}

// Calls `visit(line, start, next)` for each line of the text: the line without its end, where it
// starts and where the next one starts. LF, CR LF and CR alone each end a line.
template <class Visit>
void ForEachIniLine(QStringView text, Visit visit)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        qsizetype next = end;
        if (next < text.size())
            next += (text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n') ? 2 : 1;
        visit(text.sliced(start, end - start), start, next);
        start = next;
    }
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
    ForEachIniLine(text, [&](QStringView rawLine, qsizetype, qsizetype) {
        const IniLine line = ClassifiedIniLine(rawLine);
        if (line.kind == IniLine::Kind::Section)
            section = &ini.sections[line.name];
        else if (line.kind == IniLine::Kind::Key && section && !section->contains(line.name))
            section->insert(line.name, line.value.toString());
    });
    return ini;
}

QByteArray TIniFile::WithoutKey(const QByteArray& bytes, const QString& section, const QString& key)
{
    const auto marked = QStringConverter::encodingForData(bytes);
    bool invalid = false;
    const QString text = Decoded(bytes, invalid);
    if (invalid)
        return bytes;
    const QString sectionName = section.toCaseFolded();
    const QString keyName = key.toCaseFolded();
    QString kept;
    bool inSection = false;
    bool removed = false;
    ForEachIniLine(text, [&](QStringView rawLine, qsizetype start, qsizetype next) {
        const IniLine line = ClassifiedIniLine(rawLine);
        if (line.kind == IniLine::Kind::Section)
            inSection = line.name == sectionName;
        if (inSection && line.kind == IniLine::Kind::Key && line.name == keyName) {
            removed = true;
            return;
        }
        kept += QStringView(text).sliced(start, next - start);
    });
    if (!removed)
        return bytes;
    QStringEncoder encoder(marked.value_or(QStringConverter::Utf8),
                           marked ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(kept);
}

bool TIniFile::RemoveKey(const QString& path, const QString& section, const QString& key, QString& reason)
{
    const auto bytes = ReadRegularFile(path, kMaxFileBytes, reason);
    if (!bytes)
        return false;
    const QByteArray kept = WithoutKey(*bytes, section, key);
    if (kept == *bytes)
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kept) != kept.size() || !file.commit()) {
        reason = QStringLiteral("it cannot be written: ") + file.errorString();
        return false;
    }
    return true;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto foundSection = sections.constFind(section.toCaseFolded());
    if (foundSection == sections.constEnd())
        return defaultValue;
    return foundSection->value(key.toCaseFolded(), defaultValue);
}
