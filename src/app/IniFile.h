// A small reader of INI text held in memory: sections and keys found without regard to letter
// case; UTF-8 unless a byte-order mark says UTF-8, UTF-16 or UTF-32; lines end in LF, CR LF or
// CR alone. Also takes one key out of an INI file, leaving the rest of it as it was.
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

    // The INI text without the lines that give `key` in `section`; every other line, the line ends
    // and the encoding (its byte-order mark included) as they were. The bytes unchanged when no
    // line gives the key, or when they are no text in their encoding.
    static QByteArray WithoutKey(const QByteArray& bytes, const QString& section, const QString& key);
    // Takes the key out of the file as WithoutKey does, replacing the file in one step; true when
    // the file no longer gives the key, false with the reason when it cannot be read or written.
    static bool RemoveKey(const QString& path, const QString& section, const QString& key, QString& reason);

private:
    static TIniFile FromText(const QString& text);
    QHash<QString, QHash<QString, QString>> sections;  // by case-folded section and key names
};
