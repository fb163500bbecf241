#include "platform/named_pipe.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_handle.h"

namespace platform {
namespace {

PipeWrite WriteError(int error) {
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

}  // namespace

bool MakePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat status {};
  // Not followed: a link planted in a shared folder may point anywhere.
  if (lstat(path.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}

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
    // /tmp is everyone's: a fixed name there could be taken by another user first.
    const std::string folder = "/tmp/zorvane-" + std::to_string(geteuid());
    if (!MakePrivateFolder(folder)) return false;
    path = folder + "/" + name;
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
  const FileHandle socket_fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket_fd.get() < 0) return PipeWrite::kFailed;
  if (connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return WriteError(errno);
  // The messages name the host, the product and the effect: they go to this user only.
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(socket_fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
      length != sizeof peer || peer.uid != geteuid()) {
    return PipeWrite::kRefused;
  }
  const ssize_t sent = send(socket_fd.get(), data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent >= 0)
    return static_cast<size_t>(sent) == size ? PipeWrite::kWritten : PipeWrite::kFailed;
  return WriteError(errno);
}

}  // namespace platform
