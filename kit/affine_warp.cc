#include "kit/affine_warp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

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

template <int C, typename S, WarpInterpolation kInterp, bool kSmooth>
KIT_INLINE void WarpRowsOf(const uint8_t* src, int src_stride, int width, int height, uint8_t* dst,
                           int dst_stride, int dst_width, int dst_height, const Inverse& inv) {
  constexpr int kTaps = kInterp == WarpInterpolation::kCubic ? 4 : 2;
  const double w_limit = width, h_limit = height;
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
    for (int x = x_begin; x < x_end; ++x) {
      const double u = pu + inv.a * x;
      const double v = pv + inv.d * x;
      if (!(u >= 0.0 && u < w_limit && v >= 0.0 && v < h_limit)) continue;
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
      constexpr int kFirst = kInterp == WarpInterpolation::kCubic ? -1 : 0;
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
    }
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
  Inverse inv;
  // A singular map flattens the source onto a line: no pixel centre has a preimage.
  if (!Invert(map, &inv)) return kOk;
  const auto* s = reinterpret_cast<const uint8_t*>(src);
  auto* d = reinterpret_cast<uint8_t*>(dst);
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
