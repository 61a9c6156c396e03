// A small reader of INI text held in memory: sections and keys found without regard to letter
// case; UTF-8 unless a byte-order mark says UTF-8, UTF-16 or UTF-32.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

class TIniFile {
public:
    // The largest file Load reads: a configuration is a few lines.
    static constexpr qint64 kMaxFileBytes = 256 * 1024;

    // Lines are "[section]", "key=value" (both sides trimmed, then one pair of double quotes around
    // the value removed) or comments starting with ";"; a key's first occurrence counts, a
    // section named twice continues where it left off.
    static TIniFile FromBytes(const QByteArray& bytes);
    // The INI text of a regular file of at most kMaxFileBytes. Nothing, with the reason, for
    // anything else (a FIFO or device is never read, so it cannot block or grow without end),
    // a file that cannot be read, bytes that are no text in their encoding (binary, or UTF-16
    // without a byte-order mark) and a file without any text.
    static std::optional<TIniFile> Load(const QString& path, QString& reason);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    static TIniFile FromText(const QString& text);
    QHash<QString, QHash<QString, QString>> sections;  // by case-folded section and key names
};
