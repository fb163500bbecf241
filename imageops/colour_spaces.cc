#include "imageops/colour_spaces.h"

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "imageops/pixel_formats.h"
#include "kit/colour_channels.h"
#include "kit/hot_loop.h"
#include "kit/hsv.h"
#include "kit/image_rows.h"
#include "kit/prefetch.h"

namespace {

using imageops::Area;

struct Hsv {
  float h, s, v;
};

struct Rgb {
  float p0, p1, p2;
};

// (P0, P1, P2) take the roles of red, green and blue of the usual statement of HSV.
// Every case is computed and one selected, so that the row loops vectorize.
inline Hsv HsvOf(Rgb c) {
  float v = c.p0, m = c.p0;
  v = v < c.p1 ? c.p1 : v;
  v = v < c.p2 ? c.p2 : v;
  m = c.p1 < m ? c.p1 : m;
  m = c.p2 < m ? c.p2 : m;
  const bool coloured = v > 0.0f && v > m;
  const float delta = coloured ? v - m : 1.0f;
  const float r = 1.0f / delta;
  const float s = delta / (coloured ? v : 1.0f);
  const float a0 = (v - c.p0) * r, a1 = (v - c.p1) * r, a2 = (v - c.p2) * r;
  float h = c.p0 == v ? a2 - a1 : c.p1 == v ? 2.0f + a0 - a2 : 4.0f + a1 - a0;
  h = h * 60.0f;
  h = h < 0.0f ? h + 360.0f : h;
  h = h * (1.0f / 360.0f);
  return coloured ? Hsv{h, s, v} : Hsv{0.0f, 0.0f, v};
}

inline Rgb RgbOf(Hsv x) {
  const float m = (1.0f - x.s) * x.v;
  const float c = x.v - m;
  float h = x.h * 360.0f;
  h = h >= 300.0f ? h - 360.0f : h;
  h = h * (1.0f / 60.0f);
  // The two samples beside the largest: m + d and m for d >= 0, m and m - d below.
  const auto rise = [m](float d) { return d >= 0.0f ? m + d : m; };
  const auto fall = [m](float d) { return d >= 0.0f ? m : m - d; };
  const float d0 = c * h, d1 = (h - 2.0f) * c, d2 = (h - 4.0f) * c;
  // Every sector is computed and one selected, so that the loop has no branch.
  const bool sector0 = h >= -1.0f && h <= 1.0f;
  const bool sector1 = h > 1.0f && h <= 3.0f;
  const bool sector2 = h > 3.0f && h < 5.0f;
  const bool gray = !(x.s > 0.0f);
  float p0 = sector2 ? rise(d2) : 0.0f, p1 = sector2 ? fall(d2) : 0.0f, p2 = sector2 ? x.v : 0.0f;
  p0 = sector1 ? fall(d1) : p0;
  p1 = sector1 ? x.v : p1;
  p2 = sector1 ? rise(d1) : p2;
  p0 = sector0 ? x.v : p0;
  p1 = sector0 ? rise(d0) : p1;
  p2 = sector0 ? fall(d0) : p2;
  return {gray ? x.v : p0, gray ? x.v : p1, gray ? x.v : p2};
}

// Rows are converted in chunks of pixels: the chunk's samples are first spread into one
// array per channel, the formula then runs over those arrays, a loop of plain vector
// arithmetic, and its results are gathered into pixels again.
constexpr int kChunk = 256;

struct Planes {
  float c[3][kChunk];
};

// One pixel layout on each side of a conversion: where its three converted samples and
// its alpha sit.
template <int k0, int k1, int k2, int kAlpha>
struct Layout {
  static constexpr int kSamples[3] = {k0, k1, k2};
  static constexpr int kA = kAlpha;
};

using HsvLayout = Layout<0, 1, 2, 3>;

inline void ToHsv(const float in[3], float out[3]) {
  const Hsv hsv = HsvOf({in[0], in[1], in[2]});
  out[0] = hsv.h, out[1] = hsv.s, out[2] = hsv.v;
}

inline void FromHsv(const float in[3], float out[3]) {
  const Rgb rgb = RgbOf({in[0], in[1], in[2]});
  out[0] = rgb.p0, out[1] = rgb.p1, out[2] = rgb.p2;
}

// The three samples of every pixel go through formula from the From layout to the To
// layout; alpha is copied as it stands.
template <typename From, typename To, void (*kFormula)(const float*, float*)>
KIT_INLINE void ConvertRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                            int width, int height) {
  Planes in, out;
  for (int y = 0; y < height; ++y) {
    const float* s = kit::RowOf<float>(src, src_stride, y);
    float* d = kit::RowOf<float>(dst, dst_stride, y);
    for (int x0 = 0; x0 < width; x0 += kChunk) {
      const int n = std::min(kChunk, width - x0);
      const float* ps = s + 4 * x0;
      float* pd = d + 4 * x0;
      kit::InPrefetchedBlocks(ps, 4 * sizeof(float), n, [&](int begin, int end) {
        for (int x = begin; x < end; ++x)
          for (int i = 0; i < 3; ++i) in.c[i][x] = ps[4 * x + From::kSamples[i]];
      });
      for (int x = 0; x < n; ++x) {
        const float samples[3] = {in.c[0][x], in.c[1][x], in.c[2][x]};
        float result[3];
        kFormula(samples, result);
        for (int i = 0; i < 3; ++i) out.c[i][x] = result[i];
      }
      for (int x = 0; x < n; ++x) {
        const float alpha = ps[4 * x + From::kA];
        for (int i = 0; i < 3; ++i) pd[4 * x + To::kSamples[i]] = out.c[i][x];
        pd[4 * x + To::kA] = alpha;
      }
    }
  }
}

