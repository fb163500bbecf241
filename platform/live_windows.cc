#include "platform/live_windows.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

std::mutex live_mutex;
// Built before the static objects of a module, which may hold windows, and so destroyed
// after them.
std::map<const void*, WindowKind> live_windows __attribute__((init_priority(101)));

}  // namespace

void AddLiveWindow(const void* window, WindowKind kind) {
  std::lock_guard lock(live_mutex);
  live_windows[window] = kind;
}

void RemoveLiveWindow(const void* window) {
  std::lock_guard lock(live_mutex);
  live_windows.erase(window);
}

bool IsLiveWindow(HWND window, WindowKind kind) {
  std::lock_guard lock(live_mutex);
  const auto found = live_windows.find(window);
  return found != live_windows.end() && found->second == kind;
}

}  // namespace platform
