#pragma once
// The order in which the plug-in builds its process-wide objects when it is loaded.
// Each static object that the library's start-up relies on takes its place from here
// (init_priority on an object, constructor(priority) on a function), so the order does
// not depend on how the linker happens to arrange the object files. The module entry
// comes after all of them; objects without a place are built after the module entry.

enum StaticInitOrder : int {
  kInitEffectFactory = 1001,
  kInitVersionInfo = 1002,
  kInitMediaLoader = 1003,
  kInitMediaReaders = 1004,
  kInitProductManager = 1005,
  kInitBitButton = 1006,
  kInitModuleEntry = 65000,
};
