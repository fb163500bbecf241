#pragma once
// The built-in effects by display name, for the programs that make them directly (the
// gallery and the reference host's tool) until the effect factory creates them.

#include <span>

#include "framework/effect_contract.h"

struct BuiltinEffectEntry {
  const char* name;
  IVideoGPUEffect* (*create)();  // a new object with reference count 1, or null
};

std::span<const BuiltinEffectEntry> BuiltinEffects();

// The entry whose name matches (letter case ignored), or null.
const BuiltinEffectEntry* FindBuiltinEffect(const char* name);
