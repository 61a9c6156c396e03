/*
 * Implements the routines that scripts call by name, and the text building of Format. A routine
 * gets a pointer to its arguments and their count, converts them with the shared conversions and
 * returns a new Value; a table ties it to its lower-case name and the argument counts it takes.
 * Routines look at the count only for optional arguments, so a caller must keep to the table's
 * limits or they read past the end. Bad input leaves through fail(), which throws. Work on text is
 * charged to the step budget, and results that can grow are held to the length limit.
 */
#include "platform/script/ScriptLibrary.h"

#include "platform/core/NumberFormat.h"

#include <QHash>
#include <charconv>
#include <cmath>

namespace script::detail {

namespace {

// Bit flags that scripts see as rfReplaceAll and rfIgnoreCase; added together they give 3, which
// asks for both.
constexpr qint64 ReplaceAll = 1;
constexpr qint64 IgnoreCase = 2;

// Text of an argument. Empty gives an empty text but Null is a fault, so routines that read their
// text through here refuse Null.
QString str(const Value& v) { return v.kind() == ValueKind::String ? v.string() : asString(v); }

bool isBlank(QChar c) { return c.unicode() <= ' '; }

// Upper and lower case of ASCII letters only, as the language's UpperCase and LowerCase do.
QString asciiCase(QString s, bool upper)
{
    // Charged before the work starts, so a run without enough steps left stops first. The text is
    // a copy, so the caller's string stays as it was.
    chargeText(s.size());
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (upper && u >= 'a' && u <= 'z')
            c = QChar(char16_t(u - 32));
        else if (!upper && u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + 32));
    }
    return s;
}

// Counts UTF-16 units. Other values are measured by their text, so Length(1234) is 4.
Value fLength(const Value* a, int)
{
    return Value(qint64(a[0].kind() == ValueKind::String ? a[0].string().size() : asString(a[0]).size()));
}

// Positions count from 1. Without a third argument the count is the whole length, which the cut
// below brings down to what is left.
Value fCopy(const Value* a, int n)
{
    const QString s = str(a[0]);
    qint64 index = asInteger(a[1]);
    qint64 count = n > 2 ? asInteger(a[2]) : qint64(s.size());
    // An index below 1 is moved to 1 without shortening the count: Copy('abcdef', -2, 3) gives
    // 'abc'.
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0)
        return Value(QString());
    // Compares the count with the characters that remain instead of adding it to the index, a sum
    // that could overflow for a huge count. The test above guarantees that at least one character
    // remains.
    count = std::min<qint64>(count, s.size() - index + 1);
    chargeText(qsizetype(count));
    return Value(s.mid(qsizetype(index - 1), qsizetype(count)));
}

// The text sought comes first. The result counts from 1, and the -1 of indexOf for no match
// becomes 0. An empty text is answered separately, since indexOf would find it at the start and
// give 1.
Value fPos(const Value* a, int)
{
    const QString sub = str(a[0]);
    if (sub.isEmpty())
        return Value(qint64(0));
    const QString s = str(a[1]);
    chargeText(s.size() + sub.size());
    return Value(qint64(s.indexOf(sub, 0, Qt::CaseSensitive) + 1));
}

Value fUpperCase(const Value* a, int) { return Value(asciiCase(str(a[0]), true)); }
Value fLowerCase(const Value* a, int) { return Value(asciiCase(str(a[0]), false)); }

// Moves two bounds towards each other and cuts once. On a text of blanks only, the bounds meet and
// the result is empty.
Value trimmed(const Value& v, bool left, bool right)
{
    const QString s = str(v);
    chargeText(s.size());
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && isBlank(s[b]))
            ++b;
    if (right)
        while (e > b && isBlank(s[e - 1]))
            --e;
    return Value(s.mid(b, e - b));
}
Value fTrim(const Value* a, int) { return trimmed(a[0], true, true); }
Value fTrimLeft(const Value* a, int) { return trimmed(a[0], true, false); }
Value fTrimRight(const Value* a, int) { return trimmed(a[0], false, true); }

