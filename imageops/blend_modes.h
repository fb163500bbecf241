#pragma once
// The per-channel blend modes of the blending popups.

#include <cstdint>

#include "framework/image_buffer.h"

// Modes 0..7 (Pop, Screen, Multiply, Lighten, Darken, Color Dodge, Color Burn, Negation):
// out = f(a, b) on the three colour channels of every pixel of a's area; out's alpha is
// kept. Mode 8 (hue transfer, 8-bit HSV images): channel 0 of b is mixed towards a's by
// a's alpha, in place; out is not used.
bool BlendImages(ImageBuffer* a, ImageBuffer* b, ImageBuffer* out, int32_t mode);
