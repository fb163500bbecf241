#pragma once
// The soft edge of a matte: a separable tent blur with a constant border.

#include "framework/image_buffer.h"

// Blurs the common area of src into dst with tents of about sizeX x sizeY taps (each
// truncated, capped at 1000 and raised to 2 mod 4), reading white (whiteBorder) or black
// beyond the edges. A size below one tap copies src. Alpha is not blurred.
bool FeatherMask(const ImageBuffer* src, ImageBuffer* dst, float sizeX, float sizeY,
                 MemoryAllocator* allocator, bool whiteBorder);
