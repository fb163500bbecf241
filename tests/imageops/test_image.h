#pragma once
// A view over a buffer with a guard band: one row above and below and a pixel to the left
// and two to the right of every row hold a known byte, so that a write outside the view's
// pixels shows.

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "framework/image_buffer.h"
#include "imageops/pixel_formats.h"

class TestImage {
 public:
  static constexpr uint8_t kGuard = 0x5A;

  TestImage(int width, int height, uint32_t format, int bytes_per_pixel)
      : width_(width),
        height_(height),
        bpp_(bytes_per_pixel),
        stride_((width + 3) * bytes_per_pixel),
        words_((static_cast<size_t>(stride_) * (height + 2) + 3) / 4) {
    std::memset(words_.data(), kGuard, words_.size() * 4);
    view.Attach(Base() + stride_ + bpp_, width, height, stride_, bytes_per_pixel, format, 0);
  }

  template <typename T>
  T& At(int x, int y, int c = 0) {
    return reinterpret_cast<T*>(view.Row(y) + x * bpp_)[c];
  }

  uint8_t& Byte(int x, int y, int c = 0) { return At<uint8_t>(x, y, c); }
  float& Float(int x, int y, int c = 0) { return At<float>(x, y, c); }

  // Sets every sample of the view's pixels.
  template <typename T>
  void Fill(T value) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        for (int c = 0; c < bpp_ / static_cast<int>(sizeof(T)); ++c) At<T>(x, y, c) = value;
  }

  // Fills the pixels with a pattern that differs per sample.
  void Pattern(uint8_t seed = 0) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_ * bpp_; ++x)
        view.Row(y)[x] = static_cast<uint8_t>(seed + 37 * x + 101 * y + 7);
  }

  // Sets float samples from the byte pattern, spread over -0.25 .. 1.25.
  void FloatPattern(uint8_t seed = 0) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_ * bpp_ / 4; ++x)
        reinterpret_cast<float*>(view.Row(y))[x] =
            static_cast<float>(static_cast<uint8_t>(seed + 37 * x + 101 * y + 7)) / 170.0f - 0.25f;
  }

  bool GuardIntact() const {
    const uint8_t* all = Base();
    const size_t pixels_begin = stride_ + bpp_;
    for (size_t i = 0; i < words_.size() * 4; ++i) {
      const bool in_view = i >= pixels_begin &&
                           (i - pixels_begin) / stride_ < static_cast<size_t>(height_) &&
                           (i - pixels_begin) % stride_ < static_cast<size_t>(width_ * bpp_);
      if (!in_view && all[i] != kGuard) return false;
    }
    return true;
  }

  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < height_; ++y)
      out.insert(out.end(), view.Row(y), view.Row(y) + width_ * bpp_);
    return out;
  }

  // Fills the samples with random values: bytes over 0..255, floats over 0..1.
  void FillRandom(uint32_t seed) {
    std::mt19937 rng(seed);
    const bool is_float = imageops::IsFloatCode(view.format);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        for (int c = 0; c < bpp_ / (is_float ? 4 : 1); ++c) {
          if (is_float)
            Float(x, y, c) = unit(rng);
          else
            Byte(x, y, c) = static_cast<uint8_t>(rng() & 0xFF);
        }
  }

  bool SamePixels(const TestImage& other) const { return Pixels() == other.Pixels(); }

  ImageBuffer view;

 private:
  uint8_t* Base() { return reinterpret_cast<uint8_t*>(words_.data()); }
  const uint8_t* Base() const { return reinterpret_cast<const uint8_t*>(words_.data()); }

  int width_, height_, bpp_, stride_;
  std::vector<uint32_t> words_;
};

inline int BytesPerPixel(uint32_t format) {
  switch (format) {
    case kFormatBGRAF:
    case kFormatARGBF:
      return 16;
    case kFormatGray8:
      return 1;
    default:
      return 4;
  }
}

inline TestImage MakeImage(int width, int height, uint32_t format) {
  return TestImage(width, height, format, BytesPerPixel(format));
}
