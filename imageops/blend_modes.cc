#include "imageops/blend_modes.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "imageops/pixel_formats.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/prefetch.h"

namespace {

enum Mode : int32_t {
  kPop,
  kScreen,
  kMultiply,
  kLighten,
  kDarken,
  kColorDodge,
  kColorBurn,
  kNegation,
  kHueTransfer,
};

inline int Clamp(int x, int low, int high) {
  return x < low ? low : x > high ? high : x;
}
inline float Clamp(float x, float low, float high) {
  return x < low ? low : x > high ? high : x;
}

// The 8-bit forms divide by 256 where the float forms are exact.
template <int kMode>
int Blend(int a, int b) {
  if constexpr (kMode == kPop) return Clamp(b + 2 * (a - 128), 0, 255);
  if constexpr (kMode == kScreen) return 255 - (((255 - a) * (255 - b)) >> 8);
  if constexpr (kMode == kMultiply) return (a * b) >> 8;
  if constexpr (kMode == kLighten) return a > b ? a : b;
  if constexpr (kMode == kDarken) return a < b ? a : b;
  // The integer quotients are taken as truncated float quotients, which vectorize: both
  // operands are exact in single precision and a quotient that is not a whole number lies
  // at least 1/255 from one, far beyond the rounding error, so the truncation is the same.
  if constexpr (kMode == kColorDodge) {
    const int q =
        static_cast<int>(static_cast<float>(a * 256) / static_cast<float>(b > 254 ? 1 : 255 - b));
    return b > 254 ? 255 : std::min(q, 255);
  }
  if constexpr (kMode == kColorBurn) {
    const int q =
        static_cast<int>(static_cast<float>((a - 255) * 256) / static_cast<float>(b < 1 ? 1 : b)) +
        255;
    return std::min(std::max(q, 0), b < 1 ? 0 : 255);
  }
  if constexpr (kMode == kNegation) return 255 - std::abs(255 - a - b);
}

template <int kMode>
float Blend(float a, float b) {
  if constexpr (kMode == kPop) return Clamp(2.0f * a + b - 1.0f, 0.0f, 1.0f);
  if constexpr (kMode == kScreen) return 1.0f - (1.0f - a) * (1.0f - b);
  if constexpr (kMode == kMultiply) return a * b;
  if constexpr (kMode == kLighten) return a > b ? a : b;
  if constexpr (kMode == kDarken) return a < b ? a : b;
  if constexpr (kMode == kColorDodge) {
    if (b >= 1.0f) return 1.0f;
    const float q = a / (1.0f - b);
    return q < 1.0f ? q : 1.0f;
  }
  if constexpr (kMode == kColorBurn) {
    if (!(b > 0.0f)) return 0.0f;
    const float q = 1.0f - (1.0f - a) / b;
    return q > 0.0f ? q : 0.0f;
  }
  if constexpr (kMode == kNegation) return 1.0f - std::abs(1.0f - a - b);
}

// Bytes: out = blended where the mask of the sample is 0, out kept where it is 0xFF;
// one loop over the samples of a block with a mask that repeats every pixel, which
// vectorizes at byte width. Blocks start on whole pixels.
template <int kAlpha>
struct AlphaMask {
  static constexpr int kSamples = kit::kPrefetchBlockBytes;
  static_assert(kSamples % 4 == 0);
  uint8_t keep[kSamples];
  constexpr AlphaMask() : keep() {
    for (int i = 0; i < kSamples; ++i) keep[i] = i % 4 == kAlpha ? 0xFF : 0;
  }
};

// Both row forms request the lines of a, b and out ahead, which keeps a frame-sized blend
// fed from memory.
template <int kMode, int kAlpha>
KIT_INLINE void BlendRow(const uint8_t* a, const uint8_t* b, uint8_t* out, int width) {
  static constexpr AlphaMask<kAlpha> kMask;
  const void* const sources[] = {a, b};
  kit::InPrefetchedBlocks(sources, 1, out, 1, 4 * width, [&](int begin, int end) {
    const uint8_t* ca = a + begin;
    const uint8_t* cb = b + begin;
    uint8_t* co = out + begin;
    for (int i = 0; i < end - begin; ++i) {
      const auto blended = static_cast<uint8_t>(Blend<kMode>(int{ca[i]}, int{cb[i]}));
      co[i] = static_cast<uint8_t>((blended & ~kMask.keep[i]) | (co[i] & kMask.keep[i]));
    }
  });
}

template <int kMode, int kAlpha>
KIT_INLINE void BlendRow(const float* a, const float* b, float* out, int width) {
  // Floats: out's alpha is written back with its own value, so that the store is one
  // whole pixel.
  const void* const sources[] = {a, b};
  kit::InPrefetchedBlocks(
      sources, 4 * sizeof(float), out, 4 * sizeof(float), width, [&](int begin, int end) {
        for (int x = begin; x < end; ++x) {
          float pixel[4];
          for (int c = 0; c < 4; ++c)
            pixel[c] = c == kAlpha ? out[4 * x + c] : Blend<kMode>(a[4 * x + c], b[4 * x + c]);
          for (int c = 0; c < 4; ++c) out[4 * x + c] = pixel[c];
        }
      });
}

// Colour channels are kFirst .. kFirst + 2.
template <typename Sample, int kMode, int kFirst>
KIT_INLINE void BlendRowsOf(const uint8_t* a, int a_step, const uint8_t* b, int b_step,
                            uint8_t* out, int out_step, int width, int height) {
  constexpr int kAlpha = kFirst == 0 ? 3 : 0;
  for (int y = 0; y < height; ++y)
    BlendRow<kMode, kAlpha>(kit::RowOf<Sample>(a, a_step, y), kit::RowOf<Sample>(b, b_step, y),
                            kit::RowOf<Sample>(out, out_step, y), width);
}

template <typename Sample, int kFirst>
KIT_INLINE void BlendModeRows(int32_t mode, const uint8_t* a, int a_step, const uint8_t* b,
                              int b_step, uint8_t* out, int out_step, int width, int height) {
  switch (mode) {
    case kPop:
      return BlendRowsOf<Sample, kPop, kFirst>(a, a_step, b, b_step, out, out_step, width, height);
    case kScreen:
      return BlendRowsOf<Sample, kScreen, kFirst>(a, a_step, b, b_step, out, out_step, width,
                                                  height);
    case kMultiply:
      return BlendRowsOf<Sample, kMultiply, kFirst>(a, a_step, b, b_step, out, out_step, width,
                                                    height);
    case kLighten:
      return BlendRowsOf<Sample, kLighten, kFirst>(a, a_step, b, b_step, out, out_step, width,
                                                   height);
    case kDarken:
      return BlendRowsOf<Sample, kDarken, kFirst>(a, a_step, b, b_step, out, out_step, width,
                                                  height);
    case kColorDodge:
      return BlendRowsOf<Sample, kColorDodge, kFirst>(a, a_step, b, b_step, out, out_step, width,
                                                      height);
    case kColorBurn:
      return BlendRowsOf<Sample, kColorBurn, kFirst>(a, a_step, b, b_step, out, out_step, width,
                                                     height);
    default:
      return BlendRowsOf<Sample, kNegation, kFirst>(a, a_step, b, b_step, out, out_step, width,
                                                    height);
  }
}

// mode is one of kPop .. kNegation; the colour channels come first when alpha is last.
template <typename Sample>
KIT_INLINE void BlendLayoutRows(int32_t mode, bool alpha_last, const uint8_t* a, int a_step,
                                const uint8_t* b, int b_step, uint8_t* out, int out_step, int width,
                                int height) {
  if (alpha_last)
    BlendModeRows<Sample, 0>(mode, a, a_step, b, b_step, out, out_step, width, height);
  else
    BlendModeRows<Sample, 1>(mode, a, a_step, b, b_step, out, out_step, width, height);
}

KIT_HOT void BlendByteRows(int32_t mode, bool alpha_last, const uint8_t* a, int a_step,
                           const uint8_t* b, int b_step, uint8_t* out, int out_step, int width,
                           int height) {
  BlendLayoutRows<uint8_t>(mode, alpha_last, a, a_step, b, b_step, out, out_step, width, height);
}

KIT_HOT void BlendFloatRows(int32_t mode, bool alpha_last, const uint8_t* a, int a_step,
                            const uint8_t* b, int b_step, uint8_t* out, int out_step, int width,
                            int height) {
  BlendLayoutRows<float>(mode, alpha_last, a, a_step, b, b_step, out, out_step, width, height);
}

// A view's row step in bytes, from its pixels per row.
int RowStep(const ImageBuffer& image, int pixel_bytes) {
  return image.pixels_per_row * pixel_bytes;
}

// True when image holds width x height pixels in rows stepped by its pixels per row.
bool Holds(const ImageBuffer& image, int width, int height, int sample_bytes) {
  return image.width >= width && image.height >= height &&
         imageops::PixelRowsHold(image, width, sample_bytes);
}

KIT_HOT void HueTransferRows(const uint8_t* a, int a_step, uint8_t* b, int b_step, int width,
                             int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* pa = a + static_cast<ptrdiff_t>(y) * a_step;
    uint8_t* pb = b + static_cast<ptrdiff_t>(y) * b_step;
    for (int x = 0; x < width; ++x) {
      const int w = pa[4 * x + 3];
      pb[4 * x] = static_cast<uint8_t>((pa[4 * x] * w + pb[4 * x] * (255 - w)) >> 8);
    }
  }
}

}  // namespace

