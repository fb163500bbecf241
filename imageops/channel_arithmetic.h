#pragma once
// Per-channel arithmetic: multiplication by a colour, inversion, lower clamping, square
// and square root, and constant addition, multiplication and the colour twist on the
// colour channels of alpha-first float images (code 4).

#include <cstdint>

#include "framework/image_buffer.h"

// In place: channel i is multiplied by factors[i] (bytes by factors[i] * 255 as a byte).
bool MultiplyByColor(ImageBuffer* img, const float factors[4]);
// In place: channel `channel` becomes its inverse (every sample of a one-channel image).
bool InvertChannel(ImageBuffer* img, int32_t channel);
// Writes the inverse of every sample of src, alpha included, into dst.
bool InvertImage(const ImageBuffer* src, ImageBuffer* dst);

// In place on float four-channel images (codes 3 and 4), every channel of every pixel.
bool ClampBelow(ImageBuffer* img, const float t[4]);
bool SquareRootImage(ImageBuffer* img);
bool SquareImage(ImageBuffer* img);

// Code 4 only: channels 1, 2 and 3 of dst from those of src; channel 0 of dst is kept.
bool AddConstant(const ImageBuffer* src, ImageBuffer* dst, const float v[3]);
bool MultiplyConstant(const ImageBuffer* src, ImageBuffer* dst, const float v[3]);
// Output channel i + 1 = M[i][0..2] . input channels 1..3 + M[i][3].
bool ColorTwist(const ImageBuffer* src, ImageBuffer* dst, const float M[3][4]);
