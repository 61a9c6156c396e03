// Strict conversions of texts and numbers into property values, shared by the write-back of tree
// results and of script values: what cannot be converted throws std::invalid_argument.
#pragma once

#include <QString>
#include <limits>

namespace expressionconv {
// Halves to the even neighbour; a value outside [lowest, highest] (or NaN) throws.
qint64 RoundToInteger(double value, qint64 lowest = std::numeric_limits<qint32>::min(),
                      qint64 highest = std::numeric_limits<qint32>::max());
// A whole number, 32 bits, blanks around it allowed.
qint32 ParseInteger(const QString& text);
// A number written with "." whatever the locale.
double ParseNumber(const QString& text);
// A number (true when not 0), or the words true and false in any letter case.
bool ParseBoolean(const QString& text);
}
