#include "kit/affine_warp.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "kit/copy.h"
#include "kit/cubic_weights.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/pixel_vector.h"

namespace kit {
namespace {

struct Inverse {
  // Source position (u, v) of destination point (x, y): u = a x + b y + c, v = d x + e y + f.
  double a, b, c, d, e, f;
};

bool Invert(const double m[6], Inverse* out) {
  const double det = m[0] * m[4] - m[1] * m[3];
  if (!std::isfinite(det) || det == 0.0) return false;
  out->a = m[4] / det;
  out->b = -m[1] / det;
  out->d = -m[3] / det;
  out->e = m[0] / det;
  out->c = -(out->a * m[2] + out->b * m[5]);
  out->f = -(out->d * m[2] + out->e * m[5]);
  return std::isfinite(out->a) && std::isfinite(out->b) && std::isfinite(out->c) &&
         std::isfinite(out->d) && std::isfinite(out->e) && std::isfinite(out->f);
}

// Narrows [lo, hi) to the x whose p + q x lies in [0, limit), with a pixel to spare on
// each side (the exact test is made per pixel).
void Narrow(double p, double q, double limit, double* lo, double* hi) {
  if (q == 0.0) {
    if (!(p >= 0.0 && p < limit)) *hi = *lo;
    return;
  }
  double x0 = (0.0 - p) / q, x1 = (limit - p) / q;
  if (x0 > x1) std::swap(x0, x1);
  *lo = std::max(*lo, x0 - 1.0);
  *hi = std::min(*hi, x1 + 1.0);
}

// Four-channel pixels several at a time along the run of a row whose pixels all sample
// whole blocks of taps inside the source (such pixels need no clamps and lie inside the
// edge band). Positions, weights, sums and rounding are those of the per-pixel loop, lane
// for lane; the per-pixel loop's sums start from zero, which changes no sum but the sign
// of a zero: that sign is lost in the clamp of bytes, and floats add the zero at the end,
// where it gives the same sum. Each kernel takes whole blocks of the run from x to x_end and
// returns where it stopped; it places a block's positions while the block before is summed,
// so that the block's loads need not wait for them.

// The source position of a row's pixel x: (pu + a x, pv + d x), from {pu, pv, a, d}.
struct RowMap {
  __m256d pu, pv, a, d;
};

// Where four pixels of a row sample the source.
struct WarpLanes {
  __m128i ix, iy;  // first tap column and row (taps - 1 ... lie to the right and below)
  __m128 fx, fy;   // fractions
};

[[gnu::target("avx2")]] inline RowMap MapOfRow(const double* row_map) {
  return {_mm256_set1_pd(row_map[0]), _mm256_set1_pd(row_map[1]), _mm256_set1_pd(row_map[2]),
          _mm256_set1_pd(row_map[3])};
}

// The pixels at the four x of xs.
[[gnu::target("avx2")]] inline WarpLanes PlaceLanes(const RowMap& map, __m256d xs, int first) {
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d sx = _mm256_sub_pd(_mm256_add_pd(map.pu, _mm256_mul_pd(map.a, xs)), half);
  const __m256d sy = _mm256_sub_pd(_mm256_add_pd(map.pv, _mm256_mul_pd(map.d, xs)), half);
  const __m256d fx0 = _mm256_floor_pd(sx), fy0 = _mm256_floor_pd(sy);
  WarpLanes lanes;
  lanes.ix = _mm_add_epi32(_mm256_cvttpd_epi32(fx0), _mm_set1_epi32(first));
  lanes.iy = _mm_add_epi32(_mm256_cvttpd_epi32(fy0), _mm_set1_epi32(first));
  lanes.fx = _mm256_cvtpd_ps(_mm256_sub_pd(sx, fx0));
  lanes.fy = _mm256_cvtpd_ps(_mm256_sub_pd(sy, fy0));
  return lanes;
}

// The x of the four pixels from x on.
[[gnu::target("avx2")]] inline __m256d LaneXs(int x) {
  return _mm256_add_pd(_mm256_set1_pd(static_cast<double>(x)), _mm256_set_pd(3.0, 2.0, 1.0, 0.0));
}

// Byte offsets of the first taps of four pixels, pixel_bytes apart along a row.
[[gnu::target("avx2")]] inline __m128i TapOffsets(const WarpLanes& lanes, int stride,
                                                  int pixel_bytes) {
  return _mm_add_epi32(_mm_mullo_epi32(lanes.iy, _mm_set1_epi32(stride)),
                       _mm_mullo_epi32(lanes.ix, _mm_set1_epi32(pixel_bytes)));
}

// The four pixels from the x of xs on, and the byte offsets of their first taps.
[[gnu::target("avx2")]] inline void PlaceFour(const RowMap& map, __m256d xs, int first, int stride,
                                              int pixel_bytes, WarpLanes* lanes, int offsets[4]) {
  *lanes = PlaceLanes(map, xs, first);
  _mm_store_si128(reinterpret_cast<__m128i*>(offsets), TapOffsets(*lanes, stride, pixel_bytes));
}

// Two pixels' sums (four lanes each) to bytes: the first eight bytes of the result.
[[gnu::target("avx2")]] inline __m128i StorePair(__m256 acc) {
  const __m256 clamped =
      _mm256_min_ps(_mm256_max_ps(acc, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
  const __m256i ints = _mm256_cvttps_epi32(_mm256_add_ps(clamped, _mm256_set1_ps(0.5f)));
  const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(ints, ints), ints);
  return _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0)));
}

