/*
 * Converts four-channel images between byte and float samples and turns them gray, row by row over
 * the area both images share. ConvertFormat and ToGray read the format codes and pass the work to
 * Convert or Gray, which check the rows and hand plain pointers and strides to the row loops.
 * Sample type and channel order become template arguments on the way down, so the pixel loops do
 * not test them. An empty common area counts as success and leaves the destination as it was.
 */
#include "imageops/format_conversion.h"

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "imageops/image_copies.h"
#include "imageops/pixel_formats.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/prefetch.h"
#include "kit/samples.h"

namespace {

using imageops::Area;

// To alone picks the direction, so From has to be the other one of the two sample types.
template <typename To, typename From>
To ConvertSample(From s) {
  if constexpr (std::is_same_v<To, float>)
    return kit::ByteToFloat(s);
  else
    return kit::FloatToByte(s);
}

// Byte to float or float to byte, destination channel i from source channel i, or from
// 3 - i when the channel order is reversed.
template <typename From, typename To, bool kReverse>
KIT_INLINE void ConvertRowsOf(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                              int width, int height) {
  for (int y = 0; y < height; ++y) {
    const From* s = kit::RowOf<From>(src, src_stride, y);
    To* d = kit::RowOf<To>(dst, dst_stride, y);
    if constexpr (kReverse) {
      kit::InPrefetchedBlocks(s, 4 * sizeof(From), d, 4 * sizeof(To), width,
                              [&](int begin, int end) {
                                // Here begin and end count pixels, so a block boundary never
                                // splits the four samples that trade places: a pixel (10, 20, 30,
                                // 255) is written as (255, 30, 20, 10), converted.
                                for (int x = begin; x < end; ++x)
                                  for (int i = 0; i < 4; ++i)
                                    d[4 * x + i] = ConvertSample<To>(s[4 * x + 3 - i]);
                              });
    } else {
      // With the order unchanged the row is one run of samples, counted singly: 10 pixels make a
      // run of 40.
      kit::InPrefetchedBlocks(s, sizeof(From), d, sizeof(To), 4 * width, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) d[i] = ConvertSample<To>(s[i]);
      });
    }
  }
}

template <typename From, typename To>
KIT_INLINE void ConvertRowsOf(bool reverse, const uint8_t* src, int src_stride, uint8_t* dst,
                              int dst_stride, int width, int height) {
  if (reverse)
    ConvertRowsOf<From, To, true>(src, src_stride, dst, dst_stride, width, height);
  else
    ConvertRowsOf<From, To, false>(src, src_stride, dst, dst_stride, width, height);
}

KIT_HOT void ConvertRows(bool from_bytes, bool reverse, const uint8_t* src, int src_stride,
                         uint8_t* dst, int dst_stride, int width, int height) {
  if (from_bytes)
    ConvertRowsOf<uint8_t, float>(reverse, src, src_stride, dst, dst_stride, width, height);
  else
    ConvertRowsOf<float, uint8_t>(reverse, src, src_stride, dst, dst_stride, width, height);
}

template <typename From, typename To>
bool Convert(const ImageBuffer& src, ImageBuffer& dst, bool reverse) {
  const Area area = imageops::CommonArea(src, dst);
  if (area.IsEmpty()) return true;
  // The two sides hold different sample types, so each is checked with its own size before a row
  // is touched.
  if (!imageops::RowsUsable(src, sizeof(From)) || !imageops::RowsUsable(dst, sizeof(To)))
    return false;
  // From is either uint8_t or float here, so a size of 1 is enough to tell the direction.
  ConvertRows(sizeof(From) == 1, reverse, src.data, src.stride, dst.data, dst.stride, area.width,
              area.height);
  return true;
}

