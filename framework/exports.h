#pragma once
// The plug-in's exports, and their signatures as a host looks them up by name.

#include "framework/effect_library.h"

#define KESTROVA_EXPORT extern "C" __attribute__((visibility("default")))

// A new library object (reference count 1, owned by the caller); null when memory is
// exhausted.
KESTROVA_EXPORT IEffectLibrary* GetEffectsLibrary() noexcept;

// True when no library object is alive, so that the host may unload the module.
KESTROVA_EXPORT bool CanUnloadDLLNow() noexcept;

using GetEffectsLibraryFunction = IEffectLibrary* (*)();
using CanUnloadDLLNowFunction = bool (*)();