// The weight of lanes k (pixel A) and k + 1 (pixel B) of w, each over four channels.
[[gnu::target("avx2")]] inline __m256 Spread(__m128 w, int pair) {
  const __m256i index = pair == 0 ? _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1)
                                  : _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
  return _mm256_permutevar8x32_ps(_mm256_castps128_ps256(w), index);
}

// The bytes that select picks out of each 32-bit lane of taps, as floats.
[[gnu::target("avx2")]] inline __m256 Sample(__m256i taps, __m256i select) {
  return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(taps, select));
}

// The two pixels at upper + offset and the two at lower + offset.
[[gnu::target("avx2")]] inline __m128i FourTaps(const uint8_t* upper, const uint8_t* lower,
                                                int offset) {
  const __m128d up =
      _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + offset)));
  return _mm_castpd_si128(_mm_loadh_pd(up, reinterpret_cast<const double*>(lower + offset)));
}

// Bilinear bytes eight pixels at a time, one channel of eight pixels a vector.
[[gnu::target("avx2")]] int WarpLinear4x8uAvx2(const uint8_t* src, int src_stride, uint8_t* out,
                                               const double* row_map, int x, int x_end) {
  const RowMap map = MapOfRow(row_map);
  const uint8_t* below = src + src_stride;
  const __m256 one = _mm256_set1_ps(1.0f), half = _mm256_set1_ps(0.5f);
  // Byte c of each 32-bit lane, as the lane's value.
  __m256i channel[4];
  for (int c = 0; c < 4; ++c) {
    const int b = static_cast<int>(0x80808000u) | c;
    channel[c] = _mm256_setr_epi32(b, b + 4, b + 8, b + 12, b, b + 4, b + 8, b + 12);
  }
  // Four channel planes of four pixels (per 128-bit lane) back to four interleaved pixels.
  const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                              0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  __m256d xs = LaneXs(x);
  const __m256d four = _mm256_set1_pd(4.0);
  // The block's pixels 0 ... 3 and 4 ... 7, and the offsets of their taps.
  WarpLanes lo, hi;
  alignas(16) int offsets[8];
  PlaceFour(map, xs, 0, src_stride, 4, &lo, offsets);
  PlaceFour(map, _mm256_add_pd(xs, four), 0, src_stride, 4, &hi, offsets + 4);
  for (; x + 8 <= x_end; x += 8) {
    // Pixels k and k + 4: their four taps (two of the upper row, two of the lower).
    __m256i quads[4];
    for (int k = 0; k < 4; ++k)
      quads[k] =
          _mm256_setr_m128i(FourTaps(src, below, offsets[k]), FourTaps(src, below, offsets[k + 4]));
    const __m256 fx = _mm256_set_m128(hi.fx, lo.fx), fy = _mm256_set_m128(hi.fy, lo.fy);
    xs = _mm256_add_pd(xs, _mm256_add_pd(four, four));
    PlaceFour(map, xs, 0, src_stride, 4, &lo, offsets);
    PlaceFour(map, _mm256_add_pd(xs, four), 0, src_stride, 4, &hi, offsets + 4);
    const __m256i upper01 = _mm256_unpacklo_epi32(quads[0], quads[1]);
    const __m256i lower01 = _mm256_unpackhi_epi32(quads[0], quads[1]);
    const __m256i upper23 = _mm256_unpacklo_epi32(quads[2], quads[3]);
    const __m256i lower23 = _mm256_unpackhi_epi32(quads[2], quads[3]);
    const __m256i left[2] = {_mm256_unpacklo_epi64(upper01, upper23),
                             _mm256_unpacklo_epi64(lower01, lower23)};
    const __m256i right[2] = {_mm256_unpackhi_epi64(upper01, upper23),
                              _mm256_unpackhi_epi64(lower01, lower23)};
    const __m256 wx0 = _mm256_sub_ps(one, fx), wy0 = _mm256_sub_ps(one, fy);
    __m256i ints[4];
    for (int c = 0; c < 4; ++c) {
      const __m256 line0 = _mm256_add_ps(_mm256_mul_ps(wx0, Sample(left[0], channel[c])),
                                         _mm256_mul_ps(fx, Sample(right[0], channel[c])));
      const __m256 line1 = _mm256_add_ps(_mm256_mul_ps(wx0, Sample(left[1], channel[c])),
                                         _mm256_mul_ps(fx, Sample(right[1], channel[c])));
      const __m256 acc = _mm256_add_ps(_mm256_mul_ps(wy0, line0), _mm256_mul_ps(fy, line1));
      // No clamp: a sum below 0 or above 255 rounds to an integer that the saturating
      // packs below take to 0 or 255, as the clamp would (the sums of nonnegative
      // weights stay far inside the integers' range).
      ints[c] = _mm256_cvttps_epi32(_mm256_add_ps(acc, half));
    }
    const __m256i planes = _mm256_packus_epi16(_mm256_packs_epi32(ints[0], ints[1]),
                                               _mm256_packs_epi32(ints[2], ints[3]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                        _mm256_shuffle_epi8(planes, interleave));
  }
  return x;
}

// CubicWeights (single precision) of four fractions at once.
[[gnu::target("avx2")]] inline void CubicLanes(__m128 d, __m128 w[4]) {
  const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f), sign = _mm_set1_ps(-0.0f);
  const __m128 sixth = _mm_set1_ps(1.0f / 6.0f), half = _mm_set1_ps(0.5f);
  const __m128 dm1 = _mm_sub_ps(d, one), dm2 = _mm_sub_ps(d, two), dp1 = _mm_add_ps(d, one);
  w[0] = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_xor_ps(d, sign), dm1), dm2), sixth);
  w[1] = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(dp1, dm1), dm2), half);
  w[2] = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_xor_ps(dp1, sign), d), dm2), half);
  w[3] = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(dp1, d), dm1), sixth);
}

