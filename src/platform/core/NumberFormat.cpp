#include "platform/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace numfmt {

void AppendGeneral(std::string& out, double value)
{
    if (std::isnan(value)) { out += "NAN"; return; }
    if (std::isinf(value)) { out += value > 0 ? "INF" : "-INF"; return; }
    if (value == 0) { out += '0'; return; }
    // A whole number below 10^15 keeps every digit in 15 significant ones: it reads as its digits,
    // the common case, without the rounding below.
    if (std::fabs(value) < 1e15 && std::trunc(value) == value) {
        char whole[24];
        const auto written = std::to_chars(whole, whole + sizeof whole, static_cast<long long>(value));
        out.append(whole, written.ptr);
        return;
    }

    // Round to 15 significant digits: d.dddddddddddddde+XX.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, size_t(res.ptr - buf));
    const bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    const auto ePos = sci.find('e');
    // The significant digits without the point and without trailing zeros (at least one).
    char digitBuf[16];
    size_t count = 0;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digitBuf[count++] = c;
    while (count > 1 && digitBuf[count - 1] == '0') --count;
    const std::string_view digits(digitBuf, count);
    // x = 0.d1d2... x 10^E, so E is the scientific exponent plus one.
    const std::string_view exponent = sci.substr(ePos + 1);
    int scientificExponent = 0;
    std::from_chars(exponent.data() + (exponent.front() == '+' ? 1 : 0), exponent.data() + exponent.size(), scientificExponent);
    const int exp10 = scientificExponent + 1;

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
            out += digits.substr(0, size_t(exp10));
            out += '.';
            out += digits.substr(size_t(exp10));
        }
        return;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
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

bool ParseDouble(QStringView text, double& value)
{
    const QStringView t = text.trimmed();
    if (t == QLatin1String("NAN")) { value = std::nan(""); return true; }
    if (t == QLatin1String("INF")) { value = INFINITY; return true; }
    if (t == QLatin1String("-INF")) { value = -INFINITY; return true; }
    // Only ASCII can be part of a number; short texts (every real number) need no allocation.
    char shortText[64];
    std::string longText;
    char* begin = shortText;
    if (t.size() >= qsizetype(sizeof shortText)) {
        longText.resize(size_t(t.size()));
        begin = longText.data();
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].unicode() > 0x7f)
            return false;
        begin[i] = char(t[i].unicode());
    }
    const char* end = begin + t.size();
    const char* first = begin;
    if (first != end && *first == '+') ++first;
    auto res = std::from_chars(first, end, value);
    return res.ec == std::errc() && res.ptr == end && first != end;
}

}
