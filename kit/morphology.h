#pragma once
// Dilation and erosion of interleaved images of 1 or 4 channels by a structuring element.
//
// The element is a mask_width x mask_height byte mask (non-zero: the cell belongs to it)
// whose cell (anchor_x, anchor_y) sits on the output pixel. Each output sample is the
// maximum (dilation) or minimum (erosion) of the source samples under the element, every
// channel on its own; samples outside the image repeat the nearest edge pixel.
//
// The element must be a union of nested rectangles: every mask row one run of cells, and
// of any two runs one holds the other (every ellipse, rectangle and cross is). The cost
// per pixel then grows with the element's height and width (the logarithm of its width
// for wide elements), not with its area. Other masks are refused. src and dst may be the
// same image.

#include <cstdint>

#include "kit/status.h"

namespace kit {

enum class MorphologyOp { kDilate, kErode };

Status Morphology8u(MorphologyOp op, const uint8_t* src, int src_stride, uint8_t* dst,
                    int dst_stride, int width, int height, int channels, const uint8_t* mask,
                    int mask_width, int mask_height, int anchor_x, int anchor_y);
Status Morphology32f(MorphologyOp op, const float* src, int src_stride, float* dst, int dst_stride,
                     int width, int height, int channels, const uint8_t* mask, int mask_width,
                     int mask_height, int anchor_x, int anchor_y);

}  // namespace kit
