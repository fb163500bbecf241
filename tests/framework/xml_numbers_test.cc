/*
 * Compares the XML number functions with the C library, then shows that they do not depend on the
 * locale. In the "C" locale strtod, strtoll and snprintf supply the expected results, so the
 * tables hold only inputs. Under a decimal-comma locale the library stops being a usable
 * reference, and the last test states its expectations as literals.
 */
#include "framework/xml_numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/decimal_comma_locale.h"

namespace {

// The tests run in the "C" locale, where the C library's readings are the reference.
TEST(XmlNumbers, ReadAsTheCLibraryReadsInTheCLocale) {
  // The digit 1 stands in the 401st decimal place, so the value is 1e-401 times 1e80, or 1e-321. A
  // reader that turned the digits into a double before applying the exponent would already have
  // lost it to zero.
  const std::string tiny = "0." + std::string(400, '0') + "1e80";
  // About 1e400, beyond the largest double, with no exponent to give the overflow away.
  const std::string huge = std::string(400, '9') + ".5";
  const std::string decimals[] = {"0.25",
                                  "  -1.5e3xyz",
                                  "+.5",
                                  "5.",
                                  "1e",
                                  "1e+",
                                  "2e-2",
                                  "abc",
                                  "",
                                  "+-5",
                                  "- 5",
                                  "0,25",
                                  "0x1p-2",
                                  "0X1Ap1",
                                  "0x",
                                  "0xg",
                                  "-0x.8",
                                  "inf",
                                  "-Infinity",
                                  "nan",
                                  "-NaN",
                                  "1e400",
                                  "-1e400",
                                  "1e-400",
                                  "-1e-400",
                                  "4e-320",
                                  "1e99999999999999999999",
                                  "1e-99999999999999999999",
                                  "0x1p99999",
                                  "0x1p-99999",
                                  tiny,
                                  huge,
                                  "\t\n 7"};
  for (const std::string& text : decimals) {
    const double expected = std::strtod(text.c_str(), nullptr);
    const double got = ReadXmlDecimal(text.c_str());
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << text;
    } else {
      EXPECT_EQ(got, expected) << text;
    }
    // Negative zero equals zero in the comparison above, so the sign of a text such as -1e-400 has
    // to be checked separately.
    EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
  }
  // The long texts lie at and just beyond both ends of the 64-bit range, where strtoll stops at
  // the nearest limit instead of wrapping. In base 10, 0x10 reads as 0 because reading ends at the
  // x.
  const std::string integers[] = {"12abc",
                                  " -7",
                                  "+3",
                                  "+-3",
                                  "- 3",
                                  "x",
                                  "",
                                  "0x10",
                                  "9223372036854775807",
                                  "9223372036854775808",
                                  "-9223372036854775808",
                                  "-9223372036854775809",
                                  "99999999999999999999999",
                                  "-99999999999999999999999"};
  for (const std::string& text : integers)
    EXPECT_EQ(ReadXmlInteger(text.c_str()), std::strtoll(text.c_str(), nullptr, 10)) << text;
  // Null stands outside the tables because the C library functions cannot be given it.
  EXPECT_EQ(ReadXmlDecimal(nullptr), 0.0);
  EXPECT_EQ(ReadXmlInteger(nullptr), 0);
}

TEST(XmlNumbers, FormatAsPrintfDoesInTheCLocale) {
  // Values such as 2.5e-6 lie about halfway between two six-decimal results and so test the
  // rounding, and -0.0 must keep its sign.
  const double values[] = {0.0,      -0.0,      0.1234567f, -1.5,      1e6f,   FLT_MAX,
                           -DBL_MAX, 5e-7,      -5e-7,      0.0000015, 2.5e-6, 1.0 / 3,
                           INFINITY, -INFINITY, 1e-300,     123.456789};
  for (const double value : values) {
    // The longest text is that of -DBL_MAX: a sign, 309 digits, a point and 6 decimals make 317
    // characters.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", value);
    EXPECT_EQ(FormatXmlDecimal(value), expected);
  }
  // Checked against a literal because printf may add a sign or further characters to a NaN.
  EXPECT_EQ(FormatXmlDecimal(NAN), "nan");
}

TEST(XmlNumbers, IgnoreALocaleWithADecimalComma) {
  const test_support::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << locale.reason();
  char c_library[32];
  std::snprintf(c_library, sizeof c_library, "%f", 0.25);
  ASSERT_STREQ(c_library, "0,250000");  // the locale is in force
  EXPECT_EQ(ReadXmlDecimal("0.25"), 0.25);
  // The comma ends the number after the 0, whereas strtod would read 0.25 in this locale.
  EXPECT_EQ(ReadXmlDecimal("0,25"), 0.0);
  EXPECT_EQ(ReadXmlDecimal("1.5e3"), 1500.0);
  EXPECT_EQ(FormatXmlDecimal(0.25), "0.250000");
  EXPECT_EQ(FormatXmlDecimal(-1234567.5), "-1234567.500000");
}

}  // namespace
