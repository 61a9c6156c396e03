#include "app/IniFile.h"

#include <QFile>
#include <QStringDecoder>

TIniFile TIniFile::FromBytes(const QByteArray& bytes)
{
    // The decoder skips the byte-order mark it was chosen by.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(bytes);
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