[[gnu::target("avx2")]] int WarpCubic4x8uAvx2(const uint8_t* src, int src_stride, uint8_t* out,
                                              const double* row_map, int x, int x_end) {
  const RowMap map = MapOfRow(row_map);
  // Tap i of a pixel's four as four 32-bit lanes.
  __m256i tap_bytes[4];
  for (int i = 0; i < 4; ++i) {
    const int b = static_cast<int>(0x80808000u) | 4 * i;
    tap_bytes[i] = _mm256_setr_epi32(b, b + 1, b + 2, b + 3, b, b + 1, b + 2, b + 3);
  }
  __m256d xs = LaneXs(x);
  const __m256d four = _mm256_set1_pd(4.0);
  WarpLanes lanes;
  alignas(16) int offsets[4];
  PlaceFour(map, xs, -1, src_stride, 4, &lanes, offsets);
  for (; x + 4 <= x_end; x += 4) {
    const uint8_t* taps[4] = {src + offsets[0], src + offsets[1], src + offsets[2],
                              src + offsets[3]};
    __m128 wx[4], wy[4];
    CubicLanes(lanes.fx, wx);
    CubicLanes(lanes.fy, wy);
    xs = _mm256_add_pd(xs, four);
    PlaceFour(map, xs, -1, src_stride, 4, &lanes, offsets);
    __m128i words[2];
    for (int pair = 0; pair < 2; ++pair) {
      const uint8_t* p[2] = {taps[2 * pair], taps[2 * pair + 1]};
      __m256 spread_x[4];
      for (int i = 0; i < 4; ++i) spread_x[i] = Spread(wx[i], pair);
      __m256 acc = _mm256_setzero_ps();
      for (int r = 0; r < 4; ++r) {
        // The four taps of pixel A in the low lane, of pixel B in the high.
        const __m256i both = _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[0] + r * src_stride))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[1] + r * src_stride)), 1);
        __m256 line = _mm256_setzero_ps();
        for (int i = 0; i < 4; ++i) {
          const __m256 tap = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(both, tap_bytes[i]));
          line = i == 0 ? _mm256_mul_ps(spread_x[0], tap)
                        : _mm256_add_ps(line, _mm256_mul_ps(spread_x[i], tap));
        }
        const __m256 weighted = _mm256_mul_ps(Spread(wy[r], pair), line);
        acc = r == 0 ? weighted : _mm256_add_ps(acc, weighted);
      }
      words[pair] = StorePair(acc);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                     _mm_unpacklo_epi64(words[0], words[1]));
  }
  return x;
}

