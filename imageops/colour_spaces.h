#pragma once
// Colour-space conversions: YCbCr (ITU-R BT.601, studio range) on alpha-first float
// images, and HSV. HSV images hold hue, saturation, value and alpha in that memory order
// whatever their code; hue 0..1 covers 0..360 degrees with 0 at pure blue, 1/3 at green
// and 2/3 at red. Bytes (codes 0 and 1) round to nearest in both directions, so that one
// picture gives the same bytes in either channel order.

#include "framework/image_buffer.h"

// Code 4 only: channels 1, 2 and 3 of dst from those of src; channel 0 of dst is kept.
bool RGBToYCbCr(const ImageBuffer* src, ImageBuffer* dst);
bool YCbCrToRGB(const ImageBuffer* src, ImageBuffer* dst);

// Chosen by the source's code (0, 1, 3, 4).
bool RGBToHSV(const ImageBuffer* src, ImageBuffer* dst);
// Chosen by the destination's code (0, 1, 3, 4).
bool HSVToRGB(const ImageBuffer* src, ImageBuffer* dst);
