#include "platform/db/ColumnValues.h"

#include "platform/core/Guid.h"
#include "platform/core/NumberFormat.h"

#include <QtEndian>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace db {

namespace {

void Check(sqlite3_stmt* statement, int rc)
{
    if (rc != SQLITE_OK)
        throw SQLite::Exception(std::string("cannot bind a value: ") + sqlite3_errstr(rc), rc);
}

void BindDouble(sqlite3_stmt* statement, int index, double value)
{
    // SQLite turns NaN into NULL; keep its text so the value survives (and a required column accepts it).
    if (std::isnan(value))
        Check(statement, sqlite3_bind_text(statement, index, "NAN", 3, SQLITE_STATIC));
    else
        Check(statement, sqlite3_bind_double(statement, index, value));
}

double ReadDouble(sqlite3_value* value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return sqlite3_value_double(value);
    double number = 0;
    const auto text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    numfmt::ParseDouble(QString::fromLatin1(text), number);
    return number;
}

// An id's text as guid::ToText writes it (braces, upper-case hexadecimal digits), made in place.
struct IdText {
    explicit IdText(const QUuid& id)
    {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        char* p = letters;
        const auto hex = [&](quint64 value, int digits) {
            for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
                *p++ = kDigits[(value >> shift) & 0xF];
        };
        *p++ = '{';
        hex(id.data1, 8);
        *p++ = '-';
        hex(id.data2, 4);
        *p++ = '-';
        hex(id.data3, 4);
        *p++ = '-';
        for (int i = 0; i < 8; ++i) {
            if (i == 2)
                *p++ = '-';
            hex(id.data4[i], 2);
        }
        *p++ = '}';
    }
    char letters[38];
};

template <class T>
void AppendRaw(ByteBuffer& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T ReadRaw(const char*& p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

}

void ByteBuffer::Regrow(size_t capacity)
{
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(grown.get(), m_data, m_size);
    m_grown = std::move(grown);
    m_data = m_grown.get();
    m_capacity = capacity;
}

namespace {

// A value of a kind the store holds as a number: an integer (a flag, an integer, a currency in its
// scaled units) or a floating number (a double, a date in days); none for the other kinds.
struct StoredNumber {
    bool integral = false;
    qint64 integer = 0;
    double number = 0;
};
std::optional<StoredNumber> StoredNumberOf(const rtti::Value& value)
{
    return std::visit([](const auto& v) -> std::optional<StoredNumber> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>)
            return StoredNumber{true, v ? 1 : 0};
        else if constexpr (std::is_same_v<T, qint32> || std::is_same_v<T, qint64>)
            return StoredNumber{true, v};
        else if constexpr (std::is_same_v<T, rtti::Currency>)
            return StoredNumber{true, v.scaled};
        else if constexpr (std::is_same_v<T, double>)
            return StoredNumber{false, 0, v};
        else if constexpr (std::is_same_v<T, TDateTime>)
            return StoredNumber{false, 0, v.days};
        else
            return std::nullopt;
    }, value);
}

}

void BindValue(sqlite3_stmt* statement, int index, const rtti::Value& value)
{
    if (const std::optional<StoredNumber> number = StoredNumberOf(value)) {
        if (number->integral)
            Check(statement, sqlite3_bind_int64(statement, index, number->integer));
        else
            BindDouble(statement, index, number->number);
        return;
    }
    std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
            Check(statement, sqlite3_bind_null(statement, index));
        else if constexpr (std::is_same_v<T, QString>) {
            // Bound in the store's own encoding: a UTF-16 text would be copied and then converted
            // into a second, larger copy of its own.
            const QByteArray text = v.toUtf8();
            Check(statement, sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT));
        }
        else if constexpr (std::is_same_v<T, QUuid>) {
            // guid::ToText's form made in place: a batch of lists loads binds hundreds of ids, and
            // a save of changed objects one for each.
            const IdText text(v);
            Check(statement, sqlite3_bind_text(statement, index, text.letters, int(sizeof text.letters), SQLITE_TRANSIENT));
        } else
            throw std::logic_error("an object is not a column value");
    }, value);
}