// Two float pixels' samples at byte offsets a and b from src, pixel A in the low lane.
[[gnu::target("avx2")]] inline __m256 LoadPair(const uint8_t* a, const uint8_t* b) {
  return _mm256_insertf128_ps(
      _mm256_castps128_ps256(_mm_loadu_ps(reinterpret_cast<const float*>(a))),
      _mm_loadu_ps(reinterpret_cast<const float*>(b)), 1);
}

// Four-channel floats four pixels at a time, two pixels a vector; kTaps of 2 is bilinear,
// 4 bicubic.
template <int kTaps>
[[gnu::target("avx2")]] int WarpFloat4Avx2(const uint8_t* src, int src_stride, float* out,
                                           const double* row_map, int x, int x_end) {
  const RowMap map = MapOfRow(row_map);
  constexpr int kFirst = kTaps == 4 ? -1 : 0;
  const __m128 one = _mm_set1_ps(1.0f);
  __m256d xs = LaneXs(x);
  const __m256d four = _mm256_set1_pd(4.0);
  WarpLanes lanes;
  alignas(16) int offsets[4];
  PlaceFour(map, xs, kFirst, src_stride, 16, &lanes, offsets);
  for (; x + 4 <= x_end; x += 4) {
    const uint8_t* taps[4] = {src + offsets[0], src + offsets[1], src + offsets[2],
                              src + offsets[3]};
    __m128 wx[kTaps], wy[kTaps];
    if constexpr (kTaps == 4) {
      CubicLanes(lanes.fx, wx);
      CubicLanes(lanes.fy, wy);
    } else {
      wx[0] = _mm_sub_ps(one, lanes.fx);
      wx[1] = lanes.fx;
      wy[0] = _mm_sub_ps(one, lanes.fy);
      wy[1] = lanes.fy;
    }
    xs = _mm256_add_pd(xs, four);
    PlaceFour(map, xs, kFirst, src_stride, 16, &lanes, offsets);
    for (int pair = 0; pair < 2; ++pair) {
      const uint8_t* a = taps[2 * pair];
      const uint8_t* b = taps[2 * pair + 1];
      __m256 spread_x[kTaps];
      for (int i = 0; i < kTaps; ++i) spread_x[i] = Spread(wx[i], pair);
      __m256 acc = _mm256_setzero_ps();
      for (int r = 0; r < kTaps; ++r) {
        const ptrdiff_t row = static_cast<ptrdiff_t>(r) * src_stride;
        __m256 line = _mm256_mul_ps(spread_x[0], LoadPair(a + row, b + row));
        for (int i = 1; i < kTaps; ++i)
          line = _mm256_add_ps(
              line, _mm256_mul_ps(spread_x[i], LoadPair(a + row + 16 * i, b + row + 16 * i)));
        const __m256 weighted = _mm256_mul_ps(Spread(wy[r], pair), line);
        acc = r == 0 ? weighted : _mm256_add_ps(acc, weighted);
      }
      _mm256_storeu_ps(out + 4 * x + 8 * pair, _mm256_add_ps(acc, _mm256_setzero_ps()));
    }
  }
  return x;
}

