#pragma once
// The bytes of a still picture's file, for the decoders that read from memory.

#include <cstddef>
#include <cstdint>
#include <memory>

struct StillFile {
  // Reads the regular file at the wide path; false when it cannot be read, is larger
  // than kMaxStillFileBytes or its name is not valid text.
  bool Read(const wchar_t* path);

  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
};