// S = 0.298 R + 0.586 G + 0.113 B in single precision. Bytes: L = S / 255 (by the
// byte-to-float factor), colour trunc(L * 255), alpha trunc(L). Floats: L = min(S, 1),
// colour L, alpha L times the byte-to-float factor.
template <typename Sample, bool kAlphaLast>
KIT_INLINE void GrayRowsOf(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                           int width, int height) {
  constexpr int kAlpha = kAlphaLast ? 3 : 0;
  // The channels lie B, G, R, A when alpha is last and A, R, G, B when it is first.
  constexpr int kRed = kAlphaLast ? 2 : 1, kGreen = kAlphaLast ? 1 : 2, kBlue = kAlphaLast ? 0 : 3;
  for (int y = 0; y < height; ++y) {
    const Sample* s = kit::RowOf<Sample>(src, src_stride, y);
    Sample* d = kit::RowOf<Sample>(dst, dst_stride, y);
    kit::InPrefetchedBlocks(s, 4 * sizeof(Sample), width, [&](int begin, int end) {
      for (int x = begin; x < end; ++x) {
        if constexpr (std::is_same_v<Sample, float>) {
          // The sum is complete before the pixel's first write, so a pixel can be turned gray in
          // place.
          const float sum =
              0.298f * s[4 * x + kRed] + 0.586f * s[4 * x + kGreen] + 0.113f * s[4 * x + kBlue];
          // Only the top is limited: a sum of 1.7 becomes 1, while a negative sum passes through.
          const float colour = std::min(sum, 1.0f);
          const float alpha = colour * kit::kByteToFloat;
          for (int c = 0; c < 4; ++c) d[4 * x + c] = c == kAlpha ? alpha : colour;
        } else {
          // The samples are taken out of the pixel's word, which vectorizes as shifts, and
          // the pixel is stored as one word: the colour byte in every channel, then the
          // alpha byte in its own.
          const uint32_t w = kit::LoadWord(s + 4 * x);
          // The bytes go through int because SSE and AVX2 convert signed 32-bit integers to float
          // directly, but not unsigned ones.
          const float sum =
              0.298f * static_cast<float>(static_cast<int>(w >> (8 * kRed) & 0xFF)) +
              0.586f * static_cast<float>(static_cast<int>(w >> (8 * kGreen) & 0xFF)) +
              0.113f * static_cast<float>(static_cast<int>(w >> (8 * kBlue) & 0xFF));
          const float luma = sum * kit::kByteToFloat;
          // No clamp is needed, as the weights add up to 0.997: white gives a sum of about 254.2
          // and a colour of 254. The store below relies on this, since a colour above 255 would
          // carry into the neighbouring channel when multiplied.
          const auto colour = static_cast<uint32_t>(static_cast<int>(luma * 255.0f));
          const auto alpha = static_cast<uint32_t>(static_cast<int>(luma));
          constexpr uint32_t kAlphaMask = 0xFFu << (8 * kAlpha);
          // The multiplication repeats the byte in all four places: colour 0x40 becomes
          // 0x40404040, and the mask then clears alpha's place for its own value.
          kit::StoreWord(d + 4 * x, ((colour * 0x01010101u) & ~kAlphaMask) | alpha << (8 * kAlpha));
        }
      }
    });
  }
}

template <typename Sample>
KIT_INLINE void GrayRowsOf(bool alpha_last, const uint8_t* src, int src_stride, uint8_t* dst,
                           int dst_stride, int width, int height) {
  if (alpha_last)
    GrayRowsOf<Sample, true>(src, src_stride, dst, dst_stride, width, height);
  else
    GrayRowsOf<Sample, false>(src, src_stride, dst, dst_stride, width, height);
}

KIT_HOT void GrayRows(bool bytes, bool alpha_last, const uint8_t* src, int src_stride, uint8_t* dst,
                      int dst_stride, int width, int height) {
  if (bytes)
    GrayRowsOf<uint8_t>(alpha_last, src, src_stride, dst, dst_stride, width, height);
  else
    GrayRowsOf<float>(alpha_last, src, src_stride, dst, dst_stride, width, height);
}

