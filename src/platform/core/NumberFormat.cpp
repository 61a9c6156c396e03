#include "platform/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace numfmt {

void AppendGeneral(std::string& out, double value)
{
    if (std::isnan(value)) { out += "NAN"; return; }
    if (std::isinf(value)) { out += value > 0 ? "INF" : "-INF"; return; }
    if (value == 0) { out += '0'; return; }

    // Round to 15 significant digits: d.dddddddddddddde+XX.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, res.ptr - buf);
    const bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    const auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // x = 0.d1d2... x 10^E, so E is the scientific exponent plus one.
    const int exp10 = std::atoi(std::string(sci.substr(ePos + 1)).c_str()) + 1;

    if (negative) out += '-';
    if (exp10 >= -3 && exp10 <= 15) {
        if (exp10 <= 0) {
            out += "0.";
            out.append(size_t(-exp10), '0');
            out += digits;
        } else if (int(digits.size()) <= exp10) {
            out += digits;
            out.append(size_t(exp10) - digits.size(), '0');
        } else {
            out.append(digits, 0, size_t(exp10));
            out += '.';
            out.append(digits, size_t(exp10), std::string::npos);
        }
        return;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    out += std::to_string(exp10 - 1);
}

QString FormatGeneral(double value)
{
    std::string s;
    AppendGeneral(s, value);
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

bool ParseDouble(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("NAN")) { value = std::nan(""); return true; }
    if (t == QLatin1String("INF")) { value = INFINITY; return true; }
    if (t == QLatin1String("-INF")) { value = -INFINITY; return true; }
    const QByteArray bytes = t.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+') ++begin;
    auto res = std::from_chars(begin, end, value);
    return res.ec == std::errc() && res.ptr == end && begin != end;
}

}
