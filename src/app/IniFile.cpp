#include "app/IniFile.h"

#include <QFile>
#include <QStringDecoder>

TIniFile TIniFile::FromBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);  // skips a leading byte-order mark
    const QString text = utf8.decode(bytes);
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
        if (!section->contains(key))
            section->insert(key, line.mid(equals + 1).trimmed().toString());
    }
    return ini;
}

std::optional<TIniFile> TIniFile::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return FromBytes(file.readAll());
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto foundSection = sections.constFind(section.toCaseFolded());
    if (foundSection == sections.constEnd())
        return defaultValue;
    return foundSection->value(key.toCaseFolded(), defaultValue);
}
