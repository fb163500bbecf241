#include "framework/xml_numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text after leading blanks and one sign; false for null text.
bool SkipBlanksAndSign(const char* text, std::string_view* rest, bool* negative) {
  if (text == nullptr) return false;
  std::string_view view(text);
  while (!view.empty() && IsBlank(view.front())) view.remove_prefix(1);
  *negative = !view.empty() && view.front() == '-';
  if (!view.empty() && (view.front() == '-' || view.front() == '+')) view.remove_prefix(1);
  // A second sign is no number; from_chars would take a '-' of its own.
  if (!view.empty() && (view.front() == '-' || view.front() == '+')) return false;
  *rest = view;
  return true;
}

bool IsDigitOf(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Whether a number that a double cannot hold is too large for it rather than too small:
// the power of its leading digit (in decimal or hexadecimal digits) and its exponent (a
// power of 10, or of 2 after "0x") add up above zero.
bool TooLarge(std::string_view number, bool hex) {
  size_t i = 0;
  long long lead = 0;
  long long integer_digits = 0;
  for (; i < number.size() && IsDigitOf(number[i], hex); ++i) {
    if (integer_digits > 0 || number[i] != '0') ++integer_digits;
  }
  if (integer_digits > 0) {
    lead = integer_digits - 1;
  } else if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigitOf(number[i], hex) && number[i] == '0'; ++i) --lead;
    --lead;
  }
  // The match of from_chars: an exponent is its mark, a sign and digits.
  long long exponent = 0;
  size_t at = number.find_first_of(hex ? "pP" : "eE");
  if (at != std::string_view::npos) {
    const bool negative = ++at < number.size() && number[at] == '-';
    if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
    // An exponent of any length: beyond a billion only its sign matters.
    for (; at < number.size(); ++at)
      exponent = std::min(exponent * 10 + (number[at] - '0'), 1'000'000'000LL);
    if (negative) exponent = -exponent;
  }
  return lead * (hex ? 4 : 1) + exponent > 0;
}

}  // namespace

long long ReadXmlInteger(const char* text) {
  std::string_view rest;
  bool negative = false;
  if (!SkipBlanksAndSign(text, &rest, &negative)) return 0;
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
  if (error == std::errc::invalid_argument) return 0;
  const bool beyond = error == std::errc::result_out_of_range;
  if (negative) {
    if (beyond || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
    return static_cast<long long>(0 - magnitude);
  }
  if (beyond || magnitude > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
  return static_cast<long long>(magnitude);
}

double ReadXmlDecimal(const char* text) {
  std::string_view rest;
  bool negative = false;
  if (!SkipBlanksAndSign(text, &rest, &negative)) return 0.0;
  const bool hex = rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
                   (IsDigitOf(rest[2], true) || rest[2] == '.');
  if (hex) rest.remove_prefix(2);
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(rest.data(), rest.data() + rest.size(), value,
                      hex ? std::chars_format::hex : std::chars_format::general);
  if (error == std::errc::invalid_argument) return 0.0;
  if (error == std::errc::result_out_of_range) {
    value = TooLarge(std::string_view(rest.data(), static_cast<size_t>(end - rest.data())), hex)
                ? HUGE_VAL
                : 0.0;
  }
  return negative ? -value : value;
}

std::string FormatXmlDecimal(double value) {
  // Room for the longest: the sign, 309 digits of the largest double, the point and six.
  char text[320];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}
