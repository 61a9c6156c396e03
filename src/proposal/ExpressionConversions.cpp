/*
 * Converts by throwing std::invalid_argument, with the refused value in the message, instead of
 * clamping or falling back to a default.
 */
#include "proposal/ExpressionConversions.h"

#include "platform/core/NumberFormat.h"

#include <cmath>
#include <stdexcept>

namespace expressionconv {

namespace {
[[noreturn]] void NotValid(const QString& text, const char* what)
{
    throw std::invalid_argument(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(what)).toStdString());
}
}

qint64 RoundToInteger(double value, qint64 lowest, qint64 highest)
{
    // The range is checked after rounding: 2147483647.4 passes as 2147483647, while 2147483647.5
    // becomes 2147483648 and throws. The negated condition also catches NaN, for which both
    // comparisons are false.
    const double rounded = std::nearbyint(value);
    // double(highest) + 1 is exact for both 32 and 64 bits, unlike double(highest) for 64 bits.
    if (!(rounded >= double(lowest) && rounded < double(highest) + 1.0))
        throw std::invalid_argument(
            QStringLiteral("%1 is out of the range of an integer").arg(numfmt::FormatGeneral(value)).toStdString());
    return qint64(rounded);
}

qint32 ParseInteger(const QString& text)
{
    bool ok = false;
    // " 12 " gives 12, but "12.0" is refused.
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        NotValid(text, "integer");
    return value;
}

double ParseNumber(const QString& text)
{
    double value = 0;
    if (!numfmt::ParseDouble(text, value))
        NotValid(text, "floating point");
    return value;
}

bool ParseBoolean(const QString& text)
{
    double number = 0;
    // Numbers come first, so the "-1" and "0" that BooleanText writes read back as true and false.
    // The words are compared untrimmed.
    if (numfmt::ParseDouble(text, number))
        return number != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    NotValid(text, "boolean");
}

}
