/*
 * Converts script values between types and carries out the script's operators. The to... members
 * of Value fall back to 0, false or an empty text where the as... functions raise a fault.
 * binary() is the way in for two operands: it sends comparisons to comparison(), lets Null pass
 * through the other operators, joins texts, and hands the rest to arithmetic() or logical(), which
 * use numeric() to get numbers. Faults are thrown by fail(). Text work draws on a step counter
 * that a TextBudget installs for the current thread.
 */
#include "platform/script/ScriptOperations.h"

#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace script {

namespace {

const char* kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Empty: return "Empty";
    case ValueKind::Null: return "Null";
    case ValueKind::Integer: return "Integer";
    case ValueKind::Double: return "Double";
    case ValueKind::Boolean: return "Boolean";
    case ValueKind::String: return "String";
    }
    return "";
}

[[noreturn]] void cannotConvert(ValueKind from, const char* to)
{
    detail::fail(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                     .arg(QLatin1String(kindName(from)), QLatin1String(to)));
}

// Converting a double outside the integer range is undefined in C++, so this test comes first. The
// upper bound is excluded because 2^63 is one above the largest integer, which a double cannot
// hold exactly. NaN fails both comparisons.
bool roundsInRange(double d)
{
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

}

// The lenient counterpart of asInteger: an unreadable text, Null or a double out of range gives 0.
// True is -1, with all bits set.
qint64 Value::toInteger() const
{
    switch (kind_) {
    case ValueKind::Integer: return i_;
    case ValueKind::Double: {
        const double r = std::nearbyint(d_);
        return roundsInRange(r) ? qint64(r) : 0;
    }
    case ValueKind::Boolean: return b_ ? -1 : 0;
    case ValueKind::String: {
        Value n;
        // parseNumber yields only an Integer or a Double, so this call goes one level deep.
        return detail::parseNumber(s_, n) ? n.toInteger() : 0;
    }
    default: return 0;
    }
}

double Value::toDouble() const
{
    switch (kind_) {
    case ValueKind::Integer: return double(i_);
    case ValueKind::Double: return d_;
    case ValueKind::Boolean: return b_ ? -1 : 0;
    case ValueKind::String: {
        Value n;
        return detail::parseNumber(s_, n) ? n.toDouble() : 0;
    }
    default: return 0;
    }
}

