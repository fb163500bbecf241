#pragma once
// How the scope kernels read a pixel of each four-channel format: the positions of red,
// green, blue and alpha in memory order, and the conversions of float samples to 8-bit
// levels. Internal to the scope module.

#include <cstdint>

#include "framework/effect_contract.h"
#include "framework/image_buffer.h"

namespace scope {

template <uint32_t Format>
struct Layout;

template <>
struct Layout<kFormatBGRA8> {
  using Sample = uint8_t;
  static constexpr int kRed = 2, kGreen = 1, kBlue = 0, kAlpha = 3;
};
template <>
struct Layout<kFormatARGB8> {
  using Sample = uint8_t;
  static constexpr int kRed = 1, kGreen = 2, kBlue = 3, kAlpha = 0;
};
template <>
struct Layout<kFormatBGRAF> {
  using Sample = float;
  static constexpr int kRed = 2, kGreen = 1, kBlue = 0, kAlpha = 3;
};
template <>
struct Layout<kFormatARGBF> {
  using Sample = float;
  static constexpr int kRed = 1, kGreen = 2, kBlue = 3, kAlpha = 0;
};

// Whether the image's pixels are four samples of the format's kind, rows that hold them.
template <uint32_t Format>
bool HoldsLayout(const ImageBuffer& image) {
  return image.IsUsable() && image.format == Format &&
         image.bytes_per_pixel == 4 * static_cast<int32_t>(sizeof(typename Layout<Format>::Sample));
}

// v held to lo..hi; NaN gives lo, so that no conversion to an integer sees it.
inline float Held(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

// The 8-bit level of a waveform or histogram sample: the byte, or trunc(clamp(v, 0, 1) x 255).
inline int32_t Level(uint8_t v) {
  return v;
}
inline int32_t Level(float v) {
  return static_cast<int32_t>(Held(v, 0.0f, 1.0f) * 255.0f);
}

// The byte of a dot's colour: the byte, or trunc(v x 255) held to a byte.
inline uint8_t ColourByte(uint8_t v) {
  return v;
}
inline uint8_t ColourByte(float v) {
  return static_cast<uint8_t>(Held(v * 255.0f, 0.0f, 255.0f));
}

// The luma level of three 8-bit levels.
inline int32_t LumaLevel(int32_t r, int32_t g, int32_t b) {
  return (76 * r + 149 * g + 30 * b) >> 8;
}

// Calls f.template operator()<Format>() for a four-channel source format; false for others.
template <class F>
bool DispatchFormat(uint32_t format, F&& f) {
  switch (format) {
    case kFormatBGRA8:
      f.template operator()<kFormatBGRA8>();
      return true;
    case kFormatARGB8:
      f.template operator()<kFormatARGB8>();
      return true;
    case kFormatBGRAF:
      f.template operator()<kFormatBGRAF>();
      return true;
    case kFormatARGBF:
      f.template operator()<kFormatARGBF>();
      return true;
    default:
      return false;
  }
}

}  // namespace scope
