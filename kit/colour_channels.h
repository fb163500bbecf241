#pragma once
// Arithmetic on the three colour channels of four-float pixels whose first channel is
// alpha: channels 1, 2 and 3 are computed, channel 0 of the destination keeps its value.
// Source and destination may be the same image.

#include "kit/status.h"

namespace kit {

// Channel i + 1 becomes x + v[i].
Status AddConstantColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                         int height, const float v[3]);

// Channel i + 1 becomes x * v[i].
Status MultiplyConstantColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                              int height, const float v[3]);

// Channel i + 1 becomes m[i][0] * x1 + m[i][1] * x2 + m[i][2] * x3 + m[i][3], summed
// left to right in single precision.
Status ColorTwistColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                        int height, const float m[3][4]);

// ITU-R BT.601 with studio-range scaling: the twist to Y, Cb, Cr (Cb and Cr offset by
// 0.5), then multiplication by (219, 224, 224) / 255, then addition of 16 / 255.
Status RGBToYCbCrColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                        int height);

// The inverse chain: addition of -16 / 255, multiplication by 255 / (219, 224, 224),
// addition of (0, -0.5, -0.5), then the twist with the three-decimal inverse rows.
Status YCbCrToRGBColour(const void* src, int src_stride, void* dst, int dst_stride, int width,
                        int height);

}  // namespace kit
