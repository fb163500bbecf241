#pragma once
// Alpha compositing of four-byte pixels with alpha in channel 3: the over operator and
// premultiplication. D(x) below is DivideBy255 of kit/samples.h.

#include "kit/status.h"

namespace kit {

// top over bottom into dst, with aa, ab the alphas of top and bottom and Ct, Cb colours:
//   straight:      colour = D(Ct * aa) + D((255 - aa) * D(Cb * ab))
//   premultiplied: colour = min(255, D((255 - aa) * Cb) + Ct)
//   both:          alpha  = D((255 - aa) * ab) + aa
Status AlphaCompositeOver8x4(const void* top, int top_stride, const void* bottom, int bottom_stride,
                             void* dst, int dst_stride, int width, int height, bool premultiplied);

// dst colour = D(colour * alpha), dst alpha = src alpha.
Status Premultiply8x4(const void* src, int src_stride, void* dst, int dst_stride, int width,
                      int height);

}  // namespace kit
