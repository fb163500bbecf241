/*
 * Loads the plug-in module, looks up its two exports and creates effects through them. Open gives
 * a PluginLibrary that has both exports; CreateLibrary then makes the library object that
 * CreateAllEffects and FindEffect ask for effects. Destroying the PluginLibrary releases the
 * module, so objects made from it must be let go first, because their code lives there.
 */
#include "host/plugin_library.h"

#include <dlfcn.h>

#include <cstdint>

#include "platform/module.h"

namespace host {
namespace {

// A library enumerates until null; a broken one that never returns null stops here.
constexpr uint32_t kMaxEffects = 1000;
// The indices the effect contract numbers, each asked even when an earlier one is null: a
// library that does not yet build every effect leaves gaps there.
constexpr uint32_t kNumberedEffects = 10;

// dlerror gives a pending message once and null after that, hence the fallback text.
std::string LoaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown reason";
}

}  // namespace

std::string DefaultPluginPath() {
  const std::string program = platform::ModuleFileName(nullptr);
  const size_t slash = program.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
  return folder + "/" + kPluginFileName;
}

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::string& path, std::string* error) {
  // The object exists before the load, so the return for missing exports releases the module
  // through the destructor. The constructor is private, which rules out make_unique.
  std::unique_ptr<PluginLibrary> library(new PluginLibrary());
  library->path_ = path.empty() ? DefaultPluginPath() : path;
  library->module_ = platform::LoadModule(library->path_);
  if (library->module_ == nullptr) {
    *error = "cannot load " + library->path_ + ": " + LoaderError();
    return nullptr;
  }
  library->get_effects_library_ = reinterpret_cast<GetEffectsLibraryFunction>(
      platform::ModuleSymbol(library->module_, "GetEffectsLibrary"));
  library->can_unload_ = reinterpret_cast<CanUnloadDLLNowFunction>(
      platform::ModuleSymbol(library->module_, "CanUnloadDLLNow"));
  if (library->get_effects_library_ == nullptr || library->can_unload_ == nullptr) {
    *error = library->path_ +
             " is not an effect library (GetEffectsLibrary or "
             "CanUnloadDLLNow missing)";
    return nullptr;
  }
  return library;
}

PluginLibrary::~PluginLibrary() {
  platform::FreeModule(module_);
}

ComPtr<IEffectLibrary> PluginLibrary::CreateLibrary() const {
  return ComPtr<IEffectLibrary>(get_effects_library_());
}

bool PluginLibrary::CanUnloadNow() const {
  return can_unload_();
}

// With effects only at 0 and 3, the loop asks 0 to 10 and stops at the null there; trimming the
// nulls at the end then leaves four entries, with gaps at 1 and 2.
std::vector<ComPtr<IVideoGPUEffect>> CreateAllEffects(IEffectLibrary* library) {
  std::vector<ComPtr<IVideoGPUEffect>> effects;
  for (uint32_t index = 0; index < kMaxEffects; ++index) {
    ComPtr<IVideoGPUEffect> effect(library->CreateEffect(index));
    if (!effect && index >= kNumberedEffects) break;
    effects.push_back(std::move(effect));
  }
  while (!effects.empty() && !effects.back()) effects.pop_back();
  return effects;
}

ComPtr<IVideoGPUEffect> FindEffect(IEffectLibrary* library, const std::string& name,
                                   std::vector<std::string>* names) {
  ComPtr<IVideoGPUEffect> found;
  for (ComPtr<IVideoGPUEffect>& effect : CreateAllEffects(library)) {
    if (!effect) continue;
    const char* effect_name = effect->GetName();
    const std::string display = effect_name != nullptr ? effect_name : "";
    if (names != nullptr) names->push_back(display);
    // The loop goes on after a match so that names gets the full list. Of two effects with the
    // same name the first is kept.
    if (!found && display == name) found = effect;
  }
  return found;
}

}  // namespace host