template <int C, typename S, WarpInterpolation kInterp, bool kSmooth>
KIT_INLINE void WarpRowsOf(const uint8_t* src, int src_stride, int width, int height, uint8_t* dst,
                           int dst_stride, int dst_width, int dst_height, const Inverse& inv) {
  constexpr int kTaps = kInterp == WarpInterpolation::kCubic ? 4 : 2;
  constexpr int kFirst = kInterp == WarpInterpolation::kCubic ? -1 : 0;
  const double w_limit = width, h_limit = height;
  // The vector runs address taps with 32-bit byte offsets.
  const bool vector_run =
      HasAvx2() && static_cast<int64_t>(src_stride) * height <= std::numeric_limits<int32_t>::max();
  for (int y = 0; y < dst_height; ++y) {
    const double cy = y + 0.5;
    // u = (a * 0.5 + b * cy + c) + a * x
    const double pu = inv.a * 0.5 + inv.b * cy + inv.c;
    const double pv = inv.d * 0.5 + inv.e * cy + inv.f;
    double lo = 0.0, hi = dst_width;
    Narrow(pu, inv.a, w_limit, &lo, &hi);
    Narrow(pv, inv.d, h_limit, &lo, &hi);
    if (!(lo < hi)) continue;
    const int x_begin = static_cast<int>(std::max(0.0, std::floor(lo)));
    const int x_end = static_cast<int>(std::min<double>(dst_width, std::ceil(hi)));
    S* out = reinterpret_cast<S*>(dst + static_cast<ptrdiff_t>(y) * dst_stride);
    auto pixel = [&](int x) {
      const double u = pu + inv.a * x;
      const double v = pv + inv.d * x;
      if (!(u >= 0.0 && u < w_limit && v >= 0.0 && v < h_limit)) return;
      const double sx = u - 0.5, sy = v - 0.5;
      const double fx0 = std::floor(sx), fy0 = std::floor(sy);
      const int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
      const float fx = static_cast<float>(sx - fx0), fy = static_cast<float>(sy - fy0);
      float wx[kTaps], wy[kTaps];
      int cols[kTaps];
      const S* rows[kTaps];
      if constexpr (kInterp == WarpInterpolation::kCubic) {
        CubicWeights(fx, wx);
        CubicWeights(fy, wy);
      } else {
        wx[0] = 1.0f - fx;
        wx[1] = fx;
        wy[0] = 1.0f - fy;
        wy[1] = fy;
      }
      for (int k = 0; k < kTaps; ++k) {
        cols[k] = std::clamp(ix + kFirst + k, 0, width - 1) * C;
        rows[k] = reinterpret_cast<const S*>(
            src + static_cast<ptrdiff_t>(std::clamp(iy + kFirst + k, 0, height - 1)) * src_stride);
      }
      using Ops = PixelOps<C, S>;
      typename Ops::Px acc = {};
      for (int j = 0; j < kTaps; ++j) {
        typename Ops::Px line = {};
        for (int i = 0; i < kTaps; ++i) line += wx[i] * Ops::Load(rows[j] + cols[i]);
        acc += wy[j] * line;
      }
      S* p = out + x * C;
      if constexpr (kSmooth) {
        // Pixels half a source pixel or more inside are not blended at all.
        const double edge = std::min(std::min(u, w_limit - u), std::min(v, h_limit - v));
        if (edge < 0.5) {
          const float cover = static_cast<float>(0.5 + edge);
          const typename Ops::Px previous = Ops::Load(p);
          acc = previous + (acc - previous) * cover;
        }
      }
      Ops::Store(p, acc);
    };
    int x = x_begin;
    if constexpr (C == 4) {
      if (vector_run) {
        // Along a row the pixels whose taps all lie inside the source are one run (each
        // tap coordinate moves one way along the row): the edge pixels before it one by
        // one, the run several at a time.
        auto whole_block = [&](int at) {
          const double bx = std::floor(pu + inv.a * at - 0.5) + kFirst;
          const double by = std::floor(pv + inv.d * at - 0.5) + kFirst;
          return bx >= 0.0 && bx <= width - kTaps && by >= 0.0 && by <= height - kTaps;
        };
        for (; x < x_end && !whole_block(x); ++x) pixel(x);
        if (x < x_end) {
          // The run ends after last and at or before end.
          int last = x, end = x_end;
          while (end - last > 1) {
            const int mid = last + (end - last) / 2;
            (whole_block(mid) ? last : end) = mid;
          }
          const double map[4] = {pu, pv, inv.a, inv.d};
          if constexpr (std::is_same_v<S, uint8_t>)
            x = kInterp == WarpInterpolation::kCubic
                    ? WarpCubic4x8uAvx2(src, src_stride, out, map, x, end)
                    : WarpLinear4x8uAvx2(src, src_stride, out, map, x, end);
          else
            x = WarpFloat4Avx2<kTaps>(src, src_stride, out, map, x, end);
        }
      }
    }
    for (; x < x_end; ++x) pixel(x);
  }
}

