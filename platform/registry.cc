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
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "platform/file_handle.h"
#include "platform/file_path.h"
#include "platform/hive_format.h"
#include "platform/regular_file.h"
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

LoadedHive LoadHive(const std::string& path) {
  LoadedHive loaded;
  std::string text;
  switch (ReadRegularFile(path, kMaxHiveFileBytes, &text, &loaded.identity)) {
    case FileReadResult::kRead:
      break;
    case FileReadResult::kMissing:
      loaded.result = LoadResult::kMissing;
      return loaded;
    case FileReadResult::kUnreadable:
      loaded.result = LoadResult::kUnreadable;
      return loaded;
    case FileReadResult::kTooLarge:
      loaded.result = LoadResult::kCorrupt;
      loaded.error = "larger than 1 MiB";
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

bool SameVersion(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The hive last read from each file, so that a file is read and parsed again only when it
// has changed: another file in its place (every write renames one there), another size or
// another modification time. A corrupt file that could not be set aside is kept as a
// version to ignore.
class HiveCache {
 public:
  using Contents = std::shared_ptr<const HiveContents>;

  // Whether the file whose status is now was read last; contents then receives what it
  // gave (null for a version to ignore).
  bool Find(Hive hive, const std::string& path, const struct stat& now, Contents* contents) {
    std::lock_guard lock(mutex_);
    const Entry& entry = entries_[Slot(hive)];
    if (entry.path != path || !SameVersion(entry.identity, now)) return false;
    *contents = entry.contents;
    return true;
  }

  void Keep(Hive hive, const std::string& path, const struct stat& identity, Contents contents) {
    std::lock_guard lock(mutex_);
    entries_[Slot(hive)] = Entry{path, identity, std::move(contents)};
  }

 private:
  struct Entry {
    std::string path;
    struct stat identity {};
    Contents contents;
  };
  static size_t Slot(Hive hive) { return hive == Hive::kCurrentUser ? 0 : 1; }

  std::mutex mutex_;
  Entry entries_[2];
};

HiveCache& Cache() {
  static HiveCache cache;
  return cache;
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

// The contents of a hive for reading; null when there are none. A corrupt file is set
// aside, under the writers' lock so that a file a writer has just put in place is never
// taken for it.
std::shared_ptr<const HiveContents> ReadableHive(Hive hive) {
  const std::string path = HiveFilePath(hive);
  struct stat now {};
  if (path.empty() || stat(path.c_str(), &now) != 0) return nullptr;
  HiveCache::Contents contents;
  if (Cache().Find(hive, path, now, &contents)) return contents;
  LoadedHive loaded = LoadHive(path);
  if (loaded.result == LoadResult::kCorrupt) {
    HiveLock lock(path);
    if (lock.held()) loaded = LoadHive(path);
    if (loaded.result == LoadResult::kCorrupt) {
      if (!lock.held() || !MoveAside(path, loaded.error)) {
        ReportCorruptFile(path, loaded);
        Cache().Keep(hive, path, loaded.identity, nullptr);
      }
      return nullptr;
    }
  }
  if (loaded.result != LoadResult::kLoaded) return nullptr;
  contents = std::make_shared<const HiveContents>(std::move(loaded.contents));
  Cache().Keep(hive, path, loaded.identity, contents);
  return contents;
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
  const std::shared_ptr<const HiveContents> contents = ReadableHive(hive);
  if (contents == nullptr) return std::nullopt;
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
  // A larger file would be refused as corrupt on its next read, losing every value in it.
  const std::string file = loaded.contents.Serialize();
  return file.size() <= kMaxHiveFileBytes && ReplaceFile(path, file);
}

std::vector<std::string> RegistrySubkeys(Hive hive, std::string_view key_path) {
  const std::shared_ptr<const HiveContents> contents = ReadableHive(hive);
  if (contents == nullptr) return {};
  return contents->Subkeys(key_path);
}

}  // namespace platform
