#include "platform/process_launch.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// The longest process name the system keeps.
constexpr size_t kProcessNameLength = 15;

std::mutex started_mutex;
std::vector<pid_t>& Started() {
  static std::vector<pid_t> started;
  return started;
}

// Collects the programs started here that have ended, so that none stays a zombie.
void ReapStarted() {
  std::lock_guard<std::mutex> lock(started_mutex);
  std::vector<pid_t>& started = Started();
  started.erase(std::remove_if(started.begin(), started.end(),
                               [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                started.end());
}

bool IsDigits(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

// The name and the state letter of one process, from /proc/PID/stat ("PID (name) S ...").
// Read with plain system calls: the process may end while it is read, and the read then
// fails (a stream would throw from inside the iterator).
bool ReadProcess(const char* pid, std::string* name, char* state) {
  const int fd = open((std::string("/proc/") + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[1024];
  const ssize_t length = read(fd, buffer, sizeof buffer);
  close(fd);
  if (length <= 0) return false;
  const std::string stat(buffer, static_cast<size_t>(length));
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open ||
      close + 2 >= stat.size()) {
    return false;
  }
  *name = stat.substr(open + 1, close - open - 1);
  *state = stat[close + 2];
  return true;
}

}  // namespace

bool IsProcessRunning(const char* executable_name) {
  if (executable_name == nullptr || *executable_name == '\0') return false;
  ReapStarted();
  const std::string wanted(executable_name,
                           std::min(std::strlen(executable_name), kProcessNameLength));
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (proc == nullptr) return false;
  while (const dirent* entry = readdir(proc.get())) {
    if (!IsDigits(entry->d_name)) continue;
    std::string name;
    char state = 0;
    if (ReadProcess(entry->d_name, &name, &state) && state != 'Z' &&
        strcasecmp(name.c_str(), wanted.c_str()) == 0) {
      return true;
    }
  }
  return false;
}

bool StartProcess(const std::string& path) {
  if (path.empty()) return false;
  ReapStarted();
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  pid_t pid = 0;
  if (ok) {
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ok = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (ok) {
    std::lock_guard<std::mutex> lock(started_mutex);
    Started().push_back(pid);
  }
  return ok;
}

}  // namespace platform
