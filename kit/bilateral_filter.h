#pragma once
// The Gaussian bilateral filter of a one-channel 8-bit image over a rectangular window.
//
// Every pixel p of the region becomes the weighted mean of the pixels q of the window
// centred on it (the centre is column window_width / 2 and row window_height / 2 of the
// window), rounded to the nearest integer:
//   weight(q) = exp(-(I(q) - I(p))^2 / (2 value_sigma2))
//             * exp(-((qx - px)^2 + (qy - py)^2) / (2 position_sigma2)).
// With a kernel step s above 1 only every s-th column and row of the window counts,
// starting from its first.
//
// A window that reaches past the region sees the region's edge pixels repeated (a
// replicated border): the filter reads only the region, and the cost of a pixel grows
// with the part of its window that lies inside it.
//
// Use: BilateralFilterBufferSize for the work buffer's size, AllocateAligned for the
// buffer, InitBilateralFilter to fill it, then BilateralFilter for any number of images
// of that region and window. The buffer holds the weight tables and belongs to one call
// at a time.

#include <cstdint>

#include "kit/status.h"

namespace kit {

// The size in bytes of the work buffer for a region and a window (each side 1 or more,
// windows up to 4096); kBadSize as well when the buffer would not fit an int.
Status BilateralFilterBufferSize(int width, int height, int window_width, int window_height,
                                 int* size);

// Fills the buffer for the region and window: both sigma^2 must be above 0 and finite, the
// kernel step 1 or more.
Status InitBilateralFilter(int width, int height, int window_width, int window_height,
                           float value_sigma2, float position_sigma2, int kernel_step,
                           void* buffer);

// Filters the region width x height of src into dst. A pixel of either image is
// pixel_bytes bytes (1 or more) of which the filter reads or writes the first, so that one
// channel of interleaved samples is filtered in place of its own plane (offset the
// pointers for another channel). The region and window must be those the buffer was
// initialised for. src and dst must not overlap. The buffer's tables stay as they are;
// the rest of it is working space.
Status BilateralFilter(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                       int height, int window_width, int window_height, int pixel_bytes,
                       void* buffer);

}  // namespace kit