bool BlendImages(ImageBuffer* a, ImageBuffer* b, ImageBuffer* out, int32_t mode) {
  if (a == nullptr || b == nullptr || mode < kPop || mode > kHueTransfer) return false;
  const int width = a->width, height = a->height;
  if (mode == kHueTransfer) {
    if (width < 1 || height < 1) return true;
    // b is read and written over a's area as four-byte pixels: a smaller b, or an image
    // of narrower pixels, would be overrun.
    if (a->bytes_per_pixel < 4 || b->bytes_per_pixel < 4 || !Holds(*a, width, height, 1) ||
        !Holds(*b, width, height, 1))
      return false;
    HueTransferRows(a->data, RowStep(*a, 4), b->data, RowStep(*b, 4), width, height);
    return true;
  }
  if (out == nullptr) return false;
  const bool is_float = imageops::IsFourFloatCode(a->format);
  if (!is_float && !imageops::IsFourByteCode(a->format)) return false;
  if (width < 1 || height < 1) return true;
  const int sample = is_float ? 4 : 1, pixel = 4 * sample;
  if (!Holds(*a, width, height, sample) || !Holds(*b, width, height, sample) ||
      !Holds(*out, width, height, sample))
    return false;
  const bool alpha_last = imageops::IsAlphaLast(a->format);
  const auto rows = is_float ? BlendFloatRows : BlendByteRows;
  rows(mode, alpha_last, a->data, RowStep(*a, pixel), b->data, RowStep(*b, pixel), out->data,
       RowStep(*out, pixel), width, height);
  return true;
}
