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

CLibLinkBase::~CLibLinkBase() {
  Unload();
}

bool CLibLinkBase::Load(HMODULE callerModule) {
  const ZVString bare_name = GetFileName();
  if (!IsBareFileName(bare_name)) return false;
  const ZVUnicodeString file_name = bare_name.ToUnicode();
  if (file_name.IsEmpty()) return false;
  // A relative folder would make the load depend on the current folder.
  const ZVUnicodeString folder = InstallFolder(GetLibraryName());
  if (folder.NotEmpty() && folder.Data()[0] == L'/' && LoadFromPath((folder + file_name).c_str()))
    return true;
  return LoadFromPath(PathLibrary().GetPathBesideModule(callerModule, file_name).c_str());
}

bool CLibLinkBase::LoadFromPath(const wchar_t* path) {
  Unload();
  if (path == nullptr) return false;
  const ZVString name = ZVUnicodeString(path).ToUTF8();
  if (name.IsEmpty()) return false;
  module_ = platform::LoadModule(std::string(name.c_str(), name.Length()));
  if (module_ == nullptr) return false;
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

bool CLibLinkBase::Unload() {
  if (library_ != nullptr) library_->Release();
  library_ = nullptr;
  if (module_ == nullptr) return true;
  const auto can_unload =
      reinterpret_cast<CanUnloadDLLNowFunction>(platform::ModuleSymbol(module_, "CanUnloadDLLNow"));
  if (can_unload == nullptr || can_unload()) platform::FreeModule(module_);
  module_ = nullptr;
  return true;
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
  return library() != nullptr ? library()->CreateEffect(index) : nullptr;
}

HostInfo CLibLink::GetHostInfo() {
  return HostInfo{"Overlay", L"", 0, 0};
}

void CLibLink::ListEffects() {
  if (library() == nullptr) return;
  for (uint32_t index = 0;; ++index) {
    const std::unique_ptr<IVideoGPUEffect, ReleaseInterface> effect(library()->CreateEffect(index));
    if (effect == nullptr) return;
    effect_names_.emplace_back(effect->GetName());
  }
}