// Besides the word "true" in any case, a text counts as true only if it reads as a number other
// than 0.
bool Value::toBoolean() const
{
    switch (kind_) {
    case ValueKind::Integer: return i_ != 0;
    case ValueKind::Double: return d_ != 0;
    case ValueKind::Boolean: return b_;
    case ValueKind::String: {
        if (s_.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        Value n;
        return detail::parseNumber(s_, n) && n.toDouble() != 0;
    }
    default: return false;
    }
}

// Null and Empty both give an empty text, so the result cannot tell them apart; asString refuses
// Null.
QString Value::toString() const
{
    switch (kind_) {
    case ValueKind::Integer: return QString::number(i_);
    case ValueKind::Double: return numfmt::FormatGeneral(d_);
    case ValueKind::Boolean: return b_ ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::String: return s_;
    default: return QString();
    }
}

namespace detail {

// Throws with the message alone; no source position is known at this level.
void fail(const QString& message)
{
    throw Fault{message};
}

namespace {
// Points to a counter owned elsewhere, one pointer for each thread. While it is null, chargeText
// charges nothing.
thread_local quint64* budget = nullptr;
thread_local quint64 budgetMax = 0;
}

// Remembers the counter in force before and puts it back on destruction, so budgets can nest. They
// must end in the reverse order of their start, and the counter must outlive the object.
TextBudget::TextBudget(quint64* stepsLeft, quint64 maxSteps) : previous_(budget), previousMax_(budgetMax)
{
    budget = stepsLeft;
    budgetMax = maxSteps;
}

TextBudget::~TextBudget()
{
    budget = previous_;
    budgetMax = previousMax_;
}

// Makes long texts cost steps, so that a few operations on huge strings cannot escape the step
// limit. The division rounds down, so texts shorter than CharactersPerStep are free.
void chargeText(qsizetype characters)
{
    const quint64 cost = quint64(characters / CharactersPerStep);
    if (!budget || cost == 0)
        return;
    // The counter is unsigned, and subtracting more than it holds would wrap to a huge allowance.
    // It is left at 1 instead, and a cost equal to the remainder already stops the script.
    if (*budget <= cost) {
        *budget = 1;
        fail(QStringLiteral("Script stopped: more than %1 steps").arg(budgetMax));
    }
    *budget -= cost;
}

// A text of exactly the greatest length is still allowed.
void checkLength(qsizetype length)
{
    if (length > MaxStringLength)
        fail(QStringLiteral("String too long (more than %1 characters)").arg(MaxStringLength));
}

// The whole text must match, so trailing blanks are refused. out is written only on success.
bool parseInteger(const QString& text, qint64& out)
{
    // Leading blanks, a sign, then decimal digits or "$" and hexadecimal digits.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].unicode() <= ' ')
        ++i;
    bool negative = false;
    // Steps past either sign, but only "-" sets the flag. The sign stands before the "$", so
    // "-$10" is -16.
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    const bool hex = i < n && text[i] == u'$';
    if (hex)
        ++i;
    // Nothing is left after the blanks, the sign or the "$", so there is no number; an empty text
    // ends here too.
    if (i == n)
        return false;
    quint64 value = 0;
    // The negative side reaches one further: 9223372036854775808 is accepted only behind a minus.
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        const unsigned base = hex ? 16 : 10;
        // Tests before multiplying, so value never passes the limit. After 922337203685477580 the
        // digit 7 still fits, since (limit - 7) / 10 is that same number; with 8 the quotient is
        // one lower and the text is refused.
        if (value > (limit - digit) / base)
            return false;
        value = value * base + digit;
    }
    // Negates while still unsigned, so that 2^63 turns into the smallest integer without signed
    // overflow.
    out = negative ? qint64(0 - value) : qint64(value);
    return true;
}

// Tries an integer first, so that whole numbers beyond 2^53 keep all their digits; a double would
// lose some. out is untouched when the text is neither.
bool parseNumber(const QString& text, Value& out)
{
    chargeText(text.size());
    qint64 i;
    if (parseInteger(text, i)) {
        out = Value(i);
        return true;
    }
    double d;
    if (numfmt::ParseDouble(text, d)) {
        out = Value(d);
        return true;
    }
    return false;
}

// Halves go to the even neighbour under the default rounding mode. NaN and infinities fault as
// well, because the range test refuses them.
qint64 roundToInteger(double d)
{
    const double r = std::nearbyint(d);
    if (!roundsInRange(r))
        fail(QStringLiteral("Invalid floating point operation: %1 is outside the integer range").arg(numfmt::FormatGeneral(d)));
    return qint64(r);
}

qint64 truncToInteger(double d)
{
    const double r = std::trunc(d);
    if (!roundsInRange(r))
        fail(QStringLiteral("Invalid floating point operation: %1 is outside the integer range").arg(numfmt::FormatGeneral(d)));
    return qint64(r);
}

// Strict conversion: Null and texts that are no number raise a fault, while Empty counts as 0. A
// text with a fraction is read first and then rounded, so '2.6' gives 3.
qint64 asInteger(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Integer: return v.integer();
    case ValueKind::Double: return roundToInteger(v.real());
    case ValueKind::Boolean: return v.boolean() ? -1 : 0;
    case ValueKind::Empty: return 0;
    case ValueKind::String: {
        Value n;
        if (!parseNumber(v.string(), n))
            cannotConvert(ValueKind::String, "Integer");
        return asInteger(n);
    }
    default: cannotConvert(v.kind(), "Integer");
    }
}

double asDouble(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Integer: return double(v.integer());
    case ValueKind::Double: return v.real();
    case ValueKind::Boolean: return v.boolean() ? -1 : 0;
    case ValueKind::Empty: return 0;
    case ValueKind::String: {
        Value n;
        if (!parseNumber(v.string(), n))
            cannotConvert(ValueKind::String, "Double");
        return n.toDouble();
    }
    default: cannotConvert(v.kind(), "Double");
    }
}

// Accepts both words in any case; other texts must be numbers, where the lenient toBoolean would
// just answer false.
bool asBoolean(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Boolean: return v.boolean();
    case ValueKind::Integer: return v.integer() != 0;
    case ValueKind::Double: return v.real() != 0;
    case ValueKind::Empty: return false;
    case ValueKind::String: {
        if (v.string().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.string().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        Value n;
        if (!parseNumber(v.string(), n))
            cannotConvert(ValueKind::String, "Boolean");
        return n.toDouble() != 0;
    }
    default: cannotConvert(v.kind(), "Boolean");
    }
}

QString asString(const Value& v)
{
    if (v.isNull())
        cannotConvert(ValueKind::Null, "String");
    return v.toString();
}

// Brings a value to a declared type. A Variant takes anything, Null included; for the other types
// Null ends in a conversion fault.
Value coerce(const Value& v, TypeTag type)
{
    switch (type) {
    case TypeTag::Variant: return v;
    case TypeTag::Integer: return v.kind() == ValueKind::Integer ? v : Value(asInteger(v));
    case TypeTag::Double: return v.kind() == ValueKind::Double ? v : Value(asDouble(v));
    case TypeTag::String: return v.kind() == ValueKind::String ? v : Value(asString(v));
    case TypeTag::Boolean: return v.kind() == ValueKind::Boolean ? v : Value(asBoolean(v));
    }
    return v;
}

