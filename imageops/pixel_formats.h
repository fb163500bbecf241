#pragma once
// What the image operations read from a view before they dispatch: the facts of each
// pixel format code, the common area of several views and the usability of a view's
// rows. Internal to imageops.

#include <algorithm>
#include <cstdint>

#include "framework/image_buffer.h"

namespace imageops {

inline bool IsFloatCode(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF || format == kFormatGrayF;
}

inline bool IsFourByteCode(uint32_t format) {
  return format == kFormatBGRA8 || format == kFormatARGB8;
}

inline bool IsFourFloatCode(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

// Channel order of a four-channel code: alpha last (0, 3) or first (1, 4).
inline bool IsAlphaLast(uint32_t format) {
  return format == kFormatBGRA8 || format == kFormatBGRAF;
}

struct Area {
  int width = 0;
  int height = 0;
  bool IsEmpty() const { return width < 1 || height < 1; }
};

inline Area AreaOf(const ImageBuffer& image) {
  return {image.width, image.height};
}

inline Area CommonArea(const ImageBuffer& a, const ImageBuffer& b) {
  return {std::min(a.width, b.width), std::min(a.height, b.height)};
}

inline Area CommonArea(const ImageBuffer& a, const ImageBuffer& b, const ImageBuffer& c) {
  return {std::min({a.width, b.width, c.width}), std::min({a.height, b.height, c.height})};
}

// True when an operation's own loop can walk the rows of image as samples of
// sample_bytes bytes: pixels present, a positive stride, and wide samples on their
// boundaries (the conditions the kit's calls test too).
inline bool RowsUsable(const ImageBuffer& image, int sample_bytes) {
  return image.data != nullptr && image.stride >= 1 && image.stride % sample_bytes == 0 &&
         reinterpret_cast<uintptr_t>(image.data) % sample_bytes == 0;
}

// The row step of operations that step rows by whole pixels: the stride rounded down to
// a multiple of pixel_bytes.
inline int WholePixelStride(const ImageBuffer& image, int pixel_bytes) {
  return image.stride / pixel_bytes * pixel_bytes;
}

// True when rows stepped by the view's pixels per row hold width pixels, with wide
// samples on their boundaries.
inline bool PixelRowsHold(const ImageBuffer& image, int width, int sample_bytes) {
  return image.data != nullptr && image.pixels_per_row >= width &&
         reinterpret_cast<uintptr_t>(image.data) % sample_bytes == 0;
}

}  // namespace imageops
