// A small reader of INI text held in memory: sections and keys found without regard to letter
// case; UTF-8 unless a byte-order mark says UTF-8, UTF-16 or UTF-32.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

class TIniFile {
public:
    // Lines are "[section]", "key=value" (both sides trimmed, then one pair of double quotes around
    // the value removed) or comments starting with ";"; a key's first occurrence counts, a
    // section named twice continues where it left off.
    static TIniFile FromBytes(const QByteArray& bytes);
    // Nothing when the file cannot be read.
    static std::optional<TIniFile> Load(const QString& path);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    QHash<QString, QHash<QString, QString>> sections;  // by case-folded section and key names
};
