/*
 * Encodes and decodes Base64, reads and writes lists as comma text, and reduces photo references
 * to bare file names. AppendBase64 does the encoding for BytesToBase64 as well, and both decoders
 * share one lookup table built at compile time. The list class keeps its values in data, which
 * FromString replaces and ToString only reads.
 */
#include "platform/core/Base64.h"

#include <algorithm>
#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;

constexpr std::array<qint8, 256> DecodeTable()
{
    std::array<qint8, 256> table{};
    // 0 is the valid code of 'A', so characters outside the alphabet need a negative mark.
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = qint8(i);
    return table;
}
constexpr auto kDecode = DecodeTable();

// Trims blanks and control characters at both ends.
QString TrimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

}

// Appends to out without clearing it, and counts line lengths from the start of this call, not
// from what out already holds.
void AppendBase64(std::string& out, std::string_view bytes, Base64LineBreaks breaks)
{
    int lineUsed = 0;
    auto put = [&](char c) {
        // The break is written only when another character follows, so a full last line gets none
        // here. 57 bytes make exactly 76 characters: Between leaves it at that, AfterEveryFullLine
        // adds CR LF at the end.
        if (lineUsed == kLineLength) {
            out += "\r\n";
            lineUsed = 0;
        }
        out += c;
        ++lineUsed;
    };
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four sextets: "Man" gives 19, 22, 5, 46, written
        // "TWFu". The uchar casts keep bytes above 127 from being sign-extended over their
        // neighbours.
        const unsigned n = (unsigned(uchar(bytes[i])) << 16) | (unsigned(uchar(bytes[i + 1])) << 8) | uchar(bytes[i + 2]);
        put(kAlphabet[(n >> 18) & 63]);
        put(kAlphabet[(n >> 12) & 63]);
        put(kAlphabet[(n >> 6) & 63]);
        put(kAlphabet[n & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes remain and missing bits are zero: "M" becomes "TQ==" and "Ma" becomes
        // "TWE=".
        const unsigned n = (unsigned(uchar(bytes[i])) << 16) | (rest == 2 ? unsigned(uchar(bytes[i + 1])) << 8 : 0u);
        put(kAlphabet[(n >> 18) & 63]);
        put(kAlphabet[(n >> 12) & 63]);
        put(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
        put('=');
    }
    if (lineUsed == kLineLength && breaks == Base64LineBreaks::AfterEveryFullLine)
        out += "\r\n";
}

QString BytesToBase64(const QByteArray& bytes)
{
    std::string text;
    AppendBase64(text, std::string_view(bytes.constData(), size_t(bytes.size())), Base64LineBreaks::Between);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QByteArray Base64ToBytes(std::string_view text)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(text.size() / 4 * 3 + 3));
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int sextet = kDecode[static_cast<unsigned char>(c)];
        if (sextet < 0)
            continue;
        // Older bits run off the top of the unsigned buffer harmlessly, since at most 12 bits are
        // pending at a time and the output is masked to 8.
        buffer = (buffer << 6) | unsigned(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char((buffer >> bits) & 0xFF);
        }
    }
    // Fewer than 8 bits left over are padding and are dropped: "TWE=" carries 18 bits, giving two
    // bytes and 2 spare bits.
    return bytes;
}

QByteArray Base64ToBytes(const QString& text)
{
    // Characters beyond Latin-1 cannot turn into alphabet characters here, so the decoder skips
    // them like line breaks.
    const QByteArray latin = text.toLatin1();
    return Base64ToBytes(std::string_view(latin.constData(), size_t(latin.size())));
}

// Reads one value per round, then the blanks and at most one comma after it. The text a,"b ""c"""
// d, gives four values: a, then b "c", then d, then an empty one for the closing comma.
void TEncodeDecodeBase::FromString(const QString& sdfString)
{
    data.clear();
    const qsizetype n = sdfString.size();
    auto isBlank = [&](qsizetype i) { return i < n && sdfString[i].unicode() >= 1 && sdfString[i].unicode() <= u' '; };
    qsizetype p = 0;
    while (isBlank(p))
        ++p;
    while (p < n) {
        QString value;
        if (sdfString[p] == u'"') {
            ++p;
            while (p < n) {
                if (sdfString[p] == u'"') {
                    // A doubled quote is one literal quote and the value goes on; a single one
                    // closes it. Without a closing quote the value runs to the end of the text.
                    if (p + 1 < n && sdfString[p + 1] == u'"') {
                        value += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += sdfString[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && sdfString[p].unicode() > u' ' && sdfString[p] != u',')
                ++p;
            value = sdfString.mid(start, p - start);
        }
        data.append(value);
        while (isBlank(p))
            ++p;
        if (p < n && sdfString[p] == u',') {
            // The loop ends once the text is used up, so the empty value after a trailing comma
            // has to be added here.
            if (p + 1 == n)
                data.append(QString());
            do
                ++p;
            while (isBlank(p));
        }
    }
}

QString TEncodeDecodeBase::ToString() const
{
    QStringList parts;
    for (const QString& value : data) {
        bool quote = false;
        // These are the characters FromString would treat as separators or quotes; the values a b
        // and c"d are written as "a b","c""d".
        for (QChar c : value)
            quote = quote || c.unicode() <= u' ' || c == u'"' || c == u',';
        if (quote) {
            QString escaped = value;
            escaped.replace(u'"', QStringLiteral("\"\""));
            parts.append(u'"' + escaped + u'"');
        } else {
            parts.append(value);
        }
    }
    return parts.join(u',');
}

bool TPhotosEncodeDecode::IsMobile(const QString& uri)
{
    return uri.startsWith(QLatin1String("mobile"), Qt::CaseInsensitive);
}

bool TPhotosEncodeDecode::IsPortal(const QString& uri)
{
    return uri.startsWith(QLatin1String("portal://"), Qt::CaseInsensitive);
}

QString TPhotosEncodeDecode::PhotoFileName(const QString& uri)
{
    QString name = uri;
    name.remove(QStringLiteral("mobile://"));
    name.remove(QStringLiteral("portal://"));
    // Only the last name counts, after either separator: whatever joins it with a folder stays
    // inside that folder.
    name = TrimBlanksAndControls(name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1));
    // Qt reads a path beginning with ':' as one of the program's built-in resources, never as a
    // file of the folder it is joined with.
    if (name == u"." || name == u".." || name.contains(QChar(0)) || name.startsWith(u':'))
        return {};
    return name;
}

void TPhotosEncodeDecode::SetToPortalURI(QString& uri)
{
    uri = QStringLiteral("portal://") + PhotoFileName(uri);
}
