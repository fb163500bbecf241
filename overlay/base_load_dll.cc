#include "overlay/base_load_dll.h"

#include <cstring>
#include <string>

#include "framework/module_entry.h"
#include "framework/paths.h"
#include "platform/module.h"

namespace {

// The text after the last '/' or '\', or all of it.
const char* FileNamePart(const char* file) {
  const char* name = file;
  for (const char* p = file; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

// The folder of this module's own file, with its trailing '/'; empty when unknown.
std::string OwnFolder() {
  const ZVString folder = PathLibrary().GetModuleFolder(ModuleHandle()).ToUTF8();
  if (folder.IsEmpty()) return {};
  return std::string(folder.c_str(), folder.Length()) + "/";
}

}  // namespace

CBaseLoadDll::~CBaseLoadDll() {
  CBaseLoadDll::Unload();
  use_own_folder_ = 0;
  name_.Clear();
}

bool CBaseLoadDll::IsLoaded() {
  return module_ != nullptr;
}

uint32_t CBaseLoadDll::Load(const char* file) {
  Unload();
  if (file == nullptr || file[0] == '\0') return kLoadDllNoFileName;
  try {
    module_ = platform::LoadModule(file);
    // The folder stands in the search after the places the loader looks in itself. A name
    // with a folder in it is loaded from there only.
    if (module_ == nullptr && use_own_folder_ != 0 && std::strchr(file, '/') == nullptr) {
      const std::string folder = OwnFolder();
      if (!folder.empty()) module_ = platform::LoadModule(folder + file);
    }
  } catch (...) {
    // Going on with whatever handle was obtained.
  }
  if (module_ == nullptr) return kLoadDllLoadFailed;
  name_ = ZVString(FileNamePart(file));
  return kLoadDllOk;
}

void CBaseLoadDll::Unload() {
  platform::FreeModule(module_);
  module_ = nullptr;
  name_.Clear();
}

bool CBaseLoadDll::GetName(ZVString* out) {
  if (!IsLoaded() || out == nullptr) return false;
  *out = name_;
  return out->Equals(name_);
}

void CBaseLoadDll::SetUseOwnFolder(uint32_t flag) {
  use_own_folder_ = flag;
}
