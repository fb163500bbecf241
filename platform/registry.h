#pragma once
// The registry: text values under keys, in two hives, each one file (format in
// hive_format.h).
//
//   current user   $XDG_CONFIG_HOME/zorvane/registry.hive (default ~/.config/zorvane/...)
//   local machine  /etc/zorvane/registry.hive
//
// When the environment variable KESTROVA_REGISTRY_DIR names a folder, both hives live
// there instead, as current_user.hive and local_machine.hive (tests use a temporary one).
//
// Reads take a consistent snapshot of the file without locking; the parsed hive is kept and
// the file read again only when it has changed (another file in its place, another size or
// modification time). A write holds an advisory lock on "<hive file>.lock" while it reads
// the file, changes it and puts the new file in place (a temporary file renamed over the
// old one), so writers in any number of processes and threads never lose each other's
// values and a reader never sees half a file. A hive file that is corrupt or larger than
// kMaxHiveFileBytes is renamed aside to "<hive file>.corrupt-<time>" (never overwritten)
// with a message on standard error, and the hive starts empty; a write that would make the
// file larger than that fails. A hive file that is not a regular file is not read.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

namespace platform {

enum class Hive { kCurrentUser, kLocalMachine };

inline constexpr char kRegistryFolderVariable[] = "KESTROVA_REGISTRY_DIR";

// The largest hive file that is read. The library's own settings take a few KiB.
inline constexpr size_t kMaxHiveFileBytes = size_t{1} << 20;

namespace registry_detail {
inline char current_user_root;
inline char local_machine_root;
}  // namespace registry_detail

// Root-key handles for callers that pass a hive as a key handle.
inline constexpr HKEY kCurrentUserKey = &registry_detail::current_user_root;
inline constexpr HKEY kLocalMachineKey = &registry_detail::local_machine_root;

// The hive of a root-key handle; nothing for any other handle.
std::optional<Hive> HiveOfRootKey(HKEY root);

// The file of a hive; empty when the current user has no home folder.
std::string HiveFilePath(Hive hive);

// The text of a value; nothing when the hive, the key or the value is missing.
std::optional<std::string> ReadRegistryText(Hive hive, std::string_view key_path,
                                            std::string_view value_name);

// Creates the key when needed and stores the text value. False when the hive file cannot be
// read or written or would grow beyond kMaxHiveFileBytes (the old file then stays as it
// was).
bool WriteRegistryText(Hive hive, std::string_view key_path, std::string_view value_name,
                       std::string_view text);

// The names of the keys directly below a key; empty when there are none or the key is
// missing.
std::vector<std::string> RegistrySubkeys(Hive hive, std::string_view key_path);

}  // namespace platform
