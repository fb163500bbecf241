#include "kit/hsv.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/samples.h"

namespace kit {
namespace {

// The RGB side's pixel word with (P0, P1, P2, alpha) in bytes 0 to 3, from or to its place
// in memory: alpha-first pixels hold them in the reverse order.
template <bool kAlphaFirst>
KIT_INLINE uint32_t InRgbOrder(uint32_t word) {
  return kAlphaFirst ? __builtin_bswap32(word) : word;
}

// Every case of the conversion is computed and the right one selected, so that the
// loop has no branch and vectorizes; divisions by a zero range are steered away from.
template <bool kAlphaFirst>
KIT_INLINE void RGBToHSVLoop(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                             int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) {
      const uint32_t w = InRgbOrder<kAlphaFirst>(LoadWord(s + 4 * x));
      const int p0 = ByteOf(w, 0), p1 = ByteOf(w, 1), p2 = ByteOf(w, 2);
      const int v = std::max(std::max(p0, p1), p2);
      const int m = std::min(std::min(p0, p1), p2);
      const bool grey = v == 0 || v == m;
      const int range = grey ? 1 : v - m;
      const float fv = static_cast<float>(grey ? 1 : v);
      const float r = 1.0f / static_cast<float>(range);
      const float a0 = static_cast<float>(v - p0) * r;
      const float a1 = static_cast<float>(v - p1) * r;
      const float a2 = static_cast<float>(v - p2) * r;
      const float h = p2 == v   ? 4.0f + a1 - a0
                      : p1 == v ? 2.0f + a0 - a2
                                : static_cast<float>(p1 - p2) * r;
      float hue = h * 255.0f / 6.0f;
      hue = hue < 0.0f ? hue + 255.0f : hue;
      const int sat = static_cast<int>(static_cast<float>(range) / fv * 255.0f + 0.5f);
      StoreWord(d + 4 * x,
                WordOf(grey ? 0 : static_cast<int>(hue + 0.5f), grey ? 0 : sat, v, ByteOf(w, 3)));
    }
  }
}

// Rows go in chunks of pixels: the chunk's H, S and V are spread into one array each,
// the conversion runs over those arrays as plain vector arithmetic, every sector being
// computed and one selected, and the results are gathered into pixels again.
constexpr int kChunk = 256;

template <bool kAlphaFirst>
KIT_INLINE void HSVToRGBLoop(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                             int width, int height) {
  int hb[kChunk], sb[kChunk], vb[kChunk];
  int c0[kChunk], c1[kChunk], c2[kChunk];
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x0 = 0; x0 < width; x0 += kChunk) {
      const int n = std::min(kChunk, width - x0);
      const uint8_t* ps = s + 4 * x0;
      uint8_t* pd = d + 4 * x0;
      for (int x = 0; x < n; ++x) {
        const uint32_t w = LoadWord(ps + 4 * x);
        hb[x] = ByteOf(w, 0);
        sb[x] = ByteOf(w, 1);
        vb[x] = ByteOf(w, 2);
      }
      for (int x = 0; x < n; ++x) {
        const float sat = static_cast<float>(sb[x]) / 255.0f;
        const float v = static_cast<float>(vb[x]);
        const float scaled = static_cast<float>(hb[x]) * 360.0f / 255.0f / 60.0f;
        const float h = Choose(hb[x] == 255, 0.0f, scaled);
        const int i = static_cast<int>(h);  // floor: h is not negative
        const float f = h - static_cast<float>(i);
        const float p = (1.0f - sat) * v;
        const float q = (1.0f - sat * f) * v;
        const float t = (1.0f - sat * (1.0f - f)) * v;
        // (v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q) for i = 0 .. 5.
        const bool gray = sb[x] == 0;
        float r0 = Choose(i == 4, t, Choose(i == 1, q, p));
        float r1 = Choose(i == 0, t, Choose(i == 3, q, p));
        float r2 = Choose(i == 2, t, Choose(i == 5, q, p));
        r0 = Choose(gray | (i == 0) | (i == 5), v, r0);
        r1 = Choose(gray | (i == 1) | (i == 2), v, r1);
        r2 = Choose(gray | (i == 3) | (i == 4), v, r2);
        c0[x] = static_cast<int>(r0 + 0.5f);
        c1[x] = static_cast<int>(r1 + 0.5f);
        c2[x] = static_cast<int>(r2 + 0.5f);
      }
      for (int x = 0; x < n; ++x)
        StoreWord(pd + 4 * x, InRgbOrder<kAlphaFirst>(
                                  WordOf(c0[x], c1[x], c2[x], ByteOf(LoadWord(ps + 4 * x), 3))));
    }
  }
}

