#pragma once
// The host's buffer for one effect's preset, and the value list that link elements and
// the overlay definitions read into.

#include <cstdint>

#include "framework/effect_contract.h"

inline constexpr int kPresetTextSize = 260;  // bytes of each name, with the terminator
inline constexpr int kPresetMaxValues = 100;

#pragma pack(push, 4)
struct PresetRecord {
  char Name[kPresetTextSize];           // the preset's display name, zero-terminated
  char LibraryName[kPresetTextSize];    // display name of the effect library
  char EffectName[kPresetTextSize];     // display name of the effect
  ParamValue values[kPresetMaxValues];  // entry i for parameter index i
  int32_t count;                        // valid entries of values, 0 to 100
};
#pragma pack(pop)
static_assert(sizeof(PresetRecord) == 1984);
