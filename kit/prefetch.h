#pragma once
// Reading a whole frame that is not in cache, a row loop outruns the processor's own
// prefetcher and stalls on its loads, and on its stores too: a store to a line out of
// cache waits for the line as a load does. Rows walked in blocks, each block asking for
// the lines a few kilobytes ahead of it, keep both fed; the requests never fault, so they
// may run past the end of the image.

#include <algorithm>
#include <cstddef>

#include "kit/hot_loop.h"

namespace kit {

inline constexpr int kPrefetchBlockBytes = 256;
inline constexpr int kPrefetchAheadBytes = 4096;

// The lines of the block kPrefetchAheadBytes after p, to be read or to be written.
KIT_INLINE void PrefetchBlockAhead(const void* p) {
  const char* ahead = static_cast<const char*>(p) + kPrefetchAheadBytes;
  for (int line = 0; line < kPrefetchBlockBytes; line += 64) __builtin_prefetch(ahead + line);
}

KIT_INLINE void PrefetchBlockAheadForWriting(void* p) {
  char* ahead = static_cast<char*>(p) + kPrefetchAheadBytes;
  for (int line = 0; line < kPrefetchBlockBytes; line += 64) __builtin_prefetch(ahead + line, 1);
}

// body(begin, end) over [0, count) in blocks of items of source_bytes bytes in every
// source, the source lines ahead of every block requested first, and those of the
// destination (items of destination_bytes) when there is one.
template <int kSources, typename Body>
KIT_INLINE void InPrefetchedBlocks(const void* const (&sources)[kSources], int source_bytes,
                                   void* destination, int destination_bytes, int count, Body body) {
  const int block = std::max(1, kPrefetchBlockBytes / source_bytes);
  for (int begin = 0; begin < count; begin += block) {
    const std::ptrdiff_t at_source = static_cast<std::ptrdiff_t>(begin) * source_bytes;
    for (const void* source : sources)
      PrefetchBlockAhead(static_cast<const char*>(source) + at_source);
    if (destination != nullptr) {
      char* d =
          static_cast<char*>(destination) + static_cast<std::ptrdiff_t>(begin) * destination_bytes;
      for (int at = 0; at < block * destination_bytes; at += kPrefetchBlockBytes)
        PrefetchBlockAheadForWriting(d + at);
    }
    body(begin, std::min(count, begin + block));
  }
}

template <typename Body>
KIT_INLINE void InPrefetchedBlocks(const void* source, int source_bytes, void* destination,
                                   int destination_bytes, int count, Body body) {
  const void* const sources[] = {source};
  InPrefetchedBlocks(sources, source_bytes, destination, destination_bytes, count, body);
}

template <typename Body>
KIT_INLINE void InPrefetchedBlocks(const void* source, int source_bytes, int count, Body body) {
  InPrefetchedBlocks(source, source_bytes, nullptr, 0, count, body);
}

// The same over items rewritten in place, their lines requested for writing.
template <typename Body>
KIT_INLINE void InPrefetchedBlocksInPlace(void* image, int item_bytes, int count, Body body) {
  const int block = std::max(1, kPrefetchBlockBytes / item_bytes);
  for (int begin = 0; begin < count; begin += block) {
    PrefetchBlockAheadForWriting(static_cast<char*>(image) +
                                 static_cast<std::ptrdiff_t>(begin) * item_bytes);
    body(begin, std::min(count, begin + block));
  }
}

}  // namespace kit