// The plain rows' dispatched kernels: one per conversion, each copy compiling both
// channel orders for its processor.
KIT_HOT void RGBToHSVRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                          int width, int height, bool alpha_first) {
  if (alpha_first)
    RGBToHSVLoop<true>(src, src_stride, dst, dst_stride, width, height);
  else
    RGBToHSVLoop<false>(src, src_stride, dst, dst_stride, width, height);
}

KIT_HOT void HSVToRGBRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                          int width, int height, bool alpha_first) {
  if (alpha_first)
    HSVToRGBLoop<true>(src, src_stride, dst, dst_stride, width, height);
  else
    HSVToRGBLoop<false>(src, src_stride, dst, dst_stride, width, height);
}

template <bool kAlphaFirst>
void RGBToHSVRowsIn(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                    int height) {
  RGBToHSVRows(src, src_stride, dst, dst_stride, width, height, kAlphaFirst);
}

template <bool kAlphaFirst>
void HSVToRGBRowsIn(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                    int height) {
  HSVToRGBRows(src, src_stride, dst, dst_stride, width, height, kAlphaFirst);
}

// The AVX2 rows compute the same single-precision steps eight pixels at a time. A
// quotient by a constant is a * (1 / b) corrected once by its remainder, which a fused
// multiply-add gives exactly: with 1 / b the nearest single to the reciprocal, that rounds
// as the division does. The tests compare every byte colour with the plain rows.
[[gnu::target("avx2,fma")]] inline __m256 Quotient(__m256 a, __m256 b, __m256 reciprocal) {
  const __m256 q = _mm256_mul_ps(a, reciprocal);
  return _mm256_fmadd_ps(_mm256_fnmadd_ps(q, b, a), reciprocal, q);
}

[[gnu::target("avx2,fma")]] inline __m256 Select(__m256i mask, __m256 a, __m256 b) {
  return _mm256_blendv_ps(b, a, _mm256_castsi256_ps(mask));
}

// Byte shuffles of eight pixels work within 128-bit halves: each lane holds, in every
// byte, the place of its pixel in its half.
[[gnu::target("avx2,fma")]] inline __m256i PlaceInHalf() {
  return _mm256_setr_epi32(0, 0x01010101, 0x02020202, 0x03030303, 0, 0x01010101, 0x02020202,
                           0x03030303);
}

// The bytes of every pixel word in reverse order, for alpha-first pixels (see InRgbOrder).
template <bool kAlphaFirst>
[[gnu::target("avx2,fma")]] inline __m256i InRgbOrder(__m256i words) {
  if constexpr (!kAlphaFirst) return words;
  const __m256i reverse = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3,
                                           2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  return _mm256_shuffle_epi8(words, reverse);
}