// The RGB image's colour samples in the roles P0, P1, P2, and its alpha.
using BgraLayout = Layout<0, 1, 2, 3>;
using ArgbLayout = Layout<3, 2, 1, 0>;

// ---- The same conversions eight pixels at a time in AVX2: every step of HsvOf and RgbOf
// as one vector operation in the same order, so each lane rounds as the scalar form does.

struct Lanes {
  __m256 c[4];
};

[[gnu::target("avx2")]] inline __m256 Pick(__m256 mask, __m256 a, __m256 b) {
  return _mm256_blendv_ps(b, a, mask);
}

[[gnu::target("avx2")]] inline void HsvOfLanes(const __m256* in, __m256* out) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const __m256 p0 = in[0], p1 = in[1], p2 = in[2];
  // max(b, a) is b > a ? b : a, min(b, a) is b < a ? b : a, NaNs included.
  const __m256 v = _mm256_max_ps(p2, _mm256_max_ps(p1, p0));
  const __m256 m = _mm256_min_ps(p2, _mm256_min_ps(p1, p0));
  const __m256 coloured =
      _mm256_and_ps(_mm256_cmp_ps(v, zero, _CMP_GT_OQ), _mm256_cmp_ps(v, m, _CMP_GT_OQ));
  // Lanes that are not coloured divide by zero for nothing: their hue and saturation
  // are masked to 0 below, and vector division does not trap.
  const __m256 delta = _mm256_sub_ps(v, m);
  const __m256 r = _mm256_div_ps(one, delta);
  const __m256 sat = _mm256_div_ps(delta, v);
  const __m256 a0 = _mm256_mul_ps(_mm256_sub_ps(v, p0), r);
  const __m256 a1 = _mm256_mul_ps(_mm256_sub_ps(v, p1), r);
  const __m256 a2 = _mm256_mul_ps(_mm256_sub_ps(v, p2), r);
  __m256 h = _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(4.0f), a1), a0);
  h = Pick(_mm256_cmp_ps(p1, v, _CMP_EQ_OQ),
           _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(2.0f), a0), a2), h);
  h = Pick(_mm256_cmp_ps(p0, v, _CMP_EQ_OQ), _mm256_sub_ps(a2, a1), h);
  h = _mm256_mul_ps(h, _mm256_set1_ps(60.0f));
  // + 0 leaves every hue of a coloured lane as it is (none is -0).
  h = _mm256_add_ps(h, _mm256_and_ps(_mm256_cmp_ps(h, zero, _CMP_LT_OQ), _mm256_set1_ps(360.0f)));
  h = _mm256_mul_ps(h, _mm256_set1_ps(1.0f / 360.0f));
  out[0] = _mm256_and_ps(coloured, h);
  out[1] = _mm256_and_ps(coloured, sat);
  out[2] = v;
}