Value fStringReplace(const Value* a, int)
{
    const QString s = str(a[0]);
    const QString from = str(a[1]);
    const QString to = str(a[2]);
    const qint64 flags = asInteger(a[3]);
    // An empty search text would match without moving the position on, and the loop would not end.
    if (from.isEmpty())
        return Value(s);
    chargeText(s.size());
    const Qt::CaseSensitivity cs = (flags & IgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype at = 0;
    for (;;) {
        // The search goes on in the source behind the last match, so inserted text is never
        // searched: replacing all 'aa' by 'b' in 'aaa' gives 'ba'.
        const qsizetype hit = s.indexOf(from, at, cs);
        if (hit < 0)
            break;
        out += QStringView(s).mid(at, hit - at);
        out += to;
        // Checked at each match, so a long replacement is stopped while the result grows and not
        // after it is complete.
        checkLength(out.size());
        at = hit + from.size();
        if (!(flags & ReplaceAll))
            break;
    }
    out += QStringView(s).mid(at);
    checkLength(out.size());
    chargeText(out.size());
    return Value(out);
}

Value fIntToStr(const Value* a, int) { return Value(QString::number(asInteger(a[0]))); }

// Takes whole numbers only, decimal or with "$". So '2.6' fails here, although asInteger would
// read the same text and round it to 3.
Value fStrToInt(const Value* a, int)
{
    const QString s = str(a[0]);
    qint64 v;
    if (!parseInteger(s, v))
        fail(QStringLiteral("\"%1\" is an invalid integer").arg(s));
    return Value(v);
}

// The default is converted only when the text is no integer, so an unusable default shows up only
// then. A Null first argument still faults in str() and does not yield the default.
Value fStrToIntDef(const Value* a, int)
{
    qint64 v;
    return parseInteger(str(a[0]), v) ? Value(v) : Value(asInteger(a[1]));
}

Value fFloatToStr(const Value* a, int) { return Value(numfmt::FormatGeneral(asDouble(a[0]))); }

Value fStrToFloat(const Value* a, int)
{
    const QString s = str(a[0]);
    double v;
    if (!numfmt::ParseDouble(s, v))
        fail(QStringLiteral("\"%1\" is an invalid float").arg(s));
    return Value(v);
}

Value fStrToFloatDef(const Value* a, int)
{
    double v;
    return numfmt::ParseDouble(str(a[0]), v) ? Value(v) : Value(asDouble(a[1]));
}

// Gives the words only when a second argument is present and true; otherwise True is "-1",
// matching its numeric value elsewhere.
Value fBoolToStr(const Value* a, int n)
{
    const bool b = asBoolean(a[0]);
    if (n > 1 && asBoolean(a[1]))
        return Value(b ? QStringLiteral("True") : QStringLiteral("False"));
    return Value(b ? QStringLiteral("-1") : QStringLiteral("0"));
}

// Uses toString() and not str(), so Null gives an empty text instead of a fault.
Value fVarToStr(const Value* a, int) { return Value(a[0].toString()); }
Value fVarIsNull(const Value* a, int) { return Value(a[0].isNull()); }
Value fVarIsEmpty(const Value* a, int) { return Value(a[0].isEmpty()); }

// Keeps integers as integers, so that Abs, Sqr, Min and Max work on them without loss. Booleans
// and Empty become doubles. A text that is no number falls through to asDouble, which raises the
// conversion fault.
Value number(const Value& v)
{
    if (v.isNumber())
        return v;
    Value n;
    if (v.kind() == ValueKind::String && parseNumber(v.string(), n))
        return n;
    return Value(asDouble(v));
}

Value fAbs(const Value* a, int)
{
    const Value v = number(a[0]);
    // Negates in unsigned arithmetic because the smallest integer has no positive counterpart; it
    // comes back unchanged.
    if (v.kind() == ValueKind::Integer)
        return Value(v.integer() < 0 ? qint64(0 - quint64(v.integer())) : v.integer());
    return Value(std::fabs(v.real()));
}

// Round goes to the nearest integer with halves to the even one under the default rounding mode:
// 2.5 gives 2 and 3.5 gives 4. Trunc cuts towards zero, so -2.7 gives -2. Both fault outside the
// integer range, while Int stays a double and has no such limit.
Value fRound(const Value* a, int) { return Value(roundToInteger(asDouble(a[0]))); }
Value fTrunc(const Value* a, int) { return Value(truncToInteger(asDouble(a[0]))); }
Value fInt(const Value* a, int) { return Value(std::trunc(asDouble(a[0]))); }

// The sign stays with the fraction: -2.75 gives -0.75.
Value fFrac(const Value* a, int)
{
    const double d = asDouble(a[0]);
    return Value(d - std::trunc(d));
}

Value fSqrt(const Value* a, int) { return Value(std::sqrt(asDouble(a[0]))); }

Value fSqr(const Value* a, int)
{
    const Value v = number(a[0]);
    // Integer squares wrap around on overflow, as the integer operators do.
    if (v.kind() == ValueKind::Integer)
        return Value(qint64(quint64(v.integer()) * quint64(v.integer())));
    return Value(v.real() * v.real());
}

Value fPower(const Value* a, int) { return Value(std::pow(asDouble(a[0]), asDouble(a[1]))); }
Value fExp(const Value* a, int) { return Value(std::exp(asDouble(a[0]))); }
Value fLn(const Value* a, int) { return Value(std::log(asDouble(a[0]))); }

// Two integers are compared exactly and stay integers. Otherwise both become doubles, so Max(2,
// 1.5) is the double 2.
Value minMax(const Value* a, bool max)
{
    const Value x = number(a[0]), y = number(a[1]);
    if (x.kind() == ValueKind::Integer && y.kind() == ValueKind::Integer)
        return Value(max ? std::max(x.integer(), y.integer()) : std::min(x.integer(), y.integer()));
    const double p = x.toDouble(), q = y.toDouble();
    return Value(max ? (p > q ? p : q) : (p < q ? p : q));
}
Value fMin(const Value* a, int) { return minMax(a, false); }
Value fMax(const Value* a, int) { return minMax(a, true); }

// True gives 1 here, although asInteger makes it -1, hence the case of its own. A text is taken as
// a character and not read as a number: Ord('7') is 55.
Value fOrd(const Value* a, int)
{
    switch (a[0].kind()) {
    case ValueKind::Boolean: return Value(qint64(a[0].boolean() ? 1 : 0));
    case ValueKind::String:
        if (a[0].string().size() == 1)
            return Value(qint64(a[0].string()[0].unicode()));
        // Never returns, so control does not run on into the default case.
        fail(QStringLiteral("Ord needs a single character"));
    default: return Value(asInteger(a[0]));
    }
}

Value fChr(const Value* a, int)
{
    const qint64 code = asInteger(a[0]);
    if (code < 0 || code > 0xFFFF)
        fail(QStringLiteral("Character code %1 out of range").arg(code));
    return Value(QString(QChar(char16_t(code))));
}

// Name, fewest and most arguments, function. Names must be in lower case because findBuiltin looks
// them up exactly.
const Builtin builtins[] = {
    {"length", 1, 1, fLength},
    {"copy", 2, 3, fCopy},
    {"pos", 2, 2, fPos},
    {"uppercase", 1, 1, fUpperCase},
    {"lowercase", 1, 1, fLowerCase},
    {"trim", 1, 1, fTrim},
    {"trimleft", 1, 1, fTrimLeft},
    {"trimright", 1, 1, fTrimRight},
    {"stringreplace", 4, 4, fStringReplace},
    {"inttostr", 1, 1, fIntToStr},
    {"strtoint", 1, 1, fStrToInt},
    {"strtointdef", 2, 2, fStrToIntDef},
    {"floattostr", 1, 1, fFloatToStr},
    {"strtofloat", 1, 1, fStrToFloat},
    {"strtofloatdef", 2, 2, fStrToFloatDef},
    {"booltostr", 1, 2, fBoolToStr},
    {"vartostr", 1, 1, fVarToStr},
    {"varisnull", 1, 1, fVarIsNull},
    {"varisempty", 1, 1, fVarIsEmpty},
    {"abs", 1, 1, fAbs},
    {"round", 1, 1, fRound},
    {"trunc", 1, 1, fTrunc},
    {"int", 1, 1, fInt},
    {"frac", 1, 1, fFrac},
    {"sqrt", 1, 1, fSqrt},
    {"sqr", 1, 1, fSqr},
    {"power", 2, 2, fPower},
    {"exp", 1, 1, fExp},
    {"ln", 1, 1, fLn},
    {"min", 2, 2, fMin},
    {"max", 2, 2, fMax},
    {"ord", 1, 1, fOrd},
    {"chr", 1, 1, fChr},
};

// Fixed notation with the given decimals, rounding halves away from zero on the number's
// 15-significant-digit decimal form.
QString fixed(double d, int decimals)
{
    // Infinities and NaN have no digits to round.
    if (!std::isfinite(d))
        return numfmt::FormatGeneral(d);
    char buf[64];
    // One digit before the point and 14 behind it make 15 significant digits. The double nearest
    // to 2.675 lies slightly below it, yet comes out here as 2.67500000000000, so two decimals
    // give 2.68.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific, 14);
    std::string_view sci(buf, size_t(res.ptr - buf));
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.')
            digits += c;
    int point = std::atoi(std::string(sci.substr(e + 1)).c_str()) + 1; // digits before the point
    if (d == 0)
        point = 1;
    const int keep = point + decimals; // digits that stay
    // The first digit lies too far below the last written place to round up: 0.001 with one
    // decimal has point -2 and keep -1, hence zero.
    if (keep < 0) {
        digits = "0";
        point = 1;
    } else if (keep < int(digits.size())) {
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            // Carries the rounding through the nines. If it runs off the front, a digit is added
            // and the point moves: 9.996 with two decimals keeps 999, becomes 1000 with point 2
            // and prints as 10.00. With keep at 0 no digits are left, and 0.06 with one decimal
            // becomes 0.1 the same way.
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[size_t(i)] == '9') {
                    digits[size_t(i)] = '0';
                } else {
                    ++digits[size_t(i)];
                    break;
                }
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    std::string out;
    if (point <= 0) {
        out = "0";
    } else {
        for (int i = 0; i < point; ++i)
            out += i < int(digits.size()) ? digits[size_t(i)] : '0';
    }
    if (decimals > 0) {
        out += '.';
        // Indexes below 0 are the zeros between the point and the first digit, and those past the
        // end are filled up: 0.05 has point -1, so it writes a 0 and then the 5.
        for (int i = point; i < point + decimals; ++i)
            out += i >= 0 && i < int(digits.size()) ? digits[size_t(i)] : '0';
    }
    // The sign is written only if a digit other than 0 remains, so -0.001 with two decimals is
    // 0.00 and not -0.00.
    if (d < 0 && out.find_first_not_of("0.") != std::string::npos)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// Rounds to the given significant digits, then writes in the general format.
QString general(double d, int precision)
{
    if (precision <= 0 || precision >= 15 || !std::isfinite(d))
        return numfmt::FormatGeneral(d);
    char buf[64];
    // One digit stands before the point, hence precision - 1. With precision 3, 1234.56 becomes
    // 1.23e+03, is read back as 1230 and then written.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, precision - 1);
    double r = d;
    std::from_chars(buf, res.ptr, r);
    return numfmt::FormatGeneral(r);
}

[[noreturn]] void badFormat(const QString& format)
{
    fail(QStringLiteral("Format \"%1\" invalid or incompatible with argument").arg(format));
}

}

// The index is built on the first call. Its pointers lead into the static array above and stay
// valid for the whole run of the program.
const Builtin* findBuiltin(const QString& lowerName)
{
    static const QHash<QString, const Builtin*> table = [] {
        QHash<QString, const Builtin*> t;
        for (const Builtin& b : builtins)
            t.insert(QString::fromLatin1(b.name), &b);
        return t;
    }();
    return table.value(lowerName, nullptr);
}

// Leaves value alone when it returns false. Unassigned is the Empty value, which operators treat
// differently from Null.
bool findLibraryConstant(const QString& lowerName, Value& value)
{
    if (lowerName == QLatin1String("true")) value = Value(true);
    else if (lowerName == QLatin1String("false")) value = Value(false);
    else if (lowerName == QLatin1String("null")) value = Value::null();
    else if (lowerName == QLatin1String("unassigned")) value = Value();
    else if (lowerName == QLatin1String("rfreplaceall")) value = Value(ReplaceAll);
    else if (lowerName == QLatin1String("rfignorecase")) value = Value(IgnoreCase);
    else return false;
    return true;
}

// Copies plain text and replaces each specifier by the next argument in order. Too few arguments
// are a fault; arguments left over are ignored.
Value formatValues(const QString& format, const std::vector<Value>& args)
{
    // %[-][width][.precision](d|s|f|g) and %%.
    constexpr int MaxWidth = 10000;
    QString out;
    size_t next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= n)
            badFormat(format);
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        bool left = false;
        if (format[i] == u'-') {
            left = true;
            ++i;
        }
        // Leaves value as it was when no digit follows. The limit bounds the padding and also
        // keeps the multiplication from overflowing.
        auto readNumber = [&](int& value) {
            bool any = false;
            while (i < n && format[i].isDigit() && format[i].unicode() < 128) {
                value = value * 10 + (format[i].unicode() - '0');
                if (value > MaxWidth)
                    badFormat(format);
                any = true;
                ++i;
            }
            return any;
        };
        int width = 0;
        readNumber(width);
        // -1 means that no precision was given. A point without digits sets 0, so "%.f" writes no
        // decimals while "%f" writes two.
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            precision = 0;
            readNumber(precision);
        }
        // Catches both a format that ends inside a specifier and a specifier without an argument.
        if (i >= n || next >= args.size())
            badFormat(format);
        const Value& arg = args[next++];
        QString text;
        switch (format[i].toLower().unicode()) {
        case 'd': {
            // A double is refused even if it is whole; texts and Booleans are converted.
            if (arg.kind() == ValueKind::Double)
                badFormat(format);
            qint64 v = asInteger(arg);
            text = QString::number(v);
            // Precision is the least number of digits, not counting the sign, and the zeros go
            // behind the sign: -7 with "%.3d" gives -007.
            if (precision > 0 && text.size() - (v < 0) < precision)
                text.insert(v < 0 ? 1 : 0, QString(precision - (text.size() - (v < 0)), u'0'));
            break;
        }
        case 's':
            // Null is written as an empty text here. Precision is the greatest length: 'abcdef'
            // with "%.3s" gives abc.
            text = arg.toString();
            if (precision >= 0 && text.size() > precision)
                text.truncate(precision);
            break;
        case 'f': text = fixed(asDouble(arg), precision < 0 ? 2 : precision); break;
        case 'g': text = general(asDouble(arg), precision); break;
        default: badFormat(format);
        }
        // Width only pads; a longer text is never cut.
        if (text.size() < width) {
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
        checkLength(out.size());
    }
    chargeText(out.size());
    return Value(out);
}

}
