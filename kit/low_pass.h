#pragma once
// The 3 x 3 low-pass filter of one-channel images, and the repeated form that the keyers
// soften their mattes with.
//
// One pass writes, for every pixel of a width x height region, the mean of the 3 x 3
// neighbourhood around the same position of src: for bytes rounded to nearest as
// (S + 5) x 455 >> 12 of the neighbourhood sum S, for floats the plain mean (column sums
// of three rows, then the sum of three columns, divided by 9). src points at the centre of
// the region's first pixel; the row above, the row below and one pixel left and right of
// every row are read, so the caller's image must hold that border.

#include <cstdint>

#include "kit/status.h"

namespace kit {

Status LowPass3x3_8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                     int height);
Status LowPass3x3_32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                      int height);

// passes times over the width x height image: one pass of the low-pass filter over the
// pixels from (3, 3) to (width - 4, height - 4), then the border of three rows and three
// columns on each side rebuilt from the nearest of those pixels. work is an image of the
// same size the passes use for scratch; its contents afterwards are unspecified. Images
// of fewer than 7 columns or rows have no inner pixels and are left as they are.
//
// The result is bit for bit that of the passes one after the other. After the first pass
// the image is its inner pixels with replicated edges, so the later passes filter only
// the inner pixels with their edges clamped, and several passes at a time walk down the
// image together, two rows at a time, each two rows behind the one before, so that their
// rows stay in cache.
Status RepeatedLowPass3x3_8u(uint8_t* image, int stride, uint8_t* work, int work_stride, int width,
                             int height, int passes);
Status RepeatedLowPass3x3_32f(float* image, int stride, float* work, int work_stride, int width,
                              int height, int passes);

}  // namespace kit
