/*
 * Converts one JSON value into the value a member of a given kind can hold. ToValue is the entry:
 * it settles null for nullable members, then picks a converter by member.kind. Strings go through
 * strict parsing and end in FailConversion when they do not parse, while a JSON type that does not
 * fit gives either the kind's zero value or EIncompatibleJsonValueType, depending on the
 * converter. The functions keep no state between calls.
 */
#include "orm/EntityJsonValues.h"

#include "orm/EntityJsonErrors.h"
#include "orm/EntityJsonFormat.h"
#include "platform/core/Base64.h"
#include "platform/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

using rtti::Kind;
using rtti::MemberInfo;

namespace entityjson {

void FailConversion(const QString& text, const char* what)
{
    // An error text quotes only the start of a long value.
    constexpr qsizetype kQuoted = 100;
    // A text of exactly 100 characters is quoted whole; one of 101 becomes its first 100 followed
    // by "...".
    const QString quoted = text.size() > kQuoted ? text.left(kQuoted) + QStringLiteral("...") : text;
    // Both arguments go into one arg call, so a "%2" inside the quoted text is not taken for a
    // placeholder.
    throw EJsonConvertError(QStringLiteral("'%1' is not a valid %2").arg(quoted, QLatin1String(what)));
}

QString ToQString(const Json& value)
{
    // get_ref throws when the value is not a string, so callers test is_string first.
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > kMaxTextBytes)
        throw EJsonReadError(QStringLiteral("A text of the document is longer than %1 bytes").arg(kMaxTextBytes));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString TextOf(const Json& value)
{
    if (value.is_string())
        return ToQString(value);
    if (value.is_array())
        return QStringLiteral("[...]");
    if (value.is_object())
        return QStringLiteral("{...}");
    return QString::fromStdString(value.dump());
}

// A JSON number counts as an integer when its text reads as a 64-bit integer.
bool IsInteger(const Json& value)
{
    // The parser keeps non-negative integers as unsigned, so those above 9223372036854775807 must
    // be ruled out here; callers rely on this to call get<qint64> without wrapping.
    return value.is_number_integer()
        && (!value.is_number_unsigned() || value.get<quint64>() <= quint64(std::numeric_limits<qint64>::max()));
}

namespace {

QString MemberName(const MemberInfo& member)
{
    return member.HasProperty() ? member.propertyName : member.fieldName;
}


// Parses the whole string or fails: from_chars takes no leading blank or plus sign and reports
// overflow of Int, and the end pointer check refuses leftovers. "-12" gives -12, while "", "12a"
// and "3000000000" as qint32 fail.
template <class Int>
Int IntegerFromText(const Json& value, const char* what)
{
    const auto& text = value.get_ref<const std::string&>();
    Int result{};
    const auto res = std::from_chars(text.data(), text.data() + text.size(), result);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        FailConversion(ToQString(value), what);
    return result;
}

// Fractions, booleans, null and structures give 0, but an integer outside 32 bits is an error,
// since narrowing it would store a different number.
qint32 ToInteger(const Json& value)
{
    if (value.is_string())
        return IntegerFromText<qint32>(value, "integer");
    if (!IsInteger(value))
        return 0;
    const qint64 number = value.get<qint64>();
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        FailConversion(QString::number(number), "integer");
    return qint32(number);
}

qint64 ToInt64(const Json& value)
{
    if (value.is_string())
        return IntegerFromText<qint64>(value, "integer");
    return IsInteger(value) ? value.get<qint64>() : 0;
}

// Strings must parse as a number; any other JSON type that is not a number gives 0.
double ToDouble(const Json& value)
{
    if (value.is_string()) {
        double number = 0;
        if (!numfmt::ParseDouble(ToQString(value), number))
            FailConversion(ToQString(value), "floating point value");
        return number;
    }
    return value.is_number() ? value.get<double>() : 0.0;
}

rtti::Currency ToCurrency(const Json& value)
{
    // Currency is held as a whole number of ten-thousandths: 12.34567 scales to 123456.7 and is
    // stored as 123457, that is 12.3457.
    const double scaled = std::round(ToDouble(value) * 10000.0);
    // The test must precede the cast, because converting a double outside the qint64 range (about
    // 9.22e18), an infinity or a NaN is undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        FailConversion(TextOf(value), "currency value");
    return rtti::Currency{qint64(scaled)};
}

QString ToText(const MemberInfo& member, const Json& value)
{
    if (value.is_string()) {
        if (!entityjson::IsBase64Carried(member))
            return ToQString(value);
        const auto& text = value.get_ref<const std::string&>();
        // The word "null" is itself four valid Base64 characters, so it has to be recognised
        // before decoding or it would turn into three stray bytes.
        return text == "null" ? QString() : QString::fromUtf8(Base64ToBytes(std::string_view(text)));
    }
    // Integers are tried before the general number case so that large ones keep all their digits
    // instead of passing through a double.
    if (IsInteger(value))
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return numfmt::FormatGeneral(value.get<double>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_null())
        return QString();
    // A structure has no text form: taking it as the empty text would overwrite the stored one.
    throw EIncompatibleJsonValueType(MemberName(member) + QStringLiteral(": (string): Not a JSON string, number, boolean or null"));
}

qint32 ToOrdinal(const MemberInfo& member, const Json& value)
{
    // A name or ordinal the enumeration does not know gives its first value, like any other mismatch.
    int ordinal = -1;
    // With three names, 2 stays 2, while 3 fails the size test, leaves ordinal at -1 and ends as
    // 0.
    if (value.is_string())
        ordinal = member.enumeration->OrdinalOf(ToQString(value));
    else if (IsInteger(value) && value.get<qint64>() < member.enumeration->names.size())
        ordinal = int(value.get<qint64>());
    return ordinal < 0 ? 0 : ordinal;
}

// Unlike the number converters this one has no fallback: null, 0 and "true" all raise the error,
// which names the member.
bool ToBoolean(const MemberInfo& member, const Json& value)
{
    if (!value.is_boolean())
        throw EIncompatibleJsonValueType(MemberName(member) + QStringLiteral(": (Boolean): Not a JSON boolean"));
    return value.get<bool>();
}

TDateTime ToDateTime(const Json& value)
{
    // Null gives the default TDateTime, whose day count is 0; a nullable member never gets here
    // with null, as ToValue has already returned.
    if (value.is_null())
        return TDateTime{};
    if (!value.is_string())
        throw EIncompatibleJsonValueType(QStringLiteral("(TDateTime): Not a JSON String"));
    TDateTime result;
    if (!entityjson::ParseDateTimeText(value.get_ref<const std::string&>(), result))
        FailConversion(ToQString(value), "date and time");
    return result;
}

QUuid ToGuid(const Json& value)
{
    // QUuid::fromString answers with the null GUID both for bad text and for the genuine all-zero
    // GUID, so the text is compared with this one to tell them apart.
    static const QString zero = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    if (value.is_null())
        return QUuid();
    if (!value.is_string())
        throw EIncompatibleJsonValueType(QStringLiteral("(TGUID): Not a JSON String or NULL"));
    QString text = ToQString(value);
    // Braces are added before parsing so that an unbraced all-zero GUID also matches the constant
    // above.
    if (!text.startsWith(u'{'))
        text = u'{' + text + u'}';
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != zero)
        FailConversion(ToQString(value), "GUID");
    return id;
}

}

rtti::Value ToValue(const MemberInfo& member, const Json& value)
{
    // This must come before the switch: the converters would turn null into 0 or an empty text, or
    // throw for a Boolean, and the member would lose its empty state.
    if (member.nullable && value.is_null())
        return {};
    switch (member.kind) {
    case Kind::Text: return ToText(member, value);
    case Kind::Integer: return ToInteger(value);
    case Kind::Int64: return ToInt64(value);
    case Kind::Double: return ToDouble(value);
    case Kind::Currency: return ToCurrency(value);
    case Kind::Boolean: return ToBoolean(member, value);
    case Kind::Enumeration: return ToOrdinal(member, value);
    case Kind::DateTime: return ToDateTime(value);
    case Kind::Guid: return ToGuid(value);
    case Kind::Reference:
    case Kind::List: break;  // associations are read by the walk
    }
    // Associations end here with an empty value.
    return {};
}

}