// The steps of RgbOf up to its sectors: m, and for each sector k the offset d_k of the
// samples beside the largest one.
struct HueSteps {
  __m256 m, h, d0, d1, d2;
};

[[gnu::target("avx2")]] inline HueSteps HueStepsOf(__m256 s, __m256 v, __m256 hue) {
  const __m256 m = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(1.0f), s), v);
  const __m256 c = _mm256_sub_ps(v, m);
  __m256 h = _mm256_mul_ps(hue, _mm256_set1_ps(360.0f));
  h = Pick(_mm256_cmp_ps(h, _mm256_set1_ps(300.0f), _CMP_GE_OQ),
           _mm256_sub_ps(h, _mm256_set1_ps(360.0f)), h);
  h = _mm256_mul_ps(h, _mm256_set1_ps(1.0f / 60.0f));
  return {m, h, _mm256_mul_ps(c, h), _mm256_mul_ps(_mm256_sub_ps(h, _mm256_set1_ps(2.0f)), c),
          _mm256_mul_ps(_mm256_sub_ps(h, _mm256_set1_ps(4.0f)), c)};
}

[[gnu::target("avx2")]] inline __m256 Sector0(__m256 h) {
  return _mm256_and_ps(_mm256_cmp_ps(h, _mm256_set1_ps(-1.0f), _CMP_GE_OQ),
                       _mm256_cmp_ps(h, _mm256_set1_ps(1.0f), _CMP_LE_OQ));
}

[[gnu::target("avx2")]] inline __m256 Sector1(__m256 h) {
  return _mm256_and_ps(_mm256_cmp_ps(h, _mm256_set1_ps(1.0f), _CMP_GT_OQ),
                       _mm256_cmp_ps(h, _mm256_set1_ps(3.0f), _CMP_LE_OQ));
}

[[gnu::target("avx2")]] inline void RgbOfLanes(const __m256* in, __m256* out) {
  const __m256 zero = _mm256_setzero_ps();
  const __m256 s = in[1], v = in[2];
  const HueSteps k = HueStepsOf(s, v, in[0]);
  const __m256 up0 = _mm256_cmp_ps(k.d0, zero, _CMP_GE_OQ);
  const __m256 up1 = _mm256_cmp_ps(k.d1, zero, _CMP_GE_OQ);
  const __m256 up2 = _mm256_cmp_ps(k.d2, zero, _CMP_GE_OQ);
  const __m256 m = k.m;
  const __m256 rise0 = Pick(up0, _mm256_add_ps(m, k.d0), m),
               fall0 = Pick(up0, m, _mm256_sub_ps(m, k.d0));
  const __m256 rise1 = Pick(up1, _mm256_add_ps(m, k.d1), m),
               fall1 = Pick(up1, m, _mm256_sub_ps(m, k.d1));
  const __m256 rise2 = Pick(up2, _mm256_add_ps(m, k.d2), m),
               fall2 = Pick(up2, m, _mm256_sub_ps(m, k.d2));
  const __m256 sector0 = Sector0(k.h), sector1 = Sector1(k.h);
  const __m256 sector2 = _mm256_and_ps(_mm256_cmp_ps(k.h, _mm256_set1_ps(3.0f), _CMP_GT_OQ),
                                       _mm256_cmp_ps(k.h, _mm256_set1_ps(5.0f), _CMP_LT_OQ));
  __m256 q0 = _mm256_and_ps(sector2, rise2), q1 = _mm256_and_ps(sector2, fall2),
         q2 = _mm256_and_ps(sector2, v);
  q0 = Pick(sector1, fall1, q0);
  q1 = Pick(sector1, v, q1);
  q2 = Pick(sector1, rise1, q2);
  q0 = Pick(sector0, v, q0);
  q1 = Pick(sector0, rise0, q1);
  q2 = Pick(sector0, fall0, q2);
  const __m256 gray = _mm256_cmp_ps(s, zero, _CMP_NGT_UQ);
  out[0] = Pick(gray, v, q0);
  out[1] = Pick(gray, v, q1);
  out[2] = Pick(gray, v, q2);
}

