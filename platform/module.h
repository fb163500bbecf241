#pragma once
// Loadable modules: the plug-in itself, sibling plug-ins and the resource library.
// A module handle is the handle of the dynamic loader; null stands for the executable.

#include <string>

#include "platform/win_types.h"

namespace platform {

// The module that holds this code (the plug-in when built into it, else the executable).
HMODULE ThisModule();

// Full file name of a module (UTF-8); null gives the executable. Empty when unknown.
std::string ModuleFileName(HMODULE module);

// Loads a module by file name; null when it cannot be loaded.
HMODULE LoadModule(const std::string& path);

// Drops one load of a module; does nothing for null.
void FreeModule(HMODULE module);

// Address of an exported symbol; null when the module or the symbol is missing.
void* ModuleSymbol(HMODULE module, const char* name);

}  // namespace platform