// Float gray in AVX2, two pixels to a register: red, green and blue are spread over their
// pixel's four lanes, the sum is formed there in the order above, and alpha's lane takes
// the scaled copy. An odd last pixel goes through the plain rows.
template <bool kAlphaLast>
[[gnu::target("avx2")]] void FloatGrayRowsAvx2(const uint8_t* src, int src_stride, uint8_t* dst,
                                               int dst_stride, int width, int height) {
  constexpr int kRed = kAlphaLast ? 2 : 1, kGreen = kAlphaLast ? 1 : 2, kBlue = kAlphaLast ? 0 : 3;
  // One bit per float lane, set where the scaled copy is taken: 0x88 marks lanes 3 and 7, 0x11
  // lanes 0 and 4, the alphas of the two pixels.
  constexpr int kAlphaLanes = kAlphaLast ? 0x88 : 0x11;
  const __m256 wr = _mm256_set1_ps(0.298f), wg = _mm256_set1_ps(0.586f),
               wb = _mm256_set1_ps(0.113f), one = _mm256_set1_ps(1.0f),
               k = _mm256_set1_ps(kit::kByteToFloat);
  for (int y = 0; y < height; ++y) {
    const float* s = kit::RowOf<float>(src, src_stride, y);
    float* d = kit::RowOf<float>(dst, dst_stride, y);
    int x = 0;
    for (; x + 2 <= width; x += 2) {
      // x moves in steps of 2 from 0, so this runs once per 16 pixels, which are 256 bytes of
      // floats.
      if (x % 16 == 0) {
        kit::PrefetchBlockAhead(s + 4 * x);
        kit::PrefetchBlockAheadForWriting(d + 4 * x);
      }
      const __m256 p = _mm256_loadu_ps(s + 4 * x);
      // Multiplying a channel index by 0x55 repeats it in all four two-bit fields of the selector:
      // 2 becomes 0xAA. The permute stays within each 128-bit half, so the two pixels do not mix.
      // Red and green are added first, as in the plain rows, because another grouping could round
      // differently.
      const __m256 sum =
          _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(wr, _mm256_permute_ps(p, kRed * 0x55)),
                                      _mm256_mul_ps(wg, _mm256_permute_ps(p, kGreen * 0x55))),
                        _mm256_mul_ps(wb, _mm256_permute_ps(p, kBlue * 0x55)));
      // min(1, sum) is 1 < sum ? 1 : sum, as std::min(sum, 1.0f), NaN kept.
      const __m256 colour = _mm256_min_ps(one, sum);
      _mm256_storeu_ps(d + 4 * x, _mm256_blend_ps(colour, _mm256_mul_ps(colour, k), kAlphaLanes));
    }
    // With a width of 5 the loop stops at x = 4 and one pixel is left. It is passed as an image of
    // 1 x 1, so the strides lead to no further row.
    if (x < width)
      GrayRowsOf<float, kAlphaLast>(reinterpret_cast<const uint8_t*>(s + 4 * x), src_stride,
                                    reinterpret_cast<uint8_t*>(d + 4 * x), dst_stride, 1, 1);
  }
}

template <typename Sample>
bool Gray(const ImageBuffer& src, ImageBuffer& dst) {
  const Area area = imageops::CommonArea(src, dst);
  if (area.IsEmpty()) return true;
  if (!imageops::RowsUsable(src, sizeof(Sample)) || !imageops::RowsUsable(dst, sizeof(Sample)))
    return false;
  // The channel order comes from the source alone and is used for writing too; the destination's
  // code is not consulted.
  const bool alpha_last = imageops::IsAlphaLast(src.format);
  // The AVX2 version is compiled for that instruction set whatever the rest of the build targets,
  // so the processor must be asked before the call. Without AVX2, floats take the plain rows like
  // bytes.
  if (sizeof(Sample) == 4 && kit::HasAvx2())
    (alpha_last ? FloatGrayRowsAvx2<true> : FloatGrayRowsAvx2<false>)(src.data, src.stride,
                                                                      dst.data, dst.stride,
                                                                      area.width, area.height);
  else
    GrayRows(sizeof(Sample) == 1, alpha_last, src.data, src.stride, dst.data, dst.stride,
             area.width, area.height);
  return true;
}

}  // namespace

bool ConvertFormat(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  const uint32_t from = src->format, to = dst->format;
  const bool from_bytes = imageops::IsFourByteCode(from), to_bytes = imageops::IsFourByteCode(to);
  const bool from_floats = imageops::IsFourFloatCode(from),
             to_floats = imageops::IsFourFloatCode(to);
  // Equal codes are refused, not copied, so a caller that may have matching formats has to handle
  // that case itself.
  if (!(from_bytes || from_floats) || !(to_bytes || to_floats) || from == to) return false;
  const bool reverse = imageops::IsAlphaLast(from) != imageops::IsAlphaLast(to);
  // Both codes are known to be four-channel and different by now, so when the sample types agree
  // only the channel order is left to change.
  if (from_bytes == to_bytes) return ReverseChannelOrder(src, dst);
  if (from_bytes) return Convert<uint8_t, float>(*src, *dst, reverse);
  return Convert<float, uint8_t>(*src, *dst, reverse);
}

bool ToGray(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  // The source's code decides the sample type for both images; a source that is neither four bytes
  // nor four floats per pixel is refused with the destination untouched.
  if (imageops::IsFourByteCode(src->format)) return Gray<uint8_t>(*src, *dst);
  if (imageops::IsFourFloatCode(src->format)) return Gray<float>(*src, *dst);
  return false;
}
