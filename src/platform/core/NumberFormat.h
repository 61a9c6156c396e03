// The one general number format of the system: "." always, at most 15 significant digits,
// fixed notation for exponents -3..15 (in the 0.d x 10^E form), else "1.5E-5" style; INF, -INF, NAN.
#pragma once

#include <QString>
#include <QStringView>
#include <string>

namespace numfmt {
QString FormatGeneral(double value);
// The same text as ASCII bytes appended to a buffer (for writers that stream bytes).
void AppendGeneral(std::string& out, double value);
// Parses a number written with "." whatever the locale; false when the text is not a number.
bool ParseDouble(QStringView text, double& value);
}
