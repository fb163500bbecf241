#include "overlay/lib_link.h"

#include <memory>
#include <string>

#include "framework/exports.h"
#include "framework/module_entry.h"
#include "framework/paths.h"
#include "framework/product_manager_interfaces.h"
#include "framework/registry_access.h"
#include "platform/module.h"
#include "platform/registry.h"

namespace {

constexpr char kModuleValue[] = "GPULib64";
constexpr wchar_t kInstallFolderValue[] = L"Install Path 64";
constexpr size_t kFileNameBufferSize = 260;

// The module is looked for only in the two folders the link knows, so its file name must
// not name another folder: no separator, and neither "." nor "..".
bool IsBareFileName(const ZVString& name) {
  if (name.IsEmpty() || name == ZVString(".") || name == ZVString("..")) return false;
  return name.Find(ZVString("/"), 0) < 0;
}

ZVUnicodeString InstallFolder(const ZVString& registryName) {
  const ZVUnicodeString key = ZVUnicodeString(L"Software\\Zorvane\\") + registryName.ToUnicode();
  ZVUnicodeString folder = ReadRegWString(platform::kCurrentUserKey, key, kInstallFolderValue);
  if (folder.IsEmpty())
    folder = ReadRegWString(platform::kLocalMachineKey, key, kInstallFolderValue);
  return folder;
}

}  // namespace

CLibLink::~CLibLink() {
  Unload();
}

bool CLibLink::Open(const ZVString& registryName, const ZVString& libraryName) {
  registry_name_ = registryName;
  library_name_ = libraryName;
  char file_name[kFileNameBufferSize] = {};
  if (ReadProductString(registryName.c_str(), kModuleValue, file_name))
    file_name_ = ZVString(file_name);
  const bool loaded = Load(ModuleHandle());
  ListEffects();
  return loaded;
}

int32_t CLibLink::IndexOfEffect(const ZVString& effectName) const {
  for (size_t i = 0; i < effect_names_.size(); ++i) {
    if (effect_names_[i] == effectName) return static_cast<int32_t>(i);
  }
  return -1;
}

IVideoGPUEffect* CLibLink::CreateEffect(uint32_t index) {
  return library_ != nullptr ? library_->CreateEffect(index) : nullptr;
}

bool CLibLink::Load(HMODULE callerModule) {
  if (!IsBareFileName(file_name_)) return false;
  const ZVUnicodeString file_name = file_name_.ToUnicode();
  if (file_name.IsEmpty()) return false;
  // A relative folder would make the load depend on the current folder.
  const ZVUnicodeString folder = InstallFolder(registry_name_);
  if (folder.NotEmpty() && folder.Data()[0] == L'/' && LoadFromPath(folder + file_name))
    return true;
  return LoadFromPath(PathLibrary().GetPathBesideModule(callerModule, file_name));
}

bool CLibLink::LoadFromPath(const ZVUnicodeString& path) {
  Unload();
  const ZVString name = path.ToUTF8();
  if (name.IsEmpty()) return false;
  module_ = platform::LoadModule(std::string(name.c_str(), name.Length()));
  if (module_ == nullptr) return false;
  // A module without the export, or whose export gives no library object, stays loaded
  // until the link unloads it.
  const auto entry = reinterpret_cast<GetEffectsLibraryFunction>(
      platform::ModuleSymbol(module_, "GetEffectsLibrary"));
  if (entry == nullptr) return false;
  library_ = entry();
  if (library_ == nullptr) return false;
  IProductManager* manager = library_->GetProductManager();
  if (manager != nullptr) {
    const HostInfo host = GetHostInfo();
    manager->SetHostInfo(&host);
  }
  return true;
}

HostInfo CLibLink::GetHostInfo() {
  return HostInfo{"Overlay", L"", 0, 0};
}

void CLibLink::Unload() {
  if (library_ != nullptr) library_->Release();
  library_ = nullptr;
  if (module_ == nullptr) return;
  const auto can_unload =
      reinterpret_cast<CanUnloadDLLNowFunction>(platform::ModuleSymbol(module_, "CanUnloadDLLNow"));
  if (can_unload == nullptr || can_unload()) platform::FreeModule(module_);
  module_ = nullptr;
}

void CLibLink::ListEffects() {
  if (library_ == nullptr) return;
  for (uint32_t index = 0;; ++index) {
    const std::unique_ptr<IVideoGPUEffect, ReleaseInterface> effect(library_->CreateEffect(index));
    if (effect == nullptr) return;
    effect_names_.emplace_back(effect->GetName());
  }
}