template <bool kAlphaFirst>
[[gnu::target("avx2,fma")]] void RGBToHSVRowsAvx2(const uint8_t* src, int src_stride, uint8_t* dst,
                                                  int dst_stride, int width, int height) {
  const __m256i bytes = _mm256_set1_epi32(0xFF), ones = _mm256_set1_epi32(1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256 six = _mm256_set1_ps(6.0f), sixth = _mm256_set1_ps(1.0f / 6.0f);
  const __m256 f255 = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f);
  const __m256 two = _mm256_set1_ps(2.0f), four = _mm256_set1_ps(4.0f);
  const __m256i place = PlaceInHalf();
  const __m256i pixel_order = _mm256_or_si256(_mm256_set1_epi32(0x0C080400), place);
  const __m256i grey_order = _mm256_or_si256(_mm256_set1_epi32(0x0C088080), place);
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      const __m256i w =
          InRgbOrder<kAlphaFirst>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x)));
      const __m256i p0 = _mm256_and_si256(w, bytes);
      const __m256i p1 = _mm256_and_si256(_mm256_srli_epi32(w, 8), bytes);
      const __m256i p2 = _mm256_and_si256(_mm256_srli_epi32(w, 16), bytes);
      const __m256i v = _mm256_max_epi32(_mm256_max_epi32(p0, p1), p2);
      const __m256i m = _mm256_min_epi32(_mm256_min_epi32(p0, p1), p2);
      // v == m covers v == 0; a grey pixel's hue and saturation are masked away, so its
      // range and value need only be safe to divide by.
      const __m256i difference = _mm256_sub_epi32(v, m);
      const __m256i grey = _mm256_cmpeq_epi32(difference, zero);
      const __m256i range = _mm256_max_epi32(difference, ones);
      const __m256 r = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(range));
      const __m256 fv = _mm256_cvtepi32_ps(_mm256_max_epi32(v, ones));
      const __m256 frange = _mm256_cvtepi32_ps(range);
      const __m256 a0 = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(v, p0)), r);
      const __m256 a1 = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(v, p1)), r);
      const __m256 a2 = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(v, p2)), r);
      __m256 h = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(p1, p2)), r);
      h = Select(_mm256_cmpeq_epi32(p1, v), _mm256_sub_ps(_mm256_add_ps(two, a0), a2), h);
      h = Select(_mm256_cmpeq_epi32(p2, v), _mm256_sub_ps(_mm256_add_ps(four, a1), a0), h);
      __m256 hue = Quotient(_mm256_mul_ps(h, f255), six, sixth);
      hue = _mm256_add_ps(hue,
                          _mm256_and_ps(_mm256_cmp_ps(hue, _mm256_setzero_ps(), _CMP_LT_OQ), f255));
      const __m256 saturation = _mm256_add_ps(_mm256_mul_ps(_mm256_div_ps(frange, fv), f255), half);
      // Hue, saturation, value and alpha are packed as bytes (in each 128-bit half, byte
      // 4 * k + j holds channel k of pixel j) and put in pixel order by one shuffle, which
      // zeroes the hue and saturation of grey pixels. Hue and saturation lie in 0 .. 255
      // except on grey lanes, so the saturating packs keep them as they are.
      const __m256i hue_byte = _mm256_cvttps_epi32(_mm256_add_ps(hue, half));
      const __m256i sat_byte = _mm256_cvttps_epi32(saturation);
      const __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(hue_byte, sat_byte),
                                                 _mm256_packus_epi32(v, _mm256_srli_epi32(w, 24)));
      const __m256i order = _mm256_blendv_epi8(pixel_order, grey_order, grey);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x),
                          _mm256_shuffle_epi8(packed, order));
    }
    if (x < width)
      RGBToHSVRows(s + 4 * x, src_stride, d + 4 * x, dst_stride, width - x, 1, kAlphaFirst);
  }
}

// The candidates p, q, t and v of eight pixels as bytes, four pixels to a 128-bit half:
// within a half, byte 4 * k + j is candidate k (p, q, t, v) of pixel j. p, q and t lie in
// 0 .. v, so their rounded values need no clamp; v is a whole number and rounds to itself.
[[gnu::target("avx2,fma")]] inline __m256i CandidateBytes(__m256 p, __m256 q, __m256 t, __m256i v) {
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256i pq = _mm256_packus_epi32(_mm256_cvttps_epi32(_mm256_add_ps(p, half)),
                                         _mm256_cvttps_epi32(_mm256_add_ps(q, half)));
  const __m256i tv = _mm256_packus_epi32(_mm256_cvttps_epi32(_mm256_add_ps(t, half)), v);
  return _mm256_packus_epi16(pq, tv);
}

// For sector i the byte shuffle of CandidateBytes that gives channels 0, 1 and 2 of a
// pixel, (v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q) for i = 0 .. 5,
// and a zero byte 3; the pixel's place in its half is added to each index.
[[gnu::target("avx2,fma")]] inline __m256i SectorShuffle(__m256i i) {
  constexpr auto kPick = [](int c0, int c1, int c2) {
    return static_cast<int>(0x80000000u | (4u * c2) << 16 | (4u * c1) << 8 | 4u * c0);
  };
  constexpr int kP = 0, kQ = 1, kT = 2, kV = 3;
  const __m256i sectors =
      _mm256_setr_epi32(kPick(kV, kT, kP), kPick(kQ, kV, kP), kPick(kP, kV, kT), kPick(kP, kQ, kV),
                        kPick(kT, kP, kV), kPick(kV, kP, kQ), 0, 0);
  return _mm256_or_si256(_mm256_permutevar8x32_epi32(sectors, i), PlaceInHalf());
}

