#pragma once
// Conversions between pixel formats, and grey from colour.

#include "framework/image_buffer.h"

// Converts between codes 0, 1, 3 and 4 by (source code, destination code).
bool ConvertFormat(const ImageBuffer* src, ImageBuffer* dst);
// Writes the luma of every source pixel into dst, in the source's layout.
bool ToGray(const ImageBuffer* src, ImageBuffer* dst);