template <int C, typename S, WarpInterpolation kInterp>
KIT_INLINE void WarpWith(bool smooth, const uint8_t* src, int src_stride, int width, int height,
                         uint8_t* dst, int dst_stride, int dst_width, int dst_height,
                         const Inverse& inv) {
  if (smooth)
    WarpRowsOf<C, S, kInterp, true>(src, src_stride, width, height, dst, dst_stride, dst_width,
                                    dst_height, inv);
  else
    WarpRowsOf<C, S, kInterp, false>(src, src_stride, width, height, dst, dst_stride, dst_width,
                                     dst_height, inv);
}

template <typename S>
KIT_INLINE void WarpAny(int channels, bool cubic, bool smooth, const uint8_t* s, int src_stride,
                        int width, int height, uint8_t* d, int dst_stride, int dst_width,
                        int dst_height, const Inverse& inv) {
  if (channels == 4) {
    cubic ? WarpWith<4, S, WarpInterpolation::kCubic>(smooth, s, src_stride, width, height, d,
                                                      dst_stride, dst_width, dst_height, inv)
          : WarpWith<4, S, WarpInterpolation::kLinear>(smooth, s, src_stride, width, height, d,
                                                       dst_stride, dst_width, dst_height, inv);
  } else {
    cubic ? WarpWith<1, S, WarpInterpolation::kCubic>(smooth, s, src_stride, width, height, d,
                                                      dst_stride, dst_width, dst_height, inv)
          : WarpWith<1, S, WarpInterpolation::kLinear>(smooth, s, src_stride, width, height, d,
                                                       dst_stride, dst_width, dst_height, inv);
  }
}

