#pragma once
// The plug-in as a host loads it: the module opened with the dynamic loader and its
// exports looked up by name. Tests load the library of the build tree this way.

#include <memory>
#include <string>
#include <vector>

#include "framework/effect_library.h"
#include "framework/exports.h"
#include "host/com_ptr.h"

namespace host {

inline constexpr char kPluginFileName[] = "libKestrova7.so";

// libKestrova7.so in the folder of the running program.
std::string DefaultPluginPath();

class PluginLibrary {
 public:
  // Loads the module at path (DefaultPluginPath when empty) and finds its exports;
  // null with a one-line reason in error when either fails.
  static std::unique_ptr<PluginLibrary> Open(const std::string& path, std::string* error);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // A new library object (GetEffectsLibrary); empty when the export returns null.
  ComPtr<IEffectLibrary> CreateLibrary() const;
  // The module's own answer (CanUnloadDLLNow).
  bool CanUnloadNow() const;

  const std::string& path() const { return path_; }
  HMODULE module() const { return module_; }

 private:
  PluginLibrary() = default;

  std::string path_;
  HMODULE module_ = nullptr;
  GetEffectsLibraryFunction get_effects_library_ = nullptr;
  CanUnloadDLLNowFunction can_unload_ = nullptr;
};

// The effect of the library whose display name is name, among CreateAllEffects; empty
// when there is none. names receives every display name seen.
ComPtr<IVideoGPUEffect> FindEffect(IEffectLibrary* library, const std::string& name,
                                   std::vector<std::string>* names);

// Every effect the library creates, at its index: 0 to 9 (the indices of the effect
// contract) each asked, null where this build of the library has no effect, then on until
// the first null; no null at the end.
std::vector<ComPtr<IVideoGPUEffect>> CreateAllEffects(IEffectLibrary* library);

}  // namespace host
