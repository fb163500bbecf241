#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/file_handle.h"
#include "platform/file_path.h"

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
constexpr char kTemporaryMark[] = ".tmp-";

bool Fail(std::string* error, const std::string& path, const char* reason = nullptr) {
  const int code = errno;
  if (error != nullptr) {
    *error = "cannot write " + path + ": " + (reason != nullptr ? reason : std::strerror(code));
  }
  errno = code;
  return false;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file that path names once every link in its last part is followed; false with errno
// set for a loop of links or a link that cannot be read. Links in the folders above are
// left to the kernel, which follows them in every call below.
bool FollowLinks(std::string path, std::string* target) {
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = std::move(path);
      return true;
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), link, sizeof link);
    if (n < 0) return false;
    if (static_cast<size_t>(n) == sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string to(link, static_cast<size_t>(n));
    path = to.starts_with('/') ? to : FolderOf(path) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

// Whether rest is "PID-N" of a temporary whose process no longer runs.
bool LeftByEndedProcess(std::string_view rest) {
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash + 1 == rest.size()) return false;
  pid_t pid = 0;
  unsigned long serial = 0;
  const char* pid_end = rest.data() + dash;
  const char* end = rest.data() + rest.size();
  const auto [after_pid, pid_error] = std::from_chars(rest.data(), pid_end, pid);
  const auto [after_serial, serial_error] = std::from_chars(pid_end + 1, end, serial);
  if (pid_error != std::errc() || after_pid != pid_end || serial_error != std::errc() ||
      after_serial != end || pid <= 0 || pid == getpid()) {
    return false;
  }
  return kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporaries of the file name in folder that a process killed while saving
// left behind.
void RemoveLeftTemporaries(const std::string& folder, const std::string& name) {
  struct FolderCloser {
    void operator()(DIR* folder) const { closedir(folder); }
  };
  const std::unique_ptr<DIR, FolderCloser> entries(opendir(folder.c_str()));
  if (entries == nullptr) return;
  const std::string prefix = name + kTemporaryMark;
  while (const dirent* entry = readdir(entries.get())) {
    const std::string_view file = entry->d_name;
    if (file.starts_with(prefix) && LeftByEndedProcess(file.substr(prefix.size()))) {
      unlinkat(dirfd(entries.get()), entry->d_name, 0);
    }
  }
}

std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> serial{0};
  return target + kTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(serial++);
}

// Gives the new file the old one's owner and group; false when the process may not.
bool KeepOwner(int fd, const struct stat& old) {
  // Without the right to give the file away the group may still be kept.
  return fchown(fd, old.st_uid, old.st_gid) == 0 ||
         fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// Writes the new file: the old one's owner where allowed and its permissions, then the
// contents, flushed to disk.
bool Fill(int fd, std::string_view contents, const struct stat* old) {
  if (old != nullptr) {
    KeepOwner(fd, *old);
    if (fchmod(fd, old->st_mode & 07777) != 0) return false;
  }
  return WriteAll(fd, contents) && fsync(fd) == 0;
}

// Removes a named temporary unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) unlink(name_.c_str());
  }
  void Name(std::string name) { name_ = std::move(name); }
  bool RenameTo(const std::string& target) {
    if (rename(name_.c_str(), target.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  std::string name_;
};

// Gives a written file without a name a temporary name beside the target; false when the
// link cannot be made.
bool LinkUnnamed(int fd, const std::string& target, TemporaryFile* temporary) {
  // Linking by descriptor needs a privilege; its name under /proc does not.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary->Name(std::move(name));
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool WriteNamed(const std::string& target, std::string_view contents, const struct stat* old,
                TemporaryFile* temporary) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    std::string name = TemporaryName(target);
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) temporary->Name(std::move(name));
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  FileHandle file(fd);
  return Fill(fd, contents, old) && file.Close();
}

// Writing to a FIFO whose reader has gone raises SIGPIPE, which would end the whole process
// (for the plug-in, its host). The signal is held back for this thread while the object
// lives and one that the writes raised is taken away; the write fails with EPIPE instead.
class BrokenPipeHeld {
 public:
  BrokenPipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;
  ~BrokenPipeHeld() {
    if (!held_) return;
    const int code = errno;
    if (!was_pending_) {
      const timespec now{};
      while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    errno = code;
  }

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_ = false;
  bool held_ = false;
};

// A FIFO or a character device takes the contents as they come; there is nothing to rename.
bool WriteInPlace(const std::string& target, const std::string& path, std::string_view contents,
                  std::string* error) {
  // Without a reader a FIFO would make open wait; not blocking, it fails at once.
  FileHandle file(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    return Fail(error, path, errno == ENXIO ? "no process reads from it" : nullptr);
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return Fail(error, path);
  if (!S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) {
    return Fail(error, path, "it was replaced while being opened");
  }
  const int flags = fcntl(file.get(), F_GETFL);
  if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Fail(error, path);
  const BrokenPipeHeld held;
  if (!WriteAll(file.get(), contents) || !file.Close()) return Fail(error, path);
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view contents, std::string* error) {
  std::string target;
  if (!FollowLinks(path, &target)) return Fail(error, path);
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    if (S_ISFIFO(old.st_mode) || S_ISCHR(old.st_mode)) {
      return WriteInPlace(target, path, contents, error);
    }
    return Fail(error, path,
                S_ISDIR(old.st_mode) ? "it is a folder"
                                     : "it is not a regular file, a FIFO or a character device");
  }
  const struct stat* keep = exists ? &old : nullptr;
  const std::string folder = FolderOf(target);
  RemoveLeftTemporaries(folder, FileNameOf(target));
  TemporaryFile temporary;
  // A file without a name leaves nothing behind when the process dies while writing it.
  FileHandle unnamed(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  bool named = false;
  if (unnamed.get() >= 0) {
    if (!Fill(unnamed.get(), contents, keep)) return Fail(error, path);
    named = LinkUnnamed(unnamed.get(), target, &temporary);
    if (!unnamed.Close()) return Fail(error, path);
  }
  if (!named && !WriteNamed(target, contents, keep, &temporary)) return Fail(error, path);
  if (!temporary.RenameTo(target)) return Fail(error, path);
  return true;
}

}  // namespace platform
