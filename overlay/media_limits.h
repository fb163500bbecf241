#pragma once
// The largest pictures the media code decodes. A file that declares more is refused
// before any pixel memory is taken, so a small hostile file cannot make the process
// allocate gigabytes.

#include <cstdint>

inline constexpr int64_t kMaxMediaSide = 16384;
inline constexpr int64_t kMaxMediaPixels = int64_t{1} << 26;  // 8192 x 8192

// True for a picture of at least 1 x 1 within both limits.
constexpr bool MediaSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxMediaSide && height <= kMaxMediaSide &&
         width * height <= kMaxMediaPixels;
}
