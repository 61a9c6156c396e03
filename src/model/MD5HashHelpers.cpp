#include "model/MD5HashHelpers.h"

#include "model/BOAttributes.h"
#include "platform/core/NumberFormat.h"

#include <QCryptographicHash>
#include <charconv>
#include <mutex>
#include <string>
#include <unordered_map>

namespace MD5HashHelpers {
namespace {

constexpr qint64 kCurrencyScale = 10000;

// Fixed notation with up to four decimals, trailing zeros and a bare "." dropped.
QString CurrencyToString(rtti::Currency amount)
{
    const bool negative = amount.scaled < 0;
    // The magnitude as unsigned, so that the smallest amount does not overflow on negation.
    const quint64 magnitude = negative ? quint64(0) - quint64(amount.scaled) : quint64(amount.scaled);
    QString text = QString::number(magnitude / kCurrencyScale);
    if (const quint64 fraction = magnitude % kCurrencyScale) {
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return negative ? u'-' + text : text;
}

// One byte per UTF-16 code unit; everything beyond ASCII becomes "?", so stored hashes stay
// reproducible whatever the platform's code page.
void AppendHashBytes(std::string& buffer, QStringView text)
{
    const size_t start = buffer.size();
    buffer.resize(start + size_t(text.size()));
    char* out = buffer.data() + start;
    for (const QChar unit : text)
        *out++ = unit.unicode() <= 0x7F ? char(unit.unicode()) : '?';
}

// The bytes of HashValueToString's text of the value. Texts and numbers, nearly every hashed
// value, go in without a text of their own: every item is hashed at every start.
void AppendHashValue(std::string& buffer, const rtti::MemberInfo& property, const rtti::Value& value)
{
    if (rtti::IsNull(value))
        return;
    switch (property.kind) {
    case rtti::Kind::Text:
        AppendHashBytes(buffer, std::get<QString>(value));
        return;
    case rtti::Kind::Double:
        numfmt::AppendGeneral(buffer, std::get<double>(value));  // ASCII only
        return;
    case rtti::Kind::Integer:
    case rtti::Kind::Enumeration: {
        char digits[16];
        buffer.append(digits, std::to_chars(digits, digits + sizeof digits, std::get<qint32>(value)).ptr);
        return;
    }
    default:
        AppendHashBytes(buffer, HashValueToString(property, value));
    }
}

}

std::vector<const rtti::MemberInfo*> HashedProperties(const rtti::ClassInfo& type)
{
    std::vector<const rtti::MemberInfo*> result;
    for (const rtti::MemberInfo* member : type.AllMembers())
        if (member->HasProperty() && member->IsWritable() && IsHashableType(*member)
            && !member->FindAttribute<ExcludeFromHashAttribute>())
            result.push_back(member);
    return result;
}

namespace {

// The hashed properties of a class, gathered once: every item is hashed at every start.
const std::vector<const rtti::MemberInfo*>& HashedPropertiesOnce(const rtti::ClassInfo& type)
{
    static std::mutex mutex;
    static std::unordered_map<const rtti::ClassInfo*, std::vector<const rtti::MemberInfo*>> byClass;
    std::lock_guard lock(mutex);
    auto found = byClass.find(&type);
    if (found == byClass.end())
        found = byClass.emplace(&type, HashedProperties(type)).first;
    return found->second;  // a node's element stays where it is while others are added
}

}

QString CalculateItemHash(const rtti::Object& entity)
{
    std::string buffer;
    buffer.reserve(1024);
    for (const rtti::MemberInfo* property : HashedPropertiesOnce(entity.GetClassInfo()))
        AppendHashValue(buffer, *property, property->read(entity));
    const QByteArrayView bytes(buffer.data(), qsizetype(buffer.size()));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

bool IsHashableType(const rtti::MemberInfo& property)
{
    switch (property.kind) {
    case rtti::Kind::Text:
    case rtti::Kind::Integer:
    case rtti::Kind::Double:
    case rtti::Kind::Currency:
    case rtti::Kind::Boolean:
        return true;
    case rtti::Kind::Int64:
    case rtti::Kind::Enumeration:
    case rtti::Kind::DateTime:
        return !property.nullable;
    case rtti::Kind::Guid:
    case rtti::Kind::Reference:
    case rtti::Kind::List:
        return false;
    }
    return false;
}

QString HashValueToString(const rtti::MemberInfo& property, const rtti::Value& value)
{
    if (rtti::IsNull(value))
        return QString();
    switch (property.kind) {
    case rtti::Kind::Text:
        return std::get<QString>(value);
    case rtti::Kind::Integer:
    case rtti::Kind::Enumeration:
        return QString::number(std::get<qint32>(value));
    case rtti::Kind::Int64:
        return QString::number(std::get<qint64>(value));
    case rtti::Kind::Double:
        return numfmt::FormatGeneral(std::get<double>(value));
    case rtti::Kind::Currency:
        return CurrencyToString(std::get<rtti::Currency>(value));
    case rtti::Kind::Boolean:
        // A nullable Boolean keeps the ordinal of its true value, -1.
        if (!std::get<bool>(value))
            return QStringLiteral("0");
        return property.nullable ? QStringLiteral("-1") : QStringLiteral("1");
    case rtti::Kind::DateTime:
        return std::get<TDateTime>(value).ToIsoText();
    case rtti::Kind::Guid:
    case rtti::Kind::Reference:
    case rtti::Kind::List:
        break;
    }
    return QString();
}

}