// Eight float pixels as four lanes of one channel each (the pixels in an order of their
// own, which StoreFloatLanes undoes), and back.
[[gnu::target("avx2")]] inline Lanes LoadFloatLanes(const float* p) {
  const __m256 r0 = _mm256_loadu_ps(p), r1 = _mm256_loadu_ps(p + 8);
  const __m256 r2 = _mm256_loadu_ps(p + 16), r3 = _mm256_loadu_ps(p + 24);
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
  return {{_mm256_shuffle_ps(t0, t2, 0x44), _mm256_shuffle_ps(t0, t2, 0xEE),
           _mm256_shuffle_ps(t1, t3, 0x44), _mm256_shuffle_ps(t1, t3, 0xEE)}};
}

[[gnu::target("avx2")]] inline void StoreFloatLanes(float* p, const Lanes& l) {
  const __m256 t0 = _mm256_unpacklo_ps(l.c[0], l.c[1]), t1 = _mm256_unpackhi_ps(l.c[0], l.c[1]);
  const __m256 t2 = _mm256_unpacklo_ps(l.c[2], l.c[3]), t3 = _mm256_unpackhi_ps(l.c[2], l.c[3]);
  _mm256_storeu_ps(p, _mm256_shuffle_ps(t0, t2, 0x44));
  _mm256_storeu_ps(p + 8, _mm256_shuffle_ps(t0, t2, 0xEE));
  _mm256_storeu_ps(p + 16, _mm256_shuffle_ps(t1, t3, 0x44));
  _mm256_storeu_ps(p + 24, _mm256_shuffle_ps(t1, t3, 0xEE));
}

template <typename From, typename To, bool kToHsv>
[[gnu::target("avx2")]] void ConvertRowsAvx2(const uint8_t* src, int src_stride, uint8_t* dst,
                                             int dst_stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const float* s = kit::RowOf<float>(src, src_stride, y);
    float* d = kit::RowOf<float>(dst, dst_stride, y);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      if (x % (kit::kPrefetchBlockBytes / (4 * sizeof(float))) == 0) {
        kit::PrefetchBlockAhead(s + 4 * x);
        kit::PrefetchBlockAheadForWriting(d + 4 * x);
      }
      const Lanes in = LoadFloatLanes(s + 4 * x);
      const __m256 samples[3] = {in.c[From::kSamples[0]], in.c[From::kSamples[1]],
                                 in.c[From::kSamples[2]]};
      __m256 result[3];
      if constexpr (kToHsv)
        HsvOfLanes(samples, result);
      else
        RgbOfLanes(samples, result);
      Lanes out;
      for (int i = 0; i < 3; ++i) out.c[To::kSamples[i]] = result[i];
      out.c[To::kA] = in.c[From::kA];
      StoreFloatLanes(d + 4 * x, out);
    }
    if (x < width)
      ConvertRows<From, To, kToHsv ? ToHsv : FromHsv>(
          reinterpret_cast<const uint8_t*>(s + 4 * x), src_stride,
          reinterpret_cast<uint8_t*>(d + 4 * x), dst_stride, width - x, 1);
  }
}

