#pragma once
// Multiplication of a four-channel image by a factor image whose pixels are full white
// with the alpha channel taken from a mask: the colour channels are scaled by full and
// the alpha channel by the mask sample.
//
// The mask's samples lie mask_step samples apart along a row (1 for a one-channel mask,
// 4 for a channel of a four-channel one; the pointer names the first sample). Bytes:
// d = (s * t + 128) >> 8 with t = 255 for colour, so full colour comes out as 254; floats:
// d = s * t with t = 1 for colour.

#include <cstdint>

#include "kit/status.h"

namespace kit {

Status MultiplyByMask8x4(const uint8_t* src, int src_stride, const uint8_t* mask, int mask_stride,
                         int mask_step, uint8_t* dst, int dst_stride, int width, int height,
                         int alpha_channel);
Status MultiplyByMask32fx4(const float* src, int src_stride, const float* mask, int mask_stride,
                           int mask_step, float* dst, int dst_stride, int width, int height,
                           int alpha_channel);

}  // namespace kit
