/*
 * Checks a warp request, picks the sample type and channel count from the format code, and hands
 * the pixels to the byte or float kernel in kit. A separate test maps the destination's corners
 * back through the same matrix to tell whether such a warp would leave any old destination pixels
 * showing.
 */
#include "imageops/affine_warp.h"

#include <cmath>

#include "imageops/pixel_formats.h"
#include "kit/affine_warp.h"

bool WarpAffine(const Matrix3* m, const ImageBuffer* src, ImageBuffer* dst,
                uint32_t interpolation) {
  if (m == nullptr || src == nullptr || dst == nullptr) return false;
  // The smoothing flag is a high bit on top of the kind: 0x80000004 splits into smooth and 4,
  // bicubic.
  const bool smooth = (interpolation & kWarpSmoothEdges) != 0;
  const uint32_t kind = interpolation & ~kWarpSmoothEdges;
  if (kind != kWarpBilinear && kind != kWarpBicubic) return false;
  const kit::WarpInterpolation how =
      kind == kWarpBicubic ? kit::WarpInterpolation::kCubic : kit::WarpInterpolation::kLinear;

  const int32_t bpp = src->bytes_per_pixel;
  if (bpp != dst->bytes_per_pixel || !src->IsUsable() || !dst->IsUsable()) return false;
  const uint32_t code = src->format;
  bool is_float;
  int channels;
  // Code and pixel size must agree, since the kernel is told only the channel count and would
  // otherwise step through the rows wrongly.
  if (imageops::IsFourFloatCode(code) && bpp == 16) {
    is_float = true;
    channels = 4;
  } else if (imageops::IsFourByteCode(code) && bpp == 4) {
    is_float = false;
    channels = 4;
  } else if (code == kFormatGray8 && bpp == 1) {
    is_float = false;
    channels = 1;
  } else if (code == kFormatGrayF && bpp == 4) {
    is_float = true;
    channels = 1;
  } else {
    return false;
  }

  // x' = m00 x + m10 y + m20, y' = m01 x + m11 y + m21, widened to double.
  const double map[6] = {m->m[0], m->m[3], m->m[6], m->m[1], m->m[4], m->m[7]};
  const kit::Status status =
      is_float
          ? kit::WarpAffine32f(reinterpret_cast<const float*>(src->data), src->stride, src->width,
                               src->height, reinterpret_cast<float*>(dst->data), dst->stride,
                               dst->width, dst->height, channels, map, how, smooth)
          : kit::WarpAffine8u(src->data, src->stride, src->width, src->height, dst->data,
                              dst->stride, dst->width, dst->height, channels, map, how, smooth);
  return status == kit::kOk;
}

bool WarpCoversDestination(const Matrix3* m, const ImageBuffer* src, const ImageBuffer* dst) {
  if (m == nullptr || src == nullptr || dst == nullptr || src->width < 1 || src->height < 1 ||
      dst->width < 1 || dst->height < 1) {
    return false;
  }
  const double a = m->m[0], b = m->m[3], c = m->m[6], d = m->m[1], e = m->m[4], f = m->m[7];
  const double det = a * e - b * d;
  // A zero determinant has no inverse to divide by.
  if (!std::isfinite(det) || det == 0.0) return false;
  // The source is convex and the map affine: when the four corner pixel centres map back
  // inside, every pixel centre between them does.
  const double xs[2] = {0.5, dst->width - 0.5}, ys[2] = {0.5, dst->height - 0.5};
  for (const double x : xs)
    for (const double y : ys) {
      const double px = x - c, py = y - f;
      // The inverse map by Cramer's rule. Doubling a 100-pixel-wide source onto 200 pixels takes x
      // = 0.5 back to u = 0.25, below 0.5, so the result is false although the sizes fit exactly.
      const double u = (e * px - b * py) / det, v = (a * py - d * px) / det;
      // Written as a negated range test so that NaN, which fails every comparison, also gives
      // false.
      if (!(u >= 0.5 && u <= src->width - 0.5 && v >= 0.5 && v <= src->height - 0.5)) return false;
    }
  return true;
}
