#pragma once
// The built-in effects by display name, with the library each belongs to: the pair the
// effect factory creates it by. The tests and benchmarks make them directly.

#include <span>

#include "framework/effect_contract.h"

struct BuiltinEffectEntry {
  const char* name;
  const char* library;  // the display name of the effect library it belongs to
  IVideoGPUEffect* (*create)();  // a new object with reference count 1, or null
};

std::span<const BuiltinEffectEntry> BuiltinEffects();

// The entry whose name matches (letter case ignored), or null.
const BuiltinEffectEntry* FindBuiltinEffect(const char* name);
