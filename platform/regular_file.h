#pragma once
// Reading a whole file that comes from outside the library (a preset, the language file,
// a registry hive). Only a regular file is read: opening never blocks (a FIFO without a
// writer would make open wait forever) and anything that is not a regular file (a FIFO, a
// device, a folder) is refused before a byte is read.

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace platform {

enum class FileReadResult {
  kRead,
  kMissing,     // no file of that name
  kUnreadable,  // cannot be opened or read, or is not a regular file
  kTooLarge,    // more than the most bytes asked for
};

// A read-only descriptor of the regular file at path, with its status in info; -1 (errno
// telling why, EINVAL when it is no regular file) for anything else.
int OpenRegularFile(const std::string& path, struct stat* info);

// Reads the file at path into contents when it is a regular file of at most max_bytes
// bytes; identity, when given, receives its status as the opened file has it.
FileReadResult ReadRegularFile(const std::string& path, size_t max_bytes, std::string* contents,
                               struct stat* identity = nullptr);

}  // namespace platform