namespace {

// A text's UTF-8 at the end of `out`; one of letters below U+0080 only (nearly every text of a
// store) is copied a byte a letter without the converter's buffer.
void AppendUtf8(std::string& out, QStringView text)
{
    if (!QtPrivate::isAscii(text)) {
        const QByteArray utf8 = text.toUtf8();
        out.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    const size_t start = out.size();
    out.resize(start + size_t(text.size()));
    char* p = out.data() + start;
    const char16_t* letters = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        p[i] = char(letters[i]);
}

// An id's text as guid::ToText writes it at the end of `out`.
void AppendIdText(std::string& out, const QUuid& id)
{
    const IdText text(id);
    out.append(text.letters, sizeof text.letters);
}

}

void RowBinder::Clear()
{
    m_stored.Clear();
    m_utf8.clear();
    m_bound.clear();
    m_values = 0;
}

void RowBinder::AddText(const QString& text, bool objectHolds)
{
    Bound& bound = m_bound.emplace_back();
    bound.value = m_values++;
    bound.offset = m_stored.AppendText(text, objectHolds);
    if (bound.offset != std::string::npos) {
        bound.as = Bound::As::StoredText;
        bound.length = size_t(text.size());
        return;
    }
    bound.as = Bound::As::Utf8Text;
    bound.offset = m_utf8.size();
    AppendUtf8(m_utf8, text);
    bound.length = m_utf8.size() - bound.offset;
}

void RowBinder::Add(const rtti::Value& value)
{
    // No value, by far the most common, is kept without a look at the other kinds.
    if (rtti::IsNull(value)) {
        m_stored.Append(value);
        ++m_values;
        return;
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        AddText(*text, false);
        return;
    }
    Bound& bound = m_bound.emplace_back();
    bound.value = m_values++;
    m_stored.Append(value);
    if (const std::optional<StoredNumber> number = StoredNumberOf(value)) {
        bound.as = number->integral ? Bound::As::Integer : Bound::As::Number;
        if (number->integral)
            bound.integer = number->integer;
        else
            bound.number = number->number;
    } else if (const auto* id = std::get_if<QUuid>(&value)) {
        bound.as = Bound::As::Utf8Text;
        bound.offset = m_utf8.size();
        AppendIdText(m_utf8, *id);
        bound.length = m_utf8.size() - bound.offset;
    }
}

void RowBinder::Bind(sqlite3_stmt* statement, int index, size_t nth) const
{
    const Bound& bound = m_bound[nth];
    switch (bound.as) {
    case Bound::As::Integer: Check(statement, sqlite3_bind_int64(statement, index, bound.integer)); break;
    case Bound::As::Number: BindDouble(statement, index, bound.number); break;
    case Bound::As::StoredText:
        Check(statement, sqlite3_bind_text(statement, index, m_stored.Written() + bound.offset, int(bound.length), SQLITE_STATIC));
        break;
    case Bound::As::Utf8Text:
        Check(statement, sqlite3_bind_text(statement, index, m_utf8.data() + bound.offset, int(bound.length), SQLITE_STATIC));
        break;
    }
}

namespace {

rtti::Value ReadColumnValue(sqlite3_stmt* statement, int column, rtti::Kind kind, TextPool* texts, TextPool::Column* pooledAs)
{
    using rtti::Kind;
    // The column's value asked once: each sqlite3_column_* call looks the column up again.
    sqlite3_value* value = sqlite3_column_value(statement, column);
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    switch (kind) {
    case Kind::Text: {
        // Read in the store's own encoding, as BindValue writes it: asked for UTF-16, the store
        // would first convert each text into a buffer of its own, which the QString then copies.
        const auto text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int bytes = sqlite3_value_bytes(value);
        return texts ? texts->Text(*pooledAs, text, bytes) : QString::fromUtf8(QByteArrayView(text, bytes));
    }
    case Kind::Integer:
    case Kind::Enumeration:
        return qint32(sqlite3_value_int64(value));
    case Kind::Int64:
        return qint64(sqlite3_value_int64(value));
    case Kind::Boolean:
        return sqlite3_value_int64(value) != 0;
    case Kind::Currency:
        return rtti::Currency{sqlite3_value_int64(value)};
    case Kind::Double:
        return ReadDouble(value);
    case Kind::DateTime:
        return TDateTime{ReadDouble(value)};
    case Kind::Guid:
    case Kind::Reference:
    case Kind::List: {
        // Parsed as guid::FromText does, from the stored letters where they lie.
        const auto text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return QUuid::fromString(QLatin1StringView(text, sqlite3_value_bytes(value)));
    }
    }
    return {};
}

}

rtti::Value ReadValue(sqlite3_stmt* statement, int column, rtti::Kind kind)
{
    return ReadColumnValue(statement, column, kind, nullptr, nullptr);
}

rtti::Value ReadValue(sqlite3_stmt* statement, int column, rtti::Kind kind, TextPool& texts, TextPool::Column& pooledAs)
{
    return ReadColumnValue(statement, column, kind, &texts, &pooledAs);
}

QString ValueText(const rtti::Value& value)
{
    return std::visit([](const auto& v) -> QString {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
            return QString();
        else if constexpr (std::is_same_v<T, bool>)
            return v ? QStringLiteral("True") : QStringLiteral("False");
        else if constexpr (std::is_same_v<T, qint32> || std::is_same_v<T, qint64>)
            return QString::number(v);
        else if constexpr (std::is_same_v<T, double>)
            return numfmt::FormatGeneral(v);
        else if constexpr (std::is_same_v<T, rtti::Currency>)
            return numfmt::FormatGeneral(double(v.scaled) / 10000.0);
        else if constexpr (std::is_same_v<T, QString>)
            return v;
        else if constexpr (std::is_same_v<T, QUuid>)
            return guid::ToText(v);
        else if constexpr (std::is_same_v<T, TDateTime>)
            return v.ToIsoText();
        else
            return QString();
    }, value);
}

bool SameValue(const rtti::Value& a, const rtti::Value& b)
{
    if (a.index() != b.index())
        return false;
    if (auto x = std::get_if<double>(&a))
        return *x == std::get<double>(b) || (std::isnan(*x) && std::isnan(std::get<double>(b)));
    return a == b;
}

size_t Snapshot::AppendText(const QString& v, bool objectHolds)
{
    // A long text that another holder (the object) shares is kept as that string; one only this
    // value holds (a text a member computes) would be a copy there, and twice the size of the
    // byte form.
    if (m_shareLongTexts && v.size() >= kSharedTextLetters && (objectHolds || !v.isDetached())) {
        m_bytes.push_back(TagSharedText);
        AppendRaw(m_bytes, quint32(m_texts.size()));
        m_texts.append(v);
        return std::string::npos;
    }
    // Written a byte a letter in place, in one pass; a letter above U+00FF found on the way turns
    // it into the two-byte form.
    const auto letters = quint32(v.size());
    // Read where they lie: QString::utf16 would first copy a literal's or a raw text's letters
    // into a string of its own, for the terminating zero this has no use for.
    const char16_t* utf16 = QStringView(v).utf16();
    const size_t start = m_bytes.size();
    const size_t textStart = start + 1 + sizeof letters;
    char* p = m_bytes.Extend(1 + sizeof letters + letters);
    *p = TagLatin1Text;
    std::memcpy(p + 1, &letters, sizeof letters);
    char* text = p + 1 + sizeof letters;
    char16_t anyLetter = 0;
    for (quint32 i = 0; i < letters; ++i) {
        anyLetter |= utf16[i];
        text[i] = char(utf16[i]);
    }
    if (anyLetter < 0x80)
        return textStart;
    if (anyLetter >= 0x100) {
        m_bytes.Truncate(textStart);
        std::memcpy(m_bytes.Extend(size_t(letters) * 2), utf16, size_t(letters) * 2);
        m_bytes.data()[start] = TagText;
    }
    return std::string::npos;
}

void Snapshot::AppendValue(const rtti::Value& value)
{
    if (const auto* text = std::get_if<QString>(&value)) {
        AppendText(*text);
        return;
    }
    // Made in the buffer itself, in room for the longest, and cut back to its size: a few bytes
    // copied from elsewhere would cost a library call each.
    const size_t start = m_bytes.size();
    char* bytes = m_bytes.Extend(kLongestScalar);
    m_bytes.Truncate(start + ScalarBytes(value, bytes));
}

size_t Snapshot::ScalarBytes(const rtti::Value& value, char* bytes)
{
    return std::visit([&bytes](const auto& v) -> size_t {
        using T = std::decay_t<decltype(v)>;
        const auto tagged = [&bytes](Tag tag, const auto& raw) {
            bytes[0] = tag;
            std::memcpy(bytes + 1, &raw, sizeof raw);
            return 1 + sizeof raw;
        };
        if constexpr (std::is_same_v<T, std::monostate>) {
            bytes[0] = TagNull;
            return 1;
        } else if constexpr (std::is_same_v<T, bool>) {
            return tagged(TagBool, char(v));
        } else if constexpr (std::is_same_v<T, qint32>) {
            return tagged(TagInt32, v);
        } else if constexpr (std::is_same_v<T, qint64>) {
            return tagged(TagInt64, v);
        } else if constexpr (std::is_same_v<T, double>) {
            return tagged(TagDouble, v);
        } else if constexpr (std::is_same_v<T, rtti::Currency>) {
            return tagged(TagCurrency, v.scaled);
        } else if constexpr (std::is_same_v<T, QUuid>) {
            // The RFC 4122 byte order, as QUuid::toRfc4122 gives it, without its allocation.
            bytes[0] = TagGuid;
            qToBigEndian(v.data1, bytes + 1);
            qToBigEndian(v.data2, bytes + 5);
            qToBigEndian(v.data3, bytes + 7);
            std::memcpy(bytes + 9, v.data4, 8);
            return 17;
        } else if constexpr (std::is_same_v<T, TDateTime>) {
            return tagged(TagDateTime, v.days);
        } else {
            throw std::logic_error("an object is not a column value");
        }
    }, value);
}

void Snapshot::AppendWritten(const char* p, const char* next, const QList<QString>& texts)
{
    if (Tag(*p) != TagSharedText) {
        m_bytes.append(p, size_t(next - p));
        return;
    }
    ++p;
    const QString& text = texts.at(ReadRaw<quint32>(p));
    m_bytes.push_back(TagSharedText);
    AppendRaw(m_bytes, quint32(m_texts.size()));
    m_texts.append(text);
}

std::vector<rtti::Value> Snapshot::Decode(const QByteArray& bytes, const QList<QString>& texts)
{
    std::vector<rtti::Value> values;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        switch (Tag(*p++)) {
        case TagNull: values.emplace_back(); break;
        case TagBool: values.emplace_back(bool(*p++)); break;
        case TagInt32: values.emplace_back(ReadRaw<qint32>(p)); break;
        case TagInt64: values.emplace_back(ReadRaw<qint64>(p)); break;
        case TagDouble: values.emplace_back(ReadRaw<double>(p)); break;
        case TagCurrency: values.emplace_back(rtti::Currency{ReadRaw<qint64>(p)}); break;
        case TagText: {
            const auto size = ReadRaw<quint32>(p);
            QString text(qsizetype(size), Qt::Uninitialized);
            std::memcpy(text.data(), p, size * 2);  // the bytes need not be aligned for QChar
            values.emplace_back(std::move(text));
            p += size * 2;
            break;
        }
        case TagLatin1Text: {
            const auto size = ReadRaw<quint32>(p);
            values.emplace_back(QString::fromLatin1(p, qsizetype(size)));
            p += size;
            break;
        }
        case TagSharedText: values.emplace_back(texts.at(ReadRaw<quint32>(p))); break;
        case TagGuid:
            values.emplace_back(QUuid::fromRfc4122(QByteArrayView(p, 16)));
            p += 16;
            break;
        case TagDateTime: values.emplace_back(TDateTime{ReadRaw<double>(p)}); break;
        }
    }
    return values;
}

