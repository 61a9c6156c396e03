/*
 * Checks the conversion between doubles and text in both directions: a table fixes the exact text
 * for each value, and a second test covers which texts parse and which are refused.
 */
#include "platform/core/NumberFormat.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(NumberFormat, GeneralFormatTable)
{
    // Up to fifteen significant digits are kept, so sixteen nines round up to 1E16. The exponent
    // form starts at 1E15 and below 0.0001: 1e14 is written out, 0.00001 becomes 1E-5. The sign of
    // a NaN is dropped.
    const struct { double value; const char* text; } cases[] = {
        {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"}, {1e15, "1E15"}, {999999999999999, "999999999999999"},
        {1e16, "1E16"}, {0.0001, "0.0001"}, {0.00001, "1E-5"}, {0.000099, "9.9E-5"}, {1.5e-7, "1.5E-7"},
        {-2.5, "-2.5"}, {-2.25e20, "-2.25E20"}, {2, "2"}, {0, "0"}, {100, "100"}, {2.75, "2.75"},
        {0.5, "0.5"}, {123456789012345678.0, "1.23456789012346E17"}, {0.001, "0.001"}, {1e14, "100000000000000"}, {-999999999999999, "-999999999999999"}, {-40, "-40"},
        {9999999999999999.0, "1E16"}, {1e300, "1E300"}, {-1.5e-300, "-1.5E-300"}, {INFINITY, "INF"}, {-INFINITY, "-INF"}, {std::nan(""), "NAN"}, {-std::nan(""), "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numfmt::FormatGeneral(c.value).toStdString(), c.text) << c.value;
}

TEST(NumberFormat, ParsesWithDotWhateverTheLocale)
{
    double v = 0;
    EXPECT_TRUE(numfmt::ParseDouble(QStringLiteral("1.5E-5"), v));
    EXPECT_DOUBLE_EQ(v, 1.5e-5);
    EXPECT_TRUE(numfmt::ParseDouble(QStringLiteral("-INF"), v));
    EXPECT_TRUE(std::isinf(v) && v < 0);
    // A decimal comma and an empty text are both refused, not read as 1 or 0.
    EXPECT_FALSE(numfmt::ParseDouble(QStringLiteral("1,5"), v));
    EXPECT_FALSE(numfmt::ParseDouble(QString(), v));
}