// A Variant starts as Empty, which is not the same as Null.
Value defaultValue(TypeTag type)
{
    switch (type) {
    case TypeTag::Integer: return Value(qint64(0));
    case TypeTag::Double: return Value(0.0);
    case TypeTag::String: return Value(QString());
    case TypeTag::Boolean: return Value(false);
    default: return Value();
    }
}

namespace {

// Operands of an arithmetic operator brought to numbers: Empty is 0, True -1, texts are read.
Value numeric(const Value& v)
{
    // The result is always an Integer or a Double, and callers rely on that when they read it
    // without a further check. Null is a fault here, so operators must deal with it before.
    switch (v.kind()) {
    case ValueKind::Integer:
    case ValueKind::Double: return v;
    case ValueKind::Boolean: return Value(qint64(v.boolean() ? -1 : 0));
    case ValueKind::Empty: return Value(qint64(0));
    case ValueKind::String: {
        Value n;
        if (!parseNumber(v.string(), n))
            cannotConvert(ValueKind::String, "Double");
        return n;
    }
    default: cannotConvert(v.kind(), "Double");
    }
}

// Signed overflow is undefined in C++; going through unsigned makes it wrap, so the largest
// integer plus 1 is the smallest.
qint64 wrapAdd(qint64 a, qint64 b) { return qint64(quint64(a) + quint64(b)); }
qint64 wrapSub(qint64 a, qint64 b) { return qint64(quint64(a) - quint64(b)); }
qint64 wrapMul(qint64 a, qint64 b) { return qint64(quint64(a) * quint64(b)); }

Value arithmetic(BinOp op, const Value& x, const Value& y)
{
    const Value a = numeric(x);
    const Value b = numeric(y);
    // This division always works on doubles, even for two integers: 6 / 4 is 1.5. A divisor of 0
    // raises no fault here, unlike below.
    if (op == BinOp::Div)
        return Value(a.toDouble() / b.toDouble());
    if (op == BinOp::IntDiv || op == BinOp::Mod) {
        // Both operands are rounded before dividing: 7.5 div 2 is 8 div 2, hence 4. The divisor is
        // tested after rounding, so 0.3 counts as zero.
        const qint64 i = asInteger(a);
        const qint64 j = asInteger(b);
        if (j == 0)
            fail(QStringLiteral("Division by zero"));
        if (j == -1) // also keeps the smallest integer divided by -1 defined
            return Value(op == BinOp::IntDiv ? wrapSub(0, i) : qint64(0));
        // Rounds towards zero, and the remainder takes the sign of the left operand: -7 div 2 is
        // -3 and -7 mod 2 is -1.
        return Value(op == BinOp::IntDiv ? i / j : i % j);
    }
    // Two integers stay integers and wrap on overflow; a single double operand moves the whole
    // operation to doubles.
    if (a.kind() == ValueKind::Integer && b.kind() == ValueKind::Integer) {
        switch (op) {
        case BinOp::Add: return Value(wrapAdd(a.integer(), b.integer()));
        case BinOp::Sub: return Value(wrapSub(a.integer(), b.integer()));
        default: return Value(wrapMul(a.integer(), b.integer()));
        }
    }
    const double p = a.toDouble(), q = b.toDouble();
    switch (op) {
    case BinOp::Add: return Value(p + q);
    case BinOp::Sub: return Value(p - q);
    default: return Value(p * q);
    }
}

Value logical(BinOp op, const Value& a, const Value& b)
{
    if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean) {
        switch (op) {
        case BinOp::And: return Value(a.boolean() && b.boolean());
        case BinOp::Or: return Value(a.boolean() || b.boolean());
        default: return Value(a.boolean() != b.boolean());
        }
    }
    // Anything but two Booleans works bit by bit on integers. True is -1, all bits set, so True
    // and 6 gives 6.
    const qint64 i = asInteger(numeric(a));
    const qint64 j = asInteger(numeric(b));
    switch (op) {
    case BinOp::And: return Value(i & j);
    case BinOp::Or: return Value(i | j);
    case BinOp::Xor: return Value(i ^ j);
    // Only the low six bits of the count are used, because shifting by 64 or more is undefined: 1
    // shl 65 equals 1 shl 1, which is 2. The right shift below is unsigned too and fills with
    // zeros, so -1 shr 1 is the largest integer.
    case BinOp::Shl: return Value(qint64(quint64(i) << (j & 63)));
    default: return Value(qint64(quint64(i) >> (j & 63)));
    }
}

