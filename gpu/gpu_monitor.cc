#include "gpu/gpu_monitor.h"

#include <uuid/uuid.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

#include "platform/code_page.h"
#include "platform/module.h"
#include "platform/named_pipe.h"
#include "platform/process_launch.h"

namespace {

// How long a freshly started monitor gets to open its pipe.
constexpr auto kMonitorStartPause = std::chrono::milliseconds(100);

// The monitor program's path in the module's folder, as UTF-8.
bool MonitorPath(std::string* out) {
  wchar_t wide[kGPUMonitorPathCapacity];
  if (!GetGPUMonitorPath(wide)) return false;
  const std::optional<std::string> narrow = platform::WideToUtf8(wide);
  if (!narrow) return false;
  *out = *narrow;
  return true;
}

}  // namespace

bool MakeGuidString(char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return false;
  std::memset(buffer, 0, static_cast<size_t>(size));
  uuid_t id;
  uuid_generate(id);
  // The first field and the two 16-bit fields as numbers, then the eight last bytes.
  std::snprintf(buffer, static_cast<size_t>(size),
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", id[0],
                id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11],
                id[12], id[13], id[14], id[15]);
  return true;
}

bool SendGPUMonitorMessage(const char* host_name, const char* library_name, const char* effect_name,
                           const char* guid, const int32_t* state) {
  auto part = [](const char* text) { return text != nullptr ? text : ""; };
  std::string message = std::string(part(host_name)) + ";" + part(library_name) + ";" +
                        part(effect_name) + ";" + part(guid) + ";" +
                        (state != nullptr ? std::to_string(*state) : std::string());
  std::string socket_path;
  if (!platform::PipeSocketPath(kGPUMonitorPipeName, &socket_path)) return false;
  bool started = false;
  for (;;) {
    switch (platform::WriteToPipe(socket_path, message.data(), message.size())) {
      case platform::PipeWrite::kWritten:
        return true;
      case platform::PipeWrite::kMissing:
        if (started || IsGPUMonitorRunning() || !LaunchGPUMonitor()) return false;
        started = true;
        std::this_thread::sleep_for(kMonitorStartPause);
        break;
      case platform::PipeWrite::kBusy:
      case platform::PipeWrite::kRefused:
      case platform::PipeWrite::kFailed:
        // A busy monitor loses this message rather than holding up the frame; a pipe of
        // another user's gets none.
        return false;
    }
  }
}

bool IsGPUMonitorRunning() {
  return platform::IsProcessRunning(kGPUMonitorProgram);
}

bool LaunchGPUMonitor() {
  std::string path;
  return MonitorPath(&path) && platform::StartProcess(path);
}

bool GetGPUMonitorPath(wchar_t* out) {
  if (out == nullptr) return false;
  const std::optional<std::wstring> module =
      platform::Utf8ToWide(platform::ModuleFileName(platform::ThisModule()));
  if (!module || module->size() >= static_cast<size_t>(kGPUMonitorPathCapacity)) return false;
  const size_t separator = module->find_last_of(L"/\\");
  if (separator == std::wstring::npos || separator == 0) return false;
  const std::wstring folder = module->substr(0, separator + 1);
  std::wstring path = folder;
  for (const char* c = kGPUMonitorProgram; *c != '\0'; ++c)
    path.push_back(static_cast<wchar_t>(*c));
  if (folder.size() >= static_cast<size_t>(kGPUMonitorPathCapacity) ||
      path.size() >= static_cast<size_t>(kGPUMonitorPathCapacity)) {
    return false;
  }
  std::wmemcpy(out, path.c_str(), path.size() + 1);
  return true;
}
