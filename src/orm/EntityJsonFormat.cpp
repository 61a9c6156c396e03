/*
 * Converts date-times to and from text and decides which members travel as Base64 and which class
 * a type name means. A date-time is a count of days from 30 December 1899 whose fraction is the
 * time of day. The parser works through a string_view from the front: ReadNumber and Expect remove
 * what they accept, so each step sees just the rest, and text left at the end makes the whole
 * invalid.
 */
#include "orm/EntityJsonFormat.h"

#include <QDate>
#include <QTime>

#include <charconv>
#include <cmath>

namespace entityjson {

namespace {

// A double, so that dividing the milliseconds of a day by it keeps the fraction.
constexpr double kMsPerDay = 86400000.0;

void AppendDigits(std::string& out, int value, int width)
{
    char buf[12];
    const auto res = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
    if (value < 0)
        out += '-';
    // Pads with zeros after any sign and never cuts: 7 in width 2 gives "07", and a number longer
    // than the width stands in full. The lower bound of 0 matters because a negative count would
    // turn into a huge size_t.
    out.append(size_t(std::max(0, width - int(res.ptr - buf))), '0');
    out.append(buf, res.ptr);
}

void AppendDate(std::string& out, const QDate& date)
{
    AppendDigits(out, date.year(), 4);
    out += '-';
    AppendDigits(out, date.month(), 2);
    out += '-';
    AppendDigits(out, date.day(), 2);
}

void AppendTime(std::string& out, const QTime& time)
{
    AppendDigits(out, time.hour(), 2);
    out += ':';
    AppendDigits(out, time.minute(), 2);
    out += ':';
    AppendDigits(out, time.second(), 2);
    out += '.';
    AppendDigits(out, time.msec(), 3);
}

// Reads up to maxDigits decimal digits (at least one); false when there is none.
bool ReadNumber(std::string_view& text, int maxDigits, int& value)
{
    // The callers ask for at most four digits, so the number cannot overflow an int. In
    // "20245-01-01" the year stops at 2024 and the following "5" then fails the test for "-".
    size_t n = 0;
    while (n < text.size() && n < size_t(maxDigits) && text[n] >= '0' && text[n] <= '9')
        ++n;
    if (n == 0)
        return false;
    std::from_chars(text.data(), text.data() + n, value);
    text.remove_prefix(n);
    return true;
}

// Nothing is consumed on a mismatch, so this serves both for a required character and for testing
// an optional part.
bool Expect(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

bool ParseDate(std::string_view& text, QDate& date)
{
    int y = 0, m = 0, d = 0;
    if (!ReadNumber(text, 4, y) || !Expect(text, '-') || !ReadNumber(text, 2, m) || !Expect(text, '-')
        || !ReadNumber(text, 2, d))
        return false;
    date = QDate(y, m, d);
    // Rejects days that do not exist, such as 2024-02-30; a month or day of one digit is accepted.
    return date.isValid();
}

bool ParseTime(std::string_view& text, QTime& time)
{
    int h = 0, n = 0, s = 0, ms = 0;
    if (!ReadNumber(text, 2, h) || !Expect(text, ':') || !ReadNumber(text, 2, n))
        return false;
    if (Expect(text, ':')) {
        if (!ReadNumber(text, 2, s))
            return false;
        if (Expect(text, '.')) {
            const size_t before = text.size();
            if (!ReadNumber(text, 3, ms))
                return false;
            // Scales a short fraction to milliseconds by the number of digits read: ".5" reads as
            // 5 and becomes 500, ".05" also reads as 5 but becomes 50.
            for (size_t digits = before - text.size(); digits < 3; ++digits)
                ms *= 10;
        }
    }
    time = QTime(h, n, s, ms);
    return time.isValid();
}

}

// Only the stored name is compared, whatever the class or kind of the member, so a caller that
// needs a text member must test the kind itself.
bool IsBase64Carried(const rtti::MemberInfo& member)
{
    const QString name = member.StoredName();
    return name.compare(QLatin1String("FileMeasures"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("FileProposals"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("MeasureLibrary"), Qt::CaseInsensitive) == 0;
}

void AppendDateTimeText(std::string& out, TDateTime value)
{
    if (value.days == 0)
        return;
    // trunc cuts toward zero, so a value between -1 and 1 has no whole days and is written as a
    // time alone.
    const bool hasDays = std::trunc(value.days) != 0;
    const bool hasTime = value.days != std::trunc(value.days);
    if (hasDays)
        AppendDate(out, value.Date());
    if (hasDays && hasTime)
        out += ' ';
    if (hasTime)
        AppendTime(out, value.Time());
}

bool ParseDateTimeText(std::string_view text, TDateTime& value)
{
    if (text.empty()) {
        value = TDateTime{};
        return true;
    }
    // A date has its "-" within the first five characters; a time has ":" there.
    const bool startsWithDate = text.substr(0, 5).find('-') != std::string_view::npos;
    // These defaults stand in for a missing part: a date alone means midnight, a time alone means
    // day 0.
    QDate date(1899, 12, 30);
    QTime time(0, 0);
    if (startsWithDate && !ParseDate(text, date))
        return false;
    // After a date, a blank commits the text to a time, so a date with a trailing blank is
    // malformed.
    const bool timeFollows = !startsWithDate || Expect(text, ' ');
    if (timeFollows && !ParseTime(text, time))
        return false;
    if (!text.empty())
        return false;
    // For 1899-12-29 06:00 the whole part is -1 and the fraction 0.25, giving -1.25 rather than
    // -0.75.
    const double whole = double(QDate(1899, 12, 30).daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction counts forward from the negative whole day.
    value = TDateTime{whole >= 0 ? whole + fraction : whole - fraction};
    return true;
}

QString ClassNameOfTypeName(const QString& typeName)
{
    // Without a dot lastIndexOf gives -1, so the last part starts at 0 and is the whole name. An
    // empty name, or one ending in a dot, comes back unchanged.
    const qsizetype lastDot = typeName.lastIndexOf(u'.');
    const qsizetype lastPart = lastDot + 1;
    if (lastPart < typeName.size() && (typeName[lastPart] == u'I' || typeName[lastPart] == u'i'))
        return typeName.left(lastPart) + u'T' + typeName.mid(lastPart);
    return typeName;
}

// Expects a name that has already been through ClassNameOfTypeName. The full name is tried first,
// so a class registered with its dotted prefix wins over one registered under the bare last part.
const rtti::ClassInfo* FindClassOfTypeName(const rtti::Registry& registry, const QString& ruledName)
{
    if (const rtti::ClassInfo* found = registry.Find(ruledName))
        return found;
    return registry.Find(ruledName.mid(ruledName.lastIndexOf(u'.') + 1));
}

}
