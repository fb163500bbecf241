#pragma once
// Cubic resizing of rectangles and whole images.

#include <cstdint>

#include "framework/image_buffer.h"

// Scales the srcRect part of src onto the dstRect part of dst (rectangles as left, top,
// right, bottom, right and bottom exclusive). Pixel layouts it does not resize are left
// alone with true; rectangles that are empty or reach outside their images give false.
bool ResizeRect(const ImageBuffer* src, ImageBuffer* dst, const int32_t srcRect[4],
                const int32_t dstRect[4]);
bool ResizeImage(const ImageBuffer* src, ImageBuffer* dst);
