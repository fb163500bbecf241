#pragma once
// The small readers of an overlay definition's text: the separated fields of choice
// lists and mapping targets, the unsigned numbers of target fields, and attributes that
// may be absent.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class TiXmlElement;

// text cut at every separator. Pieces between two separators count even when empty; the
// empty piece after a final separator does not; an empty text has no pieces.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

// The leading decimal digits of field; 0 when it starts with none. Numbers past the range
// of u32 read as its largest value, which no index reaches.
uint32_t FieldNumber(std::string_view field);

// An integer attribute, read as the preset lists read theirs (text that is not a number
// is 0); nothing when the attribute is absent.
std::optional<int32_t> IntegerAttribute(const TiXmlElement& element, const char* name);

// A decimal attribute in single precision; nothing when it is absent. A value that is no
// finite single-precision number (nan, inf, 1e39) reads as 0, as other text that is not
// a number does.
std::optional<float> DecimalAttribute(const TiXmlElement& element, const char* name);
