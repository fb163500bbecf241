#pragma once
// The host's buffer for one effect's preset, and the value list that link elements and
// the overlay definitions read into.

#include <cstdint>
#include <cstring>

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

  // Fills a name field (kPresetTextSize bytes) with zeros, then copies text into it when text is
  // not null and fits with its terminator (at most 259 bytes); a longer text leaves the field
  // empty.
  static void SetText(char* field, const char* text) {
    std::memset(field, 0, kPresetTextSize);
    if (text != nullptr && strnlen(text, kPresetTextSize) < kPresetTextSize)
      std::strcpy(field, text);
  }
  static void SetLibraryName(PresetRecord* record, const char* text) {
    SetText(record->LibraryName, text);
  }
  static void SetEffectName(PresetRecord* record, const char* text) {
    SetText(record->EffectName, text);
  }
};
#pragma pack(pop)
static_assert(sizeof(PresetRecord) == 1984);