const char* Snapshot::SkipValue(const char* p, const char* end)
{
    if (p >= end)
        return nullptr;
    qsizetype size = 0;
    switch (Tag(*p++)) {
    case TagNull: size = 0; break;
    case TagBool: size = 1; break;
    case TagInt32:
    case TagSharedText: size = 4; break;
    case TagInt64:
    case TagDouble:
    case TagCurrency:
    case TagDateTime: size = 8; break;
    case TagGuid: size = 16; break;
    case TagText:
        if (end - p < 4)
            return nullptr;
        size = qsizetype(ReadRaw<quint32>(p)) * 2;
        break;
    case TagLatin1Text:
        if (end - p < 4)
            return nullptr;
        size = qsizetype(ReadRaw<quint32>(p));
        break;
    default: return nullptr;
    }
    return end - p < size ? nullptr : p + size;
}

bool Snapshot::Holds(const char* p, const char* end, const rtti::Value& value, const QList<QString>& texts)
{
    if (std::holds_alternative<std::monostate>(value))  // most columns of a wide row: no snapshot made
        return end - p == 1 && Tag(*p) == TagNull;
    if (const auto* text = std::get_if<QString>(&value))
        return HoldsText(p, end, *text, texts);
    char bytes[kLongestScalar];
    const size_t size = ScalarBytes(value, bytes);
    return size == size_t(end - p) && std::memcmp(bytes, p, size) == 0;
}

bool Snapshot::HoldsText(const char* p, const char* end, const QString& text, const QList<QString>& texts)
{
    const size_t letters = size_t(text.size());
    const char* q = p + 1;
    if (Tag(*p) == TagSharedText) {
        // Still the string the object holds, unless it was changed since: then every letter.
        const QString& stored = texts.at(ReadRaw<quint32>(q));
        return stored.size() == text.size() && (stored.constData() == text.constData() || stored == text);
    }
    if (Tag(*p) == TagLatin1Text)
        return size_t(end - p) == 1 + 4 + letters && ReadRaw<quint32>(q) == quint32(letters)
               && QLatin1StringView(q, qsizetype(letters)) == QStringView(text);
    const char16_t* utf16 = QStringView(text).utf16();
    return Tag(*p) == TagText && size_t(end - p) == 1 + 4 + letters * 2 && ReadRaw<quint32>(q) == quint32(letters)
           && std::memcmp(q, utf16, letters * 2) == 0;
}

}
