#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/file_handle.h"

namespace platform {

int OpenRegularFile(const char* path, int64_t* size) {
  if (path == nullptr || path[0] == '\0') return -1;
  // Non-blocking, so that a FIFO opens at once; the type check then refuses it.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  if (size != nullptr) *size = info.st_size;
  return fd;
}

bool ReadRegularFile(const char* path, uint64_t max_bytes, std::unique_ptr<uint8_t[]>* bytes,
                     size_t* size) {
  bytes->reset();
  *size = 0;
  int64_t length = 0;
  FileHandle file(OpenRegularFile(path, &length));
  if (file.get() < 0 || length < 0 || static_cast<uint64_t>(length) > max_bytes) return false;
  std::unique_ptr<uint8_t[]> content(new (std::nothrow) uint8_t[length > 0 ? length : 1]);
  if (content == nullptr) return false;
  size_t done = 0;
  while (done < static_cast<size_t>(length)) {
    const ssize_t n = read(file.get(), content.get() + done, static_cast<size_t>(length) - done);
    if (n == 0) break;  // the file shrank while read: what was there is its content
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  *bytes = std::move(content);
  *size = done;
  return true;
}

}  // namespace platform