template <bool kAlphaFirst>
[[gnu::target("avx2,fma")]] void HSVToRGBRowsAvx2(const uint8_t* src, int src_stride, uint8_t* dst,
                                                  int dst_stride, int width, int height) {
  const __m256i bytes = _mm256_set1_epi32(0xFF);
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 f255 = _mm256_set1_ps(255.0f), f360 = _mm256_set1_ps(360.0f);
  const __m256 f60 = _mm256_set1_ps(60.0f);
  const __m256 by255 = _mm256_set1_ps(1.0f / 255.0f), by60 = _mm256_set1_ps(1.0f / 60.0f);
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
      const __m256i hb = _mm256_and_si256(w, bytes);
      const __m256i sb = _mm256_and_si256(_mm256_srli_epi32(w, 8), bytes);
      const __m256i vb = _mm256_and_si256(_mm256_srli_epi32(w, 16), bytes);
      const __m256 v = _mm256_cvtepi32_ps(vb);
      const __m256 sat = Quotient(_mm256_cvtepi32_ps(sb), f255, by255);
      const __m256 scaled =
          Quotient(Quotient(_mm256_mul_ps(_mm256_cvtepi32_ps(hb), f360), f255, by255), f60, by60);
      const __m256 h = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(hb, bytes)), scaled);
      const __m256i i = _mm256_cvttps_epi32(h);
      const __m256 f = _mm256_sub_ps(h, _mm256_cvtepi32_ps(i));
      const __m256 p = _mm256_mul_ps(_mm256_sub_ps(one, sat), v);
      const __m256 q = _mm256_mul_ps(_mm256_sub_ps(one, _mm256_mul_ps(sat, f)), v);
      const __m256 t =
          _mm256_mul_ps(_mm256_sub_ps(one, _mm256_mul_ps(sat, _mm256_sub_ps(one, f))), v);
      // Rounding commutes with picking one candidate, so the candidates are rounded to
      // bytes first and each channel is picked by a byte shuffle chosen by the sector. A
      // gray pixel (saturation 0) needs no case of its own: p, q and t all come out as v.
      const __m256i rgb = _mm256_shuffle_epi8(CandidateBytes(p, q, t, vb), SectorShuffle(i));
      const __m256i alpha = _mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), w);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x),
                          InRgbOrder<kAlphaFirst>(_mm256_or_si256(rgb, alpha)));
    }
    if (x < width)
      HSVToRGBRows(s + 4 * x, src_stride, d + 4 * x, dst_stride, width - x, 1, kAlphaFirst);
  }
}

template <typename Rows>
Status Convert(const void* src, int src_stride, void* dst, int dst_stride, int width, int height,
               Rows rows) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  rows(static_cast<const uint8_t*>(src), src_stride, static_cast<uint8_t*>(dst), dst_stride, width,
       height);
  return kOk;
}

}  // namespace

Status RGBToHSV8(const void* src, int src_stride, void* dst, int dst_stride, int width,
                 int height) {
  return Convert(src, src_stride, dst, dst_stride, width, height,
                 HasAvx2() ? RGBToHSVRowsAvx2<false> : RGBToHSVRowsIn<false>);
}

Status HSVToRGB8(const void* src, int src_stride, void* dst, int dst_stride, int width,
                 int height) {
  return Convert(src, src_stride, dst, dst_stride, width, height,
                 HasAvx2() ? HSVToRGBRowsAvx2<false> : HSVToRGBRowsIn<false>);
}

Status AlphaFirstRGBToHSV8(const void* src, int src_stride, void* dst, int dst_stride, int width,
                           int height) {
  return Convert(src, src_stride, dst, dst_stride, width, height,
                 HasAvx2() ? RGBToHSVRowsAvx2<true> : RGBToHSVRowsIn<true>);
}

Status HSVToAlphaFirstRGB8(const void* src, int src_stride, void* dst, int dst_stride, int width,
                           int height) {
  return Convert(src, src_stride, dst, dst_stride, width, height,
                 HasAvx2() ? HSVToRGBRowsAvx2<true> : HSVToRGBRowsIn<true>);
}

}  // namespace kit
