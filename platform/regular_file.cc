/*
 * Opens a path without blocking, confirms on the open descriptor that it is a regular file, then
 * reads it in chunks up to a limit. Check and reads share one descriptor, so replacing the path in
 * between cannot change which file is read.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_handle.h"

namespace platform {

int OpenRegularFile(const std::string& path, struct stat* info) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
    close(fd);
    // Set after close, which may change errno itself; ReadRegularFile reads errno to tell a
    // missing file from an unreadable one.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

FileReadResult ReadRegularFile(const std::string& path, size_t max_bytes, std::string* contents,
                               struct stat* identity) {
  contents->clear();
  struct stat info {};
  FileHandle file(OpenRegularFile(path, &info));
  if (file.get() < 0) {
    return errno == ENOENT ? FileReadResult::kMissing : FileReadResult::kUnreadable;
  }
  if (identity != nullptr) *identity = info;
  // Only an early way out: files under /proc can report size 0, so the loop checks again.
  if (static_cast<unsigned long long>(info.st_size) > max_bytes) return FileReadResult::kTooLarge;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(file.get(), chunk, sizeof chunk);
    if (n == 0) return FileReadResult::kRead;
    if (n < 0) {
      if (errno == EINTR) continue;
      contents->clear();
      return FileReadResult::kUnreadable;
    }
    // A file that grows while it is read is held to the same limit.
    if (contents->size() + static_cast<size_t>(n) > max_bytes) {
      // Drops the chunks already appended, so a refused file leaves contents empty.
      contents->clear();
      return FileReadResult::kTooLarge;
    }
    contents->append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace platform
