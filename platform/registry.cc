#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "platform/file_handle.h"
#include "platform/hive_format.h"
#include "platform/replace_file.h"

namespace platform {
namespace {

// The advisory lock that writers of one hive hold; released when the object goes.
class HiveLock {
 public:
  explicit HiveLock(const std::string& hive_path)
      : file_(open((hive_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (file_.get() < 0) return;
    int result;
    do {
      result = flock(file_.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    held_ = result == 0;
  }
  bool held() const { return held_; }

 private:
  FileHandle file_;
  bool held_ = false;
};

std::string ConfigHome() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    return config;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::string(home) + "/.config";
  }
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::string(found->pw_dir) + "/.config";
  }
  return {};
}

enum class LoadResult { kLoaded, kMissing, kUnreadable, kCorrupt };

struct LoadedHive {
  LoadResult result = LoadResult::kMissing;
  HiveContents contents;
  std::string error;  // why the file is corrupt
  struct stat identity {};
};

bool ReadAll(int fd, std::string* out) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out->append(chunk, static_cast<size_t>(n));
  }
}

LoadedHive LoadHive(const std::string& path) {
  LoadedHive loaded;
  FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    loaded.result = errno == ENOENT ? LoadResult::kMissing : LoadResult::kUnreadable;
    return loaded;
  }
  std::string text;
  if (fstat(file.get(), &loaded.identity) != 0 || !ReadAll(file.get(), &text)) {
    loaded.result = LoadResult::kUnreadable;
    return loaded;
  }
  std::optional<HiveContents> contents = HiveContents::Parse(text, &loaded.error);
  if (!contents) {
    loaded.result = LoadResult::kCorrupt;
    return loaded;
  }
  loaded.contents = std::move(*contents);
  loaded.result = LoadResult::kLoaded;
  return loaded;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the folder and its parents as needed.
bool MakeFolders(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (folder != "/" && folder != "." && !MakeFolders(FolderOf(folder))) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Renames a corrupt hive file to a name that no file has yet.
bool MoveAside(const std::string& path, const std::string& reason) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  for (int n = 1; n < 100; ++n) {
    std::string aside = path + ".corrupt-" + stamp;
    if (n > 1) aside += "-" + std::to_string(n);
    int result = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the no-replace rename: a hard link never replaces either.
      result = link(path.c_str(), aside.c_str());
      if (result == 0) unlink(path.c_str());
    }
    if (result == 0) {
      std::fprintf(stderr, "registry: %s is corrupt (%s); kept as %s, the hive starts empty\n",
                   path.c_str(), reason.c_str(), aside.c_str());
      return true;
    }
    if (errno != EEXIST) break;
  }
  return false;
}

// A corrupt file that cannot be set aside (a hive in a folder this process may not change)
// is reported once per process and file version; its values are ignored.
void ReportCorruptFile(const std::string& path, const LoadedHive& loaded) {
  static std::mutex mutex;
  static std::set<std::tuple<dev_t, ino_t, time_t, long>> reported;
  const auto& id = loaded.identity;
  std::lock_guard lock(mutex);
  if (reported.emplace(id.st_dev, id.st_ino, id.st_mtim.tv_sec, id.st_mtim.tv_nsec).second) {
    std::fprintf(stderr, "registry: %s is corrupt (%s) and cannot be set aside; it is ignored\n",
                 path.c_str(), loaded.error.c_str());
  }
}

// The contents of a hive for reading. A corrupt file is set aside, under the writers' lock
// so that a file a writer has just put in place is never taken for it.
std::optional<HiveContents> ReadableHive(Hive hive) {
  const std::string path = HiveFilePath(hive);
  if (path.empty()) return std::nullopt;
  LoadedHive loaded = LoadHive(path);
  if (loaded.result == LoadResult::kCorrupt) {
    HiveLock lock(path);
    if (lock.held()) loaded = LoadHive(path);
    if (loaded.result == LoadResult::kCorrupt) {
      if (!lock.held() || !MoveAside(path, loaded.error)) ReportCorruptFile(path, loaded);
      return std::nullopt;
    }
  }
  if (loaded.result != LoadResult::kLoaded) return std::nullopt;
  return std::move(loaded.contents);
}

}  // namespace

std::optional<Hive> HiveOfRootKey(HKEY root) {
  if (root == kCurrentUserKey) return Hive::kCurrentUser;
  if (root == kLocalMachineKey) return Hive::kLocalMachine;
  return std::nullopt;
}

std::string HiveFilePath(Hive hive) {
  const bool user = hive == Hive::kCurrentUser;
  if (const char* folder = std::getenv(kRegistryFolderVariable);
      folder != nullptr && folder[0] != '\0') {
    return std::string(folder) + (user ? "/current_user.hive" : "/local_machine.hive");
  }
  if (!user) return "/etc/zorvane/registry.hive";
  const std::string config = ConfigHome();
  return config.empty() ? std::string() : config + "/zorvane/registry.hive";
}

std::optional<std::string> ReadRegistryText(Hive hive, std::string_view key_path,
                                            std::string_view value_name) {
  const std::optional<HiveContents> contents = ReadableHive(hive);
  if (!contents) return std::nullopt;
  const std::string* text = contents->Find(key_path, value_name);
  if (text == nullptr) return std::nullopt;
  return *text;
}

bool WriteRegistryText(Hive hive, std::string_view key_path, std::string_view value_name,
                       std::string_view text) {
  const std::string path = HiveFilePath(hive);
  if (path.empty() || !MakeFolders(FolderOf(path))) return false;
  HiveLock lock(path);
  if (!lock.held()) return false;
  LoadedHive loaded = LoadHive(path);
  switch (loaded.result) {
    case LoadResult::kLoaded:
    case LoadResult::kMissing:
      break;
    case LoadResult::kUnreadable:
      return false;
    case LoadResult::kCorrupt:
      if (!MoveAside(path, loaded.error)) return false;
      loaded.contents = HiveContents();
      break;
  }
  loaded.contents.Set(key_path, value_name, text);
  return ReplaceFile(path, loaded.contents.Serialize());
}

std::vector<std::string> RegistrySubkeys(Hive hive, std::string_view key_path) {
  const std::optional<HiveContents> contents = ReadableHive(hive);
  if (!contents) return {};
  return contents->Subkeys(key_path);
}

}  // namespace platform