// -1, 0, 1; 2 when unordered (NaN).
int compareValues(const Value& a, const Value& b)
{
    const ValueKind ka = a.kind(), kb = b.kind();
    if (ka == ValueKind::String && kb == ValueKind::String) {
        // The comparison reads no further than the shorter text, so only that length is charged.
        chargeText(std::min(a.string().size(), b.string().size()));
        const int c = QString::compare(a.string(), b.string(), Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Against a text, Empty counts as an empty text; against other values it counts as 0. Both
    // sides are texts in the inner call, so it goes one level deep.
    if ((ka == ValueKind::String && kb == ValueKind::Empty) || (ka == ValueKind::Empty && kb == ValueKind::String))
        return compareValues(ka == ValueKind::Empty ? Value(QString()) : a, kb == ValueKind::Empty ? Value(QString()) : b);
    // Compared directly so that False sorts before True; as numbers True would be -1 and come
    // first.
    if (ka == ValueKind::Boolean && kb == ValueKind::Boolean)
        return int(a.boolean()) - int(b.boolean());
    // A text beside a number is read as a number, so '10' is greater than 9, while as two texts
    // '10' sorts before '9'. A text that is no number faults here.
    const Value x = numeric(a), y = numeric(b);
    if (x.kind() == ValueKind::Integer && y.kind() == ValueKind::Integer)
        return x.integer() < y.integer() ? -1 : x.integer() > y.integer() ? 1 : 0;
    const double p = x.toDouble(), q = y.toDouble();
    if (p < q) return -1;
    if (p > q) return 1;
    if (p == q) return 0;
    return 2;
}

Value comparison(BinOp op, const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) {
        // Null equals only Null and is neither smaller nor greater than anything.
        const bool both = a.isNull() && b.isNull();
        switch (op) {
        case BinOp::Eq: return Value(both);
        case BinOp::Ne: return Value(!both);
        case BinOp::Le:
        case BinOp::Ge: return Value(both);
        default: return Value(false);
        }
    }
    // An unordered result of 2 matches none of the tests below except Ne, so NaN differs from
    // everything, itself included.
    const int c = compareValues(a, b);
    switch (op) {
    case BinOp::Eq: return Value(c == 0);
    case BinOp::Ne: return Value(c != 0);
    case BinOp::Lt: return Value(c == -1);
    case BinOp::Le: return Value(c == -1 || c == 0);
    case BinOp::Gt: return Value(c == 1);
    default: return Value(c == 1 || c == 0);
    }
}

}

Value binary(BinOp op, const Value& a, const Value& b)
{
    // Comparisons go first because they give a Boolean for Null as well; with the remaining
    // operators a Null operand makes the result Null.
    switch (op) {
    case BinOp::Eq:
    case BinOp::Ne:
    case BinOp::Lt:
    case BinOp::Le:
    case BinOp::Gt:
    case BinOp::Ge: return comparison(op, a, b);
    default: break;
    }
    if (a.isNull() || b.isNull())
        return Value::null();
    switch (op) {
    case BinOp::Add:
        // Joins only if both sides are texts or Empty and at least one is a text. So '2' + '3' is
        // '23', '2' + 3 is added as numbers to 5, and Empty + Empty is 0.
        if ((a.kind() == ValueKind::String || a.isEmpty()) && (b.kind() == ValueKind::String || b.isEmpty())
            && !(a.isEmpty() && b.isEmpty())) {
            const QString& x = a.isEmpty() ? QString() : a.string();
            const QString& y = b.isEmpty() ? QString() : b.string();
            // Both checks come before the join, so an overlong text is never built.
            checkLength(x.size() + y.size());
            chargeText(x.size() + y.size());
            return Value(x + y);
        }
        return arithmetic(op, a, b);
    case BinOp::Sub:
    case BinOp::Mul:
    case BinOp::Div:
    case BinOp::IntDiv:
    case BinOp::Mod: return arithmetic(op, a, b);
    default: return logical(op, a, b);
    }
}

// Follows the rules of the = operator: Null equals Null, but a text that is no number compared
// with a number raises a fault.
bool equals(const Value& a, const Value& b)
{
    return comparison(BinOp::Eq, a, b).boolean();
}

// Null stays Null. True gives 1, being -1 as a number, and the smallest integer wraps back to
// itself.
Value negate(const Value& a)
{
    if (a.isNull())
        return a;
    const Value n = numeric(a);
    if (n.kind() == ValueKind::Integer)
        return Value(wrapSub(0, n.integer()));
    return Value(-n.real());
}

Value logicalNot(const Value& a)
{
    if (a.isNull())
        return a;
    if (a.kind() == ValueKind::Boolean)
        return Value(!a.boolean());
    // Flips all bits of the rounded integer: not 5 is -6. Only a Boolean operand gives a Boolean.
    return Value(~asInteger(numeric(a)));
}

}
}
