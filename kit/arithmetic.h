#pragma once
// Per-sample arithmetic in place: multiplication by one constant per channel, lower
// threshold, square and square root. Images have `channels` samples per pixel (1 or 4).

#include <cstdint>

#include "kit/status.h"

namespace kit {

// Every byte s of channel c becomes DivideBy255(s * factors[c]): s * factors[c] / 255
// rounded to nearest.
Status MultiplyScaled(void* image, int stride, int width, int height, int channels,
                      const uint8_t* factors);

// Every float of channel c is multiplied by factors[c], without clamping.
Status Multiply(void* image, int stride, int width, int height, int channels, const float* factors);

// Every float x of channel c below t[c] becomes t[c]; NaN stays NaN.
Status ClampBelow(void* image, int stride, int width, int height, int channels, const float* t);

// Every float x becomes x * x.
Status Square(void* image, int stride, int width, int height, int channels);

// Every float x becomes its square root. A negative x becomes NaN, the other samples are
// still done, and the result is then the warning kNegativeSample.
Status SquareRoot(void* image, int stride, int width, int height, int channels);

}  // namespace kit