// Samples of sample_bytes (1 or 4), pixels of one or four channels.
KIT_HOT void WarpRows(int sample_bytes, int channels, bool cubic, bool smooth, const uint8_t* s,
                      int src_stride, int width, int height, uint8_t* d, int dst_stride,
                      int dst_width, int dst_height, const Inverse& inv) {
  if (sample_bytes == 1)
    WarpAny<uint8_t>(channels, cubic, smooth, s, src_stride, width, height, d, dst_stride,
                     dst_width, dst_height, inv);
  else
    WarpAny<float>(channels, cubic, smooth, s, src_stride, width, height, d, dst_stride, dst_width,
                   dst_height, inv);
}

template <typename S>
Status Warp(const S* src, int src_stride, int width, int height, S* dst, int dst_stride,
            int dst_width, int dst_height, int channels, const double map[6],
            WarpInterpolation interpolation, bool smooth) {
  if (map == nullptr) return kNullPointer;
  if (channels != 1 && channels != 4) return kBadArgument;
  if (Status s = CheckRows(src, src_stride, width, height, channels, sizeof(S)); s != kOk) return s;
  if (Status s = CheckRows(dst, dst_stride, dst_width, dst_height, channels, sizeof(S)); s != kOk)
    return s;
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(map[i])) return kBadArgument;
  const auto* s = reinterpret_cast<const uint8_t*>(src);
  auto* d = reinterpret_cast<uint8_t*>(dst);
  // A shift by whole pixels samples every covered pixel at a source pixel's centre, where
  // both interpolations give that pixel itself, and no covered pixel lies within half a
  // pixel of the source's edge: the covered rectangle is copied.
  if (map[0] == 1.0 && map[1] == 0.0 && map[3] == 0.0 && map[4] == 1.0 &&
      map[2] == std::floor(map[2]) && map[5] == std::floor(map[5])) {
    const double x0 = std::max(0.0, map[2]), y0 = std::max(0.0, map[5]);
    const double x1 = std::min<double>(dst_width, width + map[2]);
    const double y1 = std::min<double>(dst_height, height + map[5]);
    if (!(x0 < x1 && y0 < y1)) return kOk;
    const int dx = static_cast<int>(x0), dy = static_cast<int>(y0);
    const int sx = static_cast<int>(x0 - map[2]), sy = static_cast<int>(y0 - map[5]);
    const size_t pixel = sizeof(S) * channels;
    return CopyPixels(s + static_cast<ptrdiff_t>(sy) * src_stride + sx * pixel, src_stride,
                      d + static_cast<ptrdiff_t>(dy) * dst_stride + dx * pixel, dst_stride,
                      static_cast<int>(x1 - x0), static_cast<int>(y1 - y0),
                      static_cast<int>(pixel));
  }
  Inverse inv;
  // A singular map flattens the source onto a line: no pixel centre has a preimage.
  if (!Invert(map, &inv)) return kOk;
  const bool cubic = interpolation == WarpInterpolation::kCubic;
  WarpRows(sizeof(S), channels, cubic, smooth, s, src_stride, width, height, d, dst_stride,
           dst_width, dst_height, inv);
  return kOk;
}

}  // namespace

Status WarpAffine8u(const uint8_t* src, int src_stride, int width, int height, uint8_t* dst,
                    int dst_stride, int dst_width, int dst_height, int channels,
                    const double map[6], WarpInterpolation interpolation, bool smooth_edges) {
  return Warp(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height, channels, map,
              interpolation, smooth_edges);
}

Status WarpAffine32f(const float* src, int src_stride, int width, int height, float* dst,
                     int dst_stride, int dst_width, int dst_height, int channels,
                     const double map[6], WarpInterpolation interpolation, bool smooth_edges) {
  return Warp(src, src_stride, width, height, dst, dst_stride, dst_width, dst_height, channels, map,
              interpolation, smooth_edges);
}

}  // namespace kit
