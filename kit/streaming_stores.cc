#include "kit/streaming_stores.h"

#include <unistd.h>

namespace kit {
namespace {

// Where the system does not tell the size of the last-level cache.
constexpr long kAssumedCacheBytes = 32L << 20;

std::size_t HalfTheLastLevelCache() {
  long bytes = sysconf(_SC_LEVEL3_CACHE_SIZE);
  if (bytes <= 0) bytes = sysconf(_SC_LEVEL2_CACHE_SIZE);
  if (bytes <= 0) bytes = kAssumedCacheBytes;
  return static_cast<std::size_t>(bytes) / 2;
}

}  // namespace

std::size_t StreamedOutputBytes() {
  static const std::size_t bytes = HalfTheLastLevelCache();
  return bytes;
}

}  // namespace kit
