#include "platform/named_pipe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

bool PipeSocketPath(const char* pipe_name, std::string* out) {
  if (pipe_name == nullptr || out == nullptr) return false;
  const char* name = std::strrchr(pipe_name, '\\');
  name = name != nullptr ? name + 1 : pipe_name;
  if (*name == '\0') return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path;
  if (runtime != nullptr && runtime[0] != '\0') {
    path = std::string(runtime) + "/" + name;
  } else {
    path = std::string("/tmp/") + name + "-" + std::to_string(getuid());
  }
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return false;
  *out = std::move(path);
  return true;
}

PipeWrite WriteToPipe(const std::string& socket_path, const void* data, size_t size) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.empty() || socket_path.size() >= sizeof address.sun_path) {
    return PipeWrite::kFailed;
  }
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return PipeWrite::kFailed;
  const ssize_t sent = sendto(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL,
                              reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int error = errno;
  close(fd);
  if (sent >= 0 && static_cast<size_t>(sent) == size) return PipeWrite::kWritten;
  if (sent >= 0) return PipeWrite::kFailed;
  switch (error) {
    case ENOENT:
    case ECONNREFUSED:
      return PipeWrite::kMissing;
    case EAGAIN:
      return PipeWrite::kBusy;
    default:
      return PipeWrite::kFailed;
  }
}

}  // namespace platform
