#pragma once
// The module entry: what the plug-in does once it is loaded, and the module handle it
// keeps for everything that looks for files beside the module.

#include <cstdint>

#include "platform/win_types.h"

enum ModuleReason : uint32_t {
  kModuleProcessDetach = 0,
  kModuleProcessAttach = 1,
  kModuleThreadAttach = 2,
  kModuleThreadDetach = 3,
};

// On process attach selects the kit's processor path and stores the module handle;
// every other reason does nothing. Returns 1 for every reason.
BOOL ModuleAttach(HMODULE module, uint32_t reason, void* reserved);

// The handle stored by ModuleAttach; null before it ran.
HMODULE ModuleHandle();
