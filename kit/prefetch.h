#pragma once
// Reading a whole frame that is not in cache, a row loop outruns the processor's own
// prefetcher and stalls on its loads. Rows walked in blocks, each block asking for the
// source lines a few kilobytes ahead of it, keep the loads fed; the requests never fault,
// so they may run past the end of the image.

#include <algorithm>
#include <cstddef>

#include "kit/hot_loop.h"

namespace kit {

inline constexpr int kPrefetchBlockBytes = 256;
inline constexpr int kPrefetchAheadBytes = 4096;

// body(begin, end) over [0, count) in blocks of items of item_bytes source bytes each,
// the source lines ahead of every block requested first.
template <typename Body>
KIT_INLINE void InPrefetchedBlocks(const void* source, int item_bytes, int count, Body body) {
  const int block = std::max(1, kPrefetchBlockBytes / item_bytes);
  const char* ahead = static_cast<const char*>(source) + kPrefetchAheadBytes;
  for (int begin = 0; begin < count; begin += block) {
    const char* p = ahead + static_cast<std::ptrdiff_t>(begin) * item_bytes;
    for (int line = 0; line < kPrefetchBlockBytes; line += 64) __builtin_prefetch(p + line);
    body(begin, std::min(count, begin + block));
  }
}

}  // namespace kit
