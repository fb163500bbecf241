#pragma once
// What the tests know of their sibling effect library (sibling_plugin.cc), and the
// helpers that register it and look at it from outside.

#include <dlfcn.h>

#include <string>

#include "platform/registry.h"

namespace test_support {

// The sibling's effects by index; "chroma key" and "Luma Key" let the factory's tests
// tell a built-in pair from a pair that goes to a link.
inline constexpr const char* kSiblingEffectNames[] = {"Glow", "chroma key", "Luma Key"};

// The file name part of a module path.
inline std::string FileNameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// Registers a sibling's module file name, and its install folder when one is given, under
// the product's key.
inline void RegisterSibling(platform::Hive hive, const std::string& registry_name,
                            const std::string& file_name, const std::string& install_folder = {}) {
  const std::string key = "Software\\Zorvane\\" + registry_name;
  platform::WriteRegistryText(hive, key, "GPULib64", file_name);
  if (!install_folder.empty())
    platform::WriteRegistryText(hive, key, "Install Path 64", install_folder);
}

// Whether the module of that path is loaded in the process.
inline bool IsModuleLoaded(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (module != nullptr) dlclose(module);
  return module != nullptr;
}

// The sibling's live library objects and effects; -1 when the module is not loaded.
inline int SiblingLiveObjects(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (module == nullptr) return -1;
  const auto count = reinterpret_cast<int (*)()>(dlsym(module, "SiblingLiveObjects"));
  const int live = count != nullptr ? count() : -1;
  dlclose(module);
  return live;
}

// The host name the sibling's product manager was last told of; "(not loaded)" when the
// module is not loaded.
inline std::string SiblingHostName(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (module == nullptr) return "(not loaded)";
  const auto name = reinterpret_cast<const char* (*)()>(dlsym(module, "SiblingHostName"));
  const std::string host = name != nullptr ? name() : "(no export)";
  dlclose(module);
  return host;
}

}  // namespace test_support
