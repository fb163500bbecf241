// The GPU-usage monitor: owns the monitor pipe and prints every message it receives, one
// line each, on standard output.
//
//   GPUMonitor.exe [--count N] [--idle SECONDS]
//
// --count N      end after N messages.
// --idle SECONDS end after that long without a message (default 60, 0: never). The
//                library starts the monitor on its own when the pipe is missing, so a
//                monitor nobody uses goes away by itself.
// The first line, "listening on PATH", tells that the pipe is open.

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gpu/gpu_monitor.h"
#include "platform/named_pipe.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

// How long a connected writer may take to write its next message.
constexpr int kWriterPatienceMs = 1000;

void RequestStop(int) {
  stop_requested = 1;
}

bool ParseCount(const char* text, long* out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0) return false;
  *out = value;
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: GPUMonitor.exe [--count N] [--idle SECONDS]\n");
  return 2;
}

// True when a live monitor already owns the socket at that address.
bool IsOwned(const sockaddr_un& address) {
  const int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool owned =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return owned;
}

}  // namespace

int main(int argc, char** argv) {
  long count = 0;  // 0: no limit
  long idle_seconds = 60;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    if (option == "--count") {
      if (!ParseCount(argv[++i], &count)) return Usage();
    } else if (option == "--idle") {
      if (!ParseCount(argv[++i], &idle_seconds)) return Usage();
    } else {
      return Usage();
    }
  }

  std::string path;
  if (!platform::PipeSocketPath(kGPUMonitorPipeName, &path)) {
    std::fprintf(stderr, "GPUMonitor: no usable socket path for the monitor pipe\n");
    return 1;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (IsOwned(address)) {
    std::fprintf(stderr, "GPUMonitor: another monitor owns %s\n", path.c_str());
    return 1;
  }
  // A socket file left by a monitor that did not end cleanly.
  unlink(path.c_str());

  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    std::perror("GPUMonitor: socket");
    return 1;
  }
  // Only this user may write to the monitor.
  const mode_t previous_mask = umask(077);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  umask(previous_mask);
  if (!bound || listen(fd, SOMAXCONN) != 0) {
    std::perror("GPUMonitor: bind");
    close(fd);
    return 1;
  }

  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  std::printf("listening on %s\n", path.c_str());
  std::fflush(stdout);

  // Each writer connects, writes its messages and goes; writers are served one at a
  // time, in the order they connected, so that messages keep their order.
  std::vector<char> message(65536);
  long received = 0;
  int result = 0;
  while (stop_requested == 0 && (count == 0 || received < count)) {
    pollfd listening{fd, POLLIN, 0};
    const int ready =
        poll(&listening, 1, idle_seconds > 0 ? static_cast<int>(idle_seconds * 1000) : -1);
    if (ready == 0) break;
    if (ready < 0) {
      if (errno == EINTR) continue;
      std::perror("GPUMonitor: poll");
      result = 1;
      break;
    }
    const int writer = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (writer < 0) continue;
    while (count == 0 || received < count) {
      // A writer that stops writing without going is let go.
      pollfd reading{writer, POLLIN, 0};
      if (poll(&reading, 1, kWriterPatienceMs) <= 0) break;
      const ssize_t size = recv(writer, message.data(), message.size(), 0);
      if (size <= 0) break;
      std::fwrite(message.data(), 1, static_cast<size_t>(size), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
      ++received;
    }
    close(writer);
  }
  close(fd);
  unlink(path.c_str());
  return result;
}
