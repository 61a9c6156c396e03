// Base64 as the system writes it (standard alphabet, "=" padding, CR LF after every 76 characters)
// and the photo references ("mobile://", "portal://") that name photo files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

// Where CR LF goes in Base64 lines of 76 characters: between lines (the system's form of bytes),
// or after every full line, an exactly full last line included (the entity-graph JSON's texts).
enum class Base64LineBreaks { Between, AfterEveryFullLine };

// The Base64 text of the bytes, lines separated by CR LF.
QString BytesToBase64(const QByteArray& bytes);
// The Base64 text appended to an ASCII buffer (for writers that stream bytes).
void AppendBase64(std::string& out, std::string_view bytes, Base64LineBreaks breaks);
// The bytes a Base64 text encodes; every character outside the alphabet ("=", line breaks) is skipped.
QByteArray Base64ToBytes(std::string_view text);
QByteArray Base64ToBytes(const QString& text);

// A list of values kept as comma text: values are separated by commas; a value holding blanks,
// commas or double quotes is quoted with inner quotes doubled; unquoted blanks also separate values.
class TEncodeDecodeBase {
public:
    void FromString(const QString& sdfString);
    QString ToString() const;

    QStringList data;
};

// Photo references: a file name in the photos folder behind "mobile://" (taken on the device,
// not yet known to the cloud service) or "portal://" (known to it); a bare file name is accepted.
class TPhotosEncodeDecode : public TEncodeDecodeBase {
public:
    static bool IsMobile(const QString& uri);
    // Whether the reference names a photo of the cloud service ("portal://", letter case aside).
    static bool IsPortal(const QString& uri);
    // The bare file name: every "mobile://" and "portal://" removed (case-sensitive), every folder
    // part before the last "/" or "\" dropped, then trimmed. Empty when that leaves no name of a
    // file inside a folder ("", ".", "..", a name holding a NUL or beginning with ':'): callers
    // skip or refuse it, never join it with a folder.
    static QString PhotoFileName(const QString& uri);
    static void SetToPortalURI(QString& uri);
};
