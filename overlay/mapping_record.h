#pragma once
// How one parameter of a sub-effect follows a parameter of the composite effect around
// it, and how the composite's value is converted on the way.

#include <cstdint>

#include "framework/effect_contract.h"

class IParameterMappingSource;

inline constexpr int kMappingPresets = 10;

// Float conversions: the composite's 0..1 value scaled into [minimum, maximum]; equal
// bounds pass the value through, minimum above maximum inverts the range.
struct MappingRange {
  float minimum;
  float maximum;
};

struct MappingRecord {
  // The composite's values; not counted (the overlay definition owns the source).
  IParameterMappingSource* source = nullptr;
  uint32_t outer_index = 0;  // the composite's parameter
  uint32_t outer_type = 0;   // its ParamType
  // The conversion, by the outer type.
  union {
    MappingRange range;
    // Bool: non-zero turns the composite's state around.
    uint8_t invert;
    // Choice: the value the target takes for each choice index of the composite.
    ParamValue presets[kMappingPresets] = {};
  };
};
