#pragma once
// Reading files named from outside: only regular files are opened, and opening never
// blocks (a FIFO without a writer, a device) and never follows into a folder.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// A read-only descriptor of the regular file at path (UTF-8), or -1 for anything else
// (missing, unreadable, a folder, a FIFO, a device). *size gets the file's length.
int OpenRegularFile(const char* path, int64_t* size);

// The whole content of the regular file at path, when it holds at most max_bytes bytes.
// False, with nothing kept, for anything OpenRegularFile refuses, a longer file, a read
// error or a lack of memory.
bool ReadRegularFile(const char* path, uint64_t max_bytes, std::unique_ptr<uint8_t[]>* bytes,
                     size_t* size);

}  // namespace platform
