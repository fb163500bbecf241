#pragma once
// Row and column convolution of interleaved images of 1 or 4 channels.
//
// Over a width x height region whose first pixel src and dst point at,
//   rows:    dst(x, y) = sum over i < n of kernel[i] * src(x + anchor - i, y)
//   columns: dst(x, y) = sum over i < n of kernel[i] * src(x, y + anchor - i)
// so the source is read from anchor - n + 1 to anchor pixels (rows) around the region:
// the caller supplies that border. skip_channel (-1 for none) names a channel of dst that
// is left as it was. 8-bit: exact integer sums divided by divisor (at least 1), rounded
// to the nearest integer with ties to even and clamped to 0..255. Float: single-precision
// sums, no clamping. Tent kernels (kit/tent_kernel.h) take a path whose cost does not grow
// with n; it gives the same 8-bit results, and float results within 1e-6 relative.

#include <cstdint>

#include "kit/status.h"

namespace kit {

Status FilterRow8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                   int height, int channels, int skip_channel, const uint32_t* kernel, int n,
                   int anchor, int32_t divisor);
Status FilterRow32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                    int height, int channels, int skip_channel, const float* kernel, int n,
                    int anchor);
Status FilterColumn8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                      int height, int channels, int skip_channel, const uint32_t* kernel, int n,
                      int anchor, int32_t divisor);
Status FilterColumn32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                       int height, int channels, int skip_channel, const float* kernel, int n,
                       int anchor);

}  // namespace kit