// The rows between HSV and a float RGB image of the format BGRAF or ARGBF, in AVX2 where
// the processor has it. (The plain rows serve other processors only, so they need no copy
// for AVX2 of their own.)
template <bool kToHsv>
void HsvRows(uint32_t rgb_format, const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
             int width, int height) {
  const auto rows = [&]<typename Rgb>() {
    using From = std::conditional_t<kToHsv, Rgb, HsvLayout>;
    using To = std::conditional_t<kToHsv, HsvLayout, Rgb>;
    if (kit::HasAvx2())
      ConvertRowsAvx2<From, To, kToHsv>(src, src_stride, dst, dst_stride, width, height);
    else
      ConvertRows<From, To, kToHsv ? ToHsv : FromHsv>(src, src_stride, dst, dst_stride, width,
                                                      height);
  };
  if (rgb_format == kFormatBGRAF) return rows.template operator()<BgraLayout>();
  return rows.template operator()<ArgbLayout>();
}

using RowsFunction = void (*)(uint32_t, const uint8_t*, int, uint8_t*, int, int, int);

bool RunRows(const ImageBuffer& src, ImageBuffer& dst, uint32_t rgb_format, RowsFunction rows) {
  const Area area = imageops::CommonArea(src, dst);
  if (area.IsEmpty()) return true;
  if (!imageops::RowsUsable(src, 4) || !imageops::RowsUsable(dst, 4)) return false;
  rows(rgb_format, src.data, src.stride, dst.data, dst.stride, area.width, area.height);
  return true;
}

using KitRows = kit::Status (*)(const void*, int, void*, int, int, int);

// Bytes of either channel order go through the same rounding conversions of the kit, so
// that one picture gives the same bytes in both.
bool RunKit(const ImageBuffer& src, ImageBuffer& dst, KitRows rows) {
  const Area area = imageops::CommonArea(src, dst);
  return rows(src.data, src.stride, dst.data, dst.stride, area.width, area.height) == kit::kOk;
}

bool BothAlphaFirstFloat(const ImageBuffer* src, const ImageBuffer* dst) {
  return src != nullptr && dst != nullptr && src->format == kFormatARGBF &&
         dst->format == kFormatARGBF;
}

}  // namespace

bool RGBToYCbCr(const ImageBuffer* src, ImageBuffer* dst) {
  if (!BothAlphaFirstFloat(src, dst)) return false;
  const Area area = imageops::CommonArea(*src, *dst);
  return kit::RGBToYCbCrColour(src->data, src->stride, dst->data, dst->stride, area.width,
                               area.height) == kit::kOk;
}

bool YCbCrToRGB(const ImageBuffer* src, ImageBuffer* dst) {
  if (!BothAlphaFirstFloat(src, dst)) return false;
  const Area area = imageops::CommonArea(*src, *dst);
  return kit::YCbCrToRGBColour(src->data, src->stride, dst->data, dst->stride, area.width,
                               area.height) == kit::kOk;
}

bool RGBToHSV(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  switch (src->format) {
    case kFormatBGRA8:
      return RunKit(*src, *dst, kit::RGBToHSV8);
    case kFormatARGB8:
      return RunKit(*src, *dst, kit::AlphaFirstRGBToHSV8);
    case kFormatBGRAF:
      return RunRows(*src, *dst, kFormatBGRAF, HsvRows<true>);
    case kFormatARGBF:
      return RunRows(*src, *dst, kFormatARGBF, HsvRows<true>);
    default:
      return false;
  }
}

bool HSVToRGB(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  switch (dst->format) {
    case kFormatBGRA8:
      return RunKit(*src, *dst, kit::HSVToRGB8);
    case kFormatARGB8:
      return RunKit(*src, *dst, kit::HSVToAlphaFirstRGB8);
    case kFormatBGRAF:
      return RunRows(*src, *dst, kFormatBGRAF, HsvRows<false>);
    case kFormatARGBF:
      return RunRows(*src, *dst, kFormatARGBF, HsvRows<false>);
    default:
      return false;
  }
}
