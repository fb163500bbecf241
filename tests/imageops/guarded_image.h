/*
 * Surrounds an image's rows with guard bytes, 64 before and after them and 24 at each row's end.
 * The constructor zeroes the pixels, a test fills them and runs an operation on the view, and the
 * guard check then walks the whole block. The view points into that block, which therefore must
 * not be resized.
 */
#pragma once
// Images for the image-operation tests: pixels inside a block filled with a guard value,
// so that a test can tell whether anything was written outside the view.

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "framework/image_buffer.h"

namespace testing_images {

constexpr uint8_t kGuard = 0xA5;
constexpr int kGuardBytes = 64;

class TestImage {
 public:
  // stride_ must be declared before memory_, whose size depends on it: 3 by 2 pixels of 4 bytes
  // give a stride of 36 and 128 + 72 = 200 bytes.
  TestImage(int width, int height, int bytes_per_pixel, uint32_t format)
      : stride_(width * bytes_per_pixel + 24),
        memory_(2 * kGuardBytes + static_cast<size_t>(stride_) * height, kGuard) {
    view.Attach(memory_.data() + kGuardBytes, width, height, stride_, bytes_per_pixel, format, 0);
    for (int y = 0; y < height; ++y)
      std::memset(view.Row(y), 0, static_cast<size_t>(width) * bytes_per_pixel);
  }

  // True when every byte outside the pixels of the view still holds the guard value.
  bool GuardIntact() const {
    const size_t row = static_cast<size_t>(view.width) * view.bytes_per_pixel;
    for (size_t i = 0; i < memory_.size(); ++i) {
      const int64_t at = static_cast<int64_t>(i) - kGuardBytes;
      // The upper bound keeps the rear margin from counting as pixels. With 12 pixel bytes in a
      // stride of 36, offset 47 is inside (47 % 36 = 11) and 48 is guard.
      const bool inside = at >= 0 && at < static_cast<int64_t>(stride_) * view.height &&
                          static_cast<size_t>(at % stride_) < row;
      if (!inside && memory_[i] != kGuard) return false;
    }
    return true;
  }

  template <typename S>
  S* Sample(int x, int y, int c = 0) {
    return reinterpret_cast<S*>(view.Row(y) + static_cast<int64_t>(x) * view.bytes_per_pixel) + c;
  }

  // Equal seed, size and format give equal pixels.
  void FillRandom(uint32_t seed) {
    std::mt19937 rng(seed);
    const bool is_float =
        view.format == kFormatBGRAF || view.format == kFormatARGBF || view.format == kFormatGrayF;
    const int samples = view.bytes_per_pixel / (is_float ? 4 : 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x)
        for (int c = 0; c < samples; ++c) {
          if (is_float)
            *Sample<float>(x, y, c) = unit(rng);
          else
            *Sample<uint8_t>(x, y, c) = static_cast<uint8_t>(rng() & 0xFF);
        }
  }

  // Skips the row gaps and compares floats by their bits. The row length comes from this image, so
  // both need the same pixel size.
  bool SamePixels(const TestImage& other) const {
    if (other.view.width != view.width || other.view.height != view.height) return false;
    const size_t row = static_cast<size_t>(view.width) * view.bytes_per_pixel;
    for (int y = 0; y < view.height; ++y)
      if (std::memcmp(view.Row(y), other.view.Row(y), row) != 0) return false;
    return true;
  }

  ImageBuffer view;

 private:
  int stride_;
  std::vector<uint8_t> memory_;
};

}  // namespace testing_images
