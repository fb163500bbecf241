#pragma once
// Argument checks and row addressing shared by the kit's kernels.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kit/status.h"

namespace kit {

// The checks every kit call makes on each image it is given. Samples wider than a byte
// must sit on their own boundary, so that vector loads never straddle a sample.
inline Status CheckImage(const void* image, int stride, int width, int height,
                         int sample_bytes = 1) {
  if (image == nullptr) return kNullPointer;
  if (width < 1 || height < 1) return kBadSize;
  if (stride < 1 || stride % sample_bytes != 0) return kBadStride;
  if (reinterpret_cast<uintptr_t>(image) % sample_bytes != 0) return kMisaligned;
  return kOk;
}

// CheckImage, then rows of width pixels of `channels` samples each within the stride.
inline Status CheckRows(const void* image, int stride, int width, int height, int channels,
                        int sample_bytes) {
  if (Status s = CheckImage(image, stride, width, height, sample_bytes); s != kOk) return s;
  if (static_cast<int64_t>(width) * channels * sample_bytes > stride) return kBadStride;
  return kOk;
}

template <typename T>
T* RowOf(void* image, int stride, int y) {
  return reinterpret_cast<T*>(static_cast<uint8_t*>(image) + static_cast<ptrdiff_t>(y) * stride);
}

template <typename T>
const T* RowOf(const void* image, int stride, int y) {
  return reinterpret_cast<const T*>(static_cast<const uint8_t*>(image) +
                                    static_cast<ptrdiff_t>(y) * stride);
}

// The four bytes of a pixel as one word (byte 0 lowest), at any alignment.
inline uint32_t LoadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline void StoreWord(uint8_t* p, uint32_t w) {
  std::memcpy(p, &w, sizeof w);
}

// Channel c of a pixel's word; taking samples out of words vectorizes as shifts where
// loads of every fourth byte do not.
inline int ByteOf(uint32_t w, int c) {
  return static_cast<int>(w >> (8 * c) & 0xFFu);
}

// The word of a pixel whose channels 0 to 3 are the low bytes of c0 to c3.
inline uint32_t WordOf(int c0, int c1, int c2, int c3) {
  return (static_cast<uint32_t>(c0) & 0xFFu) | (static_cast<uint32_t>(c1) & 0xFFu) << 8 |
         (static_cast<uint32_t>(c2) & 0xFFu) << 16 | (static_cast<uint32_t>(c3) & 0xFFu) << 24;
}

}  // namespace kit
