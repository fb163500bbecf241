#include "platform/window_classes.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform {
namespace {

using ClassKey = std::pair<std::string, HMODULE>;

std::mutex classes_mutex;
// Built before every other static object of a module and so destroyed after them all:
// static objects unregister their classes when the module is unloaded.
std::map<ClassKey, WindowClass> classes __attribute__((init_priority(101)));

}  // namespace

bool RegisterWindowClass(HMODULE module, const WindowClass& window_class) {
  if (window_class.name.empty() || window_class.proc == nullptr) return false;
  std::lock_guard lock(classes_mutex);
  return classes.emplace(ClassKey(window_class.name, module), window_class).second;
}

bool UnregisterWindowClass(const std::string& name, HMODULE module) {
  std::lock_guard lock(classes_mutex);
  return classes.erase(ClassKey(name, module)) != 0;
}

bool FindWindowClass(const std::string& name, HMODULE module, WindowClass* out) {
  std::lock_guard lock(classes_mutex);
  const auto found = classes.find(ClassKey(name, module));
  if (found == classes.end() || out == nullptr) return found != classes.end();
  *out = found->second;
  return true;
}

}  // namespace platform
