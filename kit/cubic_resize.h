#pragma once
// Cubic resampling of interleaved images of 1 or 4 channels.
//
// The width x height source is scaled by x_factor and y_factor onto the dst_width x
// dst_height destination: destination pixel centre (x + 0.5, y + 0.5) samples the source
// at ((x + 0.5) / x_factor - 0.5, (y + 0.5) / y_factor - 0.5) in pixel-centre coordinates,
// with the cubic through the four nearest samples in each direction (four-point Lagrange
// weights); samples beyond the source's edges repeat the edge pixels. 8-bit results are
// clamped to 0..255 and rounded; float results are not clamped. A factor of 1 copies.

#include <cstddef>
#include <cstdint>

#include "kit/status.h"

namespace kit {

// The size of one unit of the work buffer for a resize to dst_width pixels of channels
// samples; a resize needs a buffer of four units.
Status CubicResizeBufferUnit(int dst_width, int channels, std::size_t* bytes);

Status CubicResize8u(const uint8_t* src, int src_stride, int width, int height, uint8_t* dst,
                     int dst_stride, int dst_width, int dst_height, int channels, double x_factor,
                     double y_factor, void* buffer, std::size_t buffer_bytes);
Status CubicResize32f(const float* src, int src_stride, int width, int height, float* dst,
                      int dst_stride, int dst_width, int dst_height, int channels, double x_factor,
                      double y_factor, void* buffer, std::size_t buffer_bytes);

}  // namespace kit
