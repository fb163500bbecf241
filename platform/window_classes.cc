#include "platform/window_classes.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform {
namespace {

using ClassKey = std::pair<std::string, HMODULE>;

std::mutex classes_mutex;
// Never destroyed: static objects unregister their classes at unload, after the
// registrations of the process may already have been torn down otherwise.
std::map<ClassKey, WindowClass>& Classes() {
  static auto* classes = new std::map<ClassKey, WindowClass>;
  return *classes;
}

}  // namespace

bool RegisterWindowClass(HMODULE module, const WindowClass& window_class) {
  if (window_class.name.empty() || window_class.proc == nullptr) return false;
  std::lock_guard lock(classes_mutex);
  return Classes().emplace(ClassKey(window_class.name, module), window_class).second;
}

bool UnregisterWindowClass(const std::string& name, HMODULE module) {
  std::lock_guard lock(classes_mutex);
  return Classes().erase(ClassKey(name, module)) != 0;
}

bool FindWindowClass(const std::string& name, HMODULE module, WindowClass* out) {
  std::lock_guard lock(classes_mutex);
  const auto found = Classes().find(ClassKey(name, module));
  if (found == Classes().end() || out == nullptr) return found != Classes().end();
  *out = found->second;
  return true;
}

}  // namespace platform
