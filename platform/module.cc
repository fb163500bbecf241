#include "platform/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>

namespace platform {
namespace {

const int kAnchor = 0;

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

HMODULE ThisModule() {
  Dl_info info{};
  if (dladdr(&kAnchor, &info) != 0 && info.dli_fname != nullptr) {
    // Asking without loading gives the handle of the module already in the process;
    // the extra reference it takes is dropped at once, the module stays loaded.
    if (void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD)) {
      dlclose(handle);
      return handle;
    }
  }
  void* self = dlopen(nullptr, RTLD_LAZY);
  return self;
}

std::string ModuleFileName(HMODULE module) {
  if (module == nullptr) return ExecutablePath();
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
  if (map->l_name == nullptr || map->l_name[0] == '\0') return ExecutablePath();
  return map->l_name;
}

HMODULE LoadModule(const std::string& path) {
  if (path.empty()) return nullptr;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void FreeModule(HMODULE module) {
  if (module != nullptr) dlclose(module);
}

void* ModuleSymbol(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return dlsym(module, name);
}

}  // namespace platform
