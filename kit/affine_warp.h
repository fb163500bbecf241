#pragma once
// Affine warp of interleaved images of 1 or 4 channels.
//
// map carries source points to destination points: x' = map[0] x + map[1] y + map[2],
// y' = map[3] x + map[4] y + map[5], in coordinates where pixel (i, j) covers the unit
// square from (i, j), so the identity copies and whole-pixel translations shift exactly.
// Every destination pixel whose centre maps back inside the source takes the source
// sampled there (bilinear, or the four-point cubic of the resize, edges repeated); the
// others keep their value. A map with a non-finite entry is refused; a singular one writes
// nothing and succeeds. With smooth_edges, pixels whose centre maps back within half
// a source pixel of the source's edge are mixed with their previous value, from half at
// the edge to all of the source half a pixel in.

#include <cstdint>

#include "kit/status.h"

namespace kit {

enum class WarpInterpolation { kLinear, kCubic };

Status WarpAffine8u(const uint8_t* src, int src_stride, int width, int height, uint8_t* dst,
                    int dst_stride, int dst_width, int dst_height, int channels,
                    const double map[6], WarpInterpolation interpolation, bool smooth_edges);
Status WarpAffine32f(const float* src, int src_stride, int width, int height, float* dst,
                     int dst_stride, int dst_width, int dst_height, int channels,
                     const double map[6], WarpInterpolation interpolation, bool smooth_edges);

}  // namespace kit
