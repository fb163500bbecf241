#pragma once
// What a preset file keeps of a host's parameter value, for tests that save a host's
// record and compare what loads back.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/effect_contract.h"

namespace test_support {

// A decimal number as a preset file keeps it: six digits after the point, so a table value
// such as 0.14999999 comes back as the float nearest to 0.150000.
inline float SixDecimals(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return std::strtof(text, nullptr);
}

// The value a preset file gives back for a host's value: the bytes its type names, with
// decimal numbers to six digits, a flag of 0 or 1, and no block for the values kept in the
// host's block store.
inline ParamValue KeptByPresetFile(const ParamValue& value) {
  ParamValue kept{};
  kept.type = value.type;
  switch (value.type) {
    case kParamPoint:
      kept.payload.point[0] = SixDecimals(value.payload.point[0]);
      kept.payload.point[1] = SixDecimals(value.payload.point[1]);
      break;
    case kParamFloat:
      kept.payload.slider = SixDecimals(value.payload.slider);
      break;
    case kParamChoice:
    case kParamColour:
      std::memcpy(kept.payload.bytes, value.payload.bytes, 4);
      break;
    case kParamBool:
      kept.payload.flag = value.payload.flag != 0 ? 1 : 0;
      break;
    case kParamText:
    case kParamWideText:
    case kParamEffectLink:
    case kParamEffectList:
      kept.payload.block = {-1, 0};
      break;
    default:
      break;
  }
  return kept;
}

// A value's type and its payload's two halves in hexadecimal and as floats, for messages.
inline std::string DescribeValue(const ParamValue& value) {
  uint32_t halves[2];
  std::memcpy(halves, value.payload.bytes, sizeof halves);
  char text[112];
  std::snprintf(text, sizeof text, "type %u, %08x %08x (%.9g %.9g)", value.type, halves[0],
                halves[1], static_cast<double>(value.payload.point[0]),
                static_cast<double>(value.payload.point[1]));
  return text;
}

}  // namespace test_support
