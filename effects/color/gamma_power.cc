#include "effects/color/gamma_power.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "framework/effect_contract.h"
#include "kit/hot_loop.h"

namespace {

// log2 of x (a normal float, 0 < x <= 1) from its exponent and the odd series of atanh over
// the mantissa taken into [sqrt(1/2), sqrt(2)); the series' remainder lies below 1e-9.
KIT_INLINE float Log2(float x) {
  const int32_t bits = std::bit_cast<int32_t>(x);
  const int32_t exponent = (bits - 0x3F3504F3) >> 23;
  const float m = std::bit_cast<float>(bits - (exponent << 23));
  const float t = (m - 1.0f) / (m + 1.0f);
  const float t2 = t * t;
  const float series =
      t *
      (2.0f + t2 * (2.0f / 3.0f + t2 * (2.0f / 5.0f + t2 * (2.0f / 7.0f + t2 * (2.0f / 9.0f)))));
  return static_cast<float>(exponent) + series * 1.44269504f;
}

// 2^y for -126 <= y <= 0: the nearest whole power times the Taylor series of e^(f ln 2)
// over the rest f (|f| <= 1/2) to the seventh power.
KIT_INLINE float Exp2(float y) {
  const int32_t whole = static_cast<int32_t>(y - 0.5f);
  const float z = (y - static_cast<float>(whole)) * 0.69314718f;
  const float p =
      1.0f +
      z * (1.0f + z * (0.5f + z * (1.0f / 6 +
                                   z * (1.0f / 24 +
                                        z * (1.0f / 120 + z * (1.0f / 720 + z * (1.0f / 5040)))))));
  return p * std::bit_cast<float>((whole + 127) << 23);
}

constexpr float kSmallest = 1.17549435e-38f;  // the smallest normal float

KIT_INLINE float Held(float x) {
  return std::min(1.0f, std::max(0.0f, x));
}

// Written without branches, so that the row loops vectorize: at 0 the power of the smallest
// normal float is taken and multiplied by 0.
KIT_INLINE float Power(float x, float gamma) {
  const float held = Held(x);
  const float y = std::max(gamma * Log2(std::max(held, kSmallest)), -126.0f);
  return Exp2(y) * static_cast<float>(held > 0.0f);
}

// One row of n pixels, alpha at channel kAlpha copied.
template <int kAlpha>
KIT_INLINE void TableRow(const uint8_t* in, uint8_t* out, int32_t n, const uint8_t* table) {
  for (int32_t x = 0; x < n; ++x) {
    const uint8_t* p = in + 4 * x;
    uint8_t* q = out + 4 * x;
    const uint8_t c0 = p[0], c1 = p[1], c2 = p[2], c3 = p[3];
    q[0] = kAlpha == 0 ? c0 : table[c0];
    q[1] = table[c1];
    q[2] = table[c2];
    q[3] = kAlpha == 3 ? c3 : table[c3];
  }
}

// The rows of floats walked as one run of samples, the alpha lane kept by its place.
template <int kAlpha>
KIT_INLINE void PowerRow(const float* in, float* out, int32_t n, float gamma) {
  for (int32_t i = 0; i < 4 * n; ++i) {
    const float v = in[i];
    const float raised = Power(v, gamma);
    out[i] = (i & 3) == kAlpha ? v : raised;
  }
}

template <int kAlpha>
KIT_INLINE void HeldRow(const float* in, float* out, int32_t n) {
  for (int32_t i = 0; i < 4 * n; ++i) {
    const float v = in[i];
    const float held = Held(v);
    out[i] = (i & 3) == kAlpha ? v : held;
  }
}

// 32 bytes through the table: each sixteenth of the table shuffled by the low nibbles, the
// sixteen results narrowed by the high nibble's bits (bit 7, 6, 5, 4 of the byte, each
// moved to the top in turn) with byte blends; the alpha bytes (keep) taken as they are.
[[gnu::target("avx2")]] inline __m256i TableBytesAvx2(__m256i v, const __m256i sixteenths[16],
                                                      __m256i keep) {
  const __m256i low = _mm256_and_si256(v, _mm256_set1_epi8(0x0F));
  __m256i level[16];
  for (int k = 0; k < 16; ++k) level[k] = _mm256_shuffle_epi8(sixteenths[k], low);
  __m256i bit = v;
  for (int half = 8; half >= 1; half /= 2) {
    for (int k = 0; k < half; ++k) level[k] = _mm256_blendv_epi8(level[k], level[k + half], bit);
    bit = _mm256_slli_epi16(bit, 1);
  }
  return _mm256_blendv_epi8(level[0], v, keep);
}

[[gnu::target("avx2")]] void TableImageAvx2(const ImageBuffer& src, ImageBuffer& dst, int32_t width,
                                            int32_t height, const uint8_t* table,
                                            bool alpha_first) {
  __m256i sixteenths[16];
  for (int k = 0; k < 16; ++k) {
    sixteenths[k] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
  }
  const __m256i keep = alpha_first ? _mm256_set1_epi32(0x000000FF) : _mm256_set1_epi32(0xFF000000);
  const int32_t vectors = width / 8;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = src.Row(y);
    uint8_t* out = dst.Row(y);
    for (int32_t i = 0; i < vectors; ++i) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * i),
                          TableBytesAvx2(v, sixteenths, keep));
    }
    if (alpha_first)
      TableRow<0>(in + 32 * vectors, out + 32 * vectors, width - 8 * vectors, table);
    else
      TableRow<3>(in + 32 * vectors, out + 32 * vectors, width - 8 * vectors, table);
  }
}

