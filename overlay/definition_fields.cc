/*
 * Cuts the text of an overlay definition into fields and turns digits or attributes into numbers,
 * with a fixed result for text that does not fit.
 */
#include "overlay/definition_fields.h"

#include <tinyxml.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "framework/xml_numbers.h"

// The pieces are views into text and must not outlive it. With ';' as separator, "a;;b;" gives
// "a", "" and "b".
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  if (text.empty()) return fields;
  size_t start = 0;
  for (size_t found = text.find(separator); found != std::string_view::npos;
       found = text.find(separator, start)) {
    fields.push_back(text.substr(start, found - start));
    start = found + 1;
  }
  if (start < text.size()) fields.push_back(text.substr(start));
  return fields;
}

uint32_t FieldNumber(std::string_view field) {
  constexpr uint32_t kLargest = std::numeric_limits<uint32_t>::max();
  uint64_t number = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') break;
    number = number * 10 + static_cast<uint64_t>(c - '0');
    // Stopping here keeps the 64-bit sum from wrapping, however many digits follow.
    if (number >= kLargest) return kLargest;
  }
  return static_cast<uint32_t>(number);
}

std::optional<int32_t> IntegerAttribute(const TiXmlElement& element, const char* name) {
  const char* text = element.Attribute(name);
  if (text == nullptr) return std::nullopt;
  return static_cast<int32_t>(ReadXmlInteger(text));
}

std::optional<float> DecimalAttribute(const TiXmlElement& element, const char* name) {
  const char* text = element.Attribute(name);
  if (text == nullptr) return std::nullopt;
  const double value = ReadXmlDecimal(text);
  // Tested before the cast, since converting a double beyond the range of float is undefined.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0.0f;
  return static_cast<float>(value);
}
