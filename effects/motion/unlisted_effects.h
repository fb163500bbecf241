#pragma once
// The effects the library builds but neither its library object nor its effect factory
// creates. The reference host's tools make them by display name, so that a user can see
// them.

#include <span>

#include "framework/effect_contract.h"

// Their display names.
std::span<const char* const> UnlistedEffectNames();

// A new effect with reference count 1 for the display name (letter case ignored), or null.
IVideoGPUEffect* CreateUnlistedEffect(const char* name);
