#pragma once
// Packed 4:2:2 YCbCr (ITU-R BT.601, studio range) to and from four 8-bit channels in the
// memory order blue, green, red, alpha. A packed row holds two bytes per pixel: each pair
// of pixels is Y0, Cb, Y1, Cr; with an odd width the last pixel is its own Y and Cb.

#include <cstdint>

#include "kit/status.h"

namespace kit {

// Every pixel gets alpha; an odd last pixel takes the Cr of the pair before it, so the
// width must be at least 2.
Status UnpackYUV422(const uint8_t* yuv, int yuv_stride, uint8_t* bgra, int bgra_stride, int width,
                    int height, uint8_t alpha);

// The chroma of a pair comes from the sum of its two pixels; the alpha bytes are not read.
Status PackYUV422(const uint8_t* bgra, int bgra_stride, uint8_t* yuv, int yuv_stride, int width,
                  int height);

}  // namespace kit
