#pragma once
// Resampling of interleaved four-channel images (8-bit or float samples) by nearest
// neighbour, linear or cubic interpolation.
//
// The width x height source is scaled by x_factor and y_factor onto the dst_width x
// dst_height destination. Destination pixel centre (x + 0.5, y + 0.5) samples the source
// at ((x + 0.5) / x_factor, (y + 0.5) / y_factor): nearest takes the pixel that holds that
// point, linear and cubic interpolate between pixel centres (linear between the two
// nearest in each direction, cubic as CubicResize8u). Samples beyond the source's edges
// repeat the edge pixels. Linear 8-bit weights have 8 fraction bits and results are
// rounded; float results are not clamped. A factor of 1 copies.

#include <cstdint>

#include "kit/status.h"

namespace kit {

enum class ResizeKernel { kNearest, kLinear, kCubic };

Status Resize8u4(const uint8_t* src, int src_stride, int width, int height, uint8_t* dst,
                 int dst_stride, int dst_width, int dst_height, double x_factor, double y_factor,
                 ResizeKernel kernel);
Status Resize32f4(const float* src, int src_stride, int width, int height, float* dst,
                  int dst_stride, int dst_width, int dst_height, double x_factor, double y_factor,
                  ResizeKernel kernel);

}  // namespace kit
