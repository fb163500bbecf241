#pragma once
// The 3 x 4 colour twist over four-channel pixels whose alpha is first or last: with c0,
// c1, c2 the colour channels in alpha-last order (for alpha-first pixels: channels 3, 2, 1
// in memory), output channel i = m[i][0] * c0 + m[i][1] * c1 + m[i][2] * c2 + m[i][3],
// summed left to right in single precision. The destination's alpha is the source's.
// Source and destination may be the same image.

#include "kit/status.h"

namespace kit {

// 8-bit samples: each result of 255 or more becomes 255, of 0 or less 0, anything else
// the nearest integer, halves to even.
Status ColorTwistBytes(const void* src, int src_stride, void* dst, int dst_stride, int width,
                       int height, const float m[3][4], bool alpha_first);

// Float samples: each colour result held to 0..1, a NaN becoming 0; the alpha is copied as
// it is, unclamped.
Status ColorTwistFloatsClamped(const void* src, int src_stride, void* dst, int dst_stride,
                               int width, int height, const float m[3][4], bool alpha_first);

}  // namespace kit
