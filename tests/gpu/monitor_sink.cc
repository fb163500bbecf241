/*
 * Points XDG_RUNTIME_DIR at a temporary folder and, if asked, listens on a Unix socket at the
 * monitor pipe's path. The destructor undoes both. Receive drains waiting connections without
 * blocking, and MessageParts splits one message into fields.
 */
#include "tests/gpu/monitor_sink.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "gpu/gpu_monitor.h"
#include "platform/named_pipe.h"

namespace gputest {

MonitorSink::MonitorSink(bool listen) {
  // The flag tells an unset variable from an empty one, so the destructor restores the right
  // state.
  if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
    had_runtime_dir_ = true;
    previous_runtime_dir_ = previous;
  }
  setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
  if (!listen) return;
  std::string path;
  if (!platform::PipeSocketPath(kGPUMonitorPipeName, &path)) return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // SOCK_SEQPACKET keeps message boundaries, so one recv yields one message; SOCK_NONBLOCK lets
  // accept4 fail once no connection waits, ending Receive.
  socket_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket_ >= 0 &&
      (bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
       ::listen(socket_, SOMAXCONN) != 0)) {
    close(socket_);
    socket_ = -1;
  }
}

MonitorSink::~MonitorSink() {
  if (socket_ >= 0) close(socket_);
  if (had_runtime_dir_) {
    setenv("XDG_RUNTIME_DIR", previous_runtime_dir_.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

std::vector<std::string> MonitorSink::Receive() {
  std::vector<std::string> messages;
  if (socket_ < 0) return messages;
  char buffer[4096];
  // Writers in the order they connected, each with what it wrote before it went.
  for (int writer; (writer = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
    for (;;) {
      // Accepted sockets do not inherit SOCK_NONBLOCK on Linux; without MSG_DONTWAIT a writer
      // still connected would block here.
      const ssize_t size = recv(writer, buffer, sizeof buffer, MSG_DONTWAIT);
      if (size <= 0) break;
      messages.emplace_back(buffer, static_cast<size_t>(size));
    }
    close(writer);
  }
  return messages;
}

std::vector<std::string> MessageParts(const std::string& message) {
  // Starting with one part, an empty message gives one empty string, and "a;;b" gives three parts.
  std::vector<std::string> parts(1);
  for (const char c : message) {
    if (c == ';') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

}  // namespace gputest