void TableImage(const ImageBuffer& src, ImageBuffer& dst, int32_t width, int32_t height,
                const uint8_t* table, bool alpha_first) {
  if (kit::HasAvx2()) {
    TableImageAvx2(src, dst, width, height, table, alpha_first);
    return;
  }
  for (int32_t y = 0; y < height; ++y) {
    if (alpha_first)
      TableRow<0>(src.Row(y), dst.Row(y), width, table);
    else
      TableRow<3>(src.Row(y), dst.Row(y), width, table);
  }
}

KIT_HOT void PowerImage(const ImageBuffer& src, ImageBuffer& dst, int32_t width, int32_t height,
                        float gamma, bool alpha_first) {
  for (int32_t y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const float*>(src.Row(y));
    auto* out = reinterpret_cast<float*>(dst.Row(y));
    if (alpha_first)
      PowerRow<0>(in, out, width, gamma);
    else
      PowerRow<3>(in, out, width, gamma);
  }
}

// Gamma 1: the values are only held to 0..1.
KIT_HOT void HeldImage(const ImageBuffer& src, ImageBuffer& dst, int32_t width, int32_t height,
                       bool alpha_first) {
  for (int32_t y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const float*>(src.Row(y));
    auto* out = reinterpret_cast<float*>(dst.Row(y));
    if (alpha_first)
      HeldRow<0>(in, out, width);
    else
      HeldRow<3>(in, out, width);
  }
}

bool Fits(const ImageBuffer& image, int32_t width, int32_t height) {
  return IsGammaLayout(image) && width <= image.width && height <= image.height;
}

}  // namespace

float GammaOfSliders(float expand, float compress) {
  return (expand * 0.75f + 0.25f) * (compress * 3.0f + 1.0f);
}

void BuildGammaTable(float gamma, uint8_t table[256]) {
  for (int i = 0; i < 256; ++i) {
    table[i] =
        static_cast<uint8_t>(std::pow(static_cast<float>(i) * (1.0f / 255.0f), gamma) * 255.0f);
  }
}

float GammaPower(float x, float gamma) {
  return Power(x, gamma);
}

bool IsGammaLayout(const ImageBuffer& image) {
  const bool bytes = image.format == kFormatBGRA8 || image.format == kFormatARGB8;
  const bool floats = image.format == kFormatBGRAF || image.format == kFormatARGBF;
  const int32_t sample = floats ? 4 : 1;
  return (bytes || floats) && image.bytes_per_pixel == 4 * sample && image.IsUsable() &&
         image.stride % sample == 0 && reinterpret_cast<uintptr_t>(image.data) % sample == 0;
}

bool ApplyGamma(const ImageBuffer& src, ImageBuffer& dst, int32_t width, int32_t height,
                float gamma) {
  if (src.format != dst.format || width < 1 || height < 1 || !Fits(src, width, height) ||
      !Fits(dst, width, height)) {
    return false;
  }
  const bool alpha_first = src.format == kFormatARGB8 || src.format == kFormatARGBF;
  if (src.format == kFormatBGRA8 || src.format == kFormatARGB8) {
    uint8_t table[256];
    BuildGammaTable(gamma, table);
    TableImage(src, dst, width, height, table, alpha_first);
    return true;
  }
  if (gamma == 1.0f)
    HeldImage(src, dst, width, height, alpha_first);
  else
    PowerImage(src, dst, width, height, gamma, alpha_first);
  return true;
}
