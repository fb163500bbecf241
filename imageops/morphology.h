#pragma once
// Dilation and erosion with an elliptical structuring element of w x h cells.

#include <cstdint>

#include "framework/image_buffer.h"

bool DilateElliptic(const ImageBuffer* src, ImageBuffer* dst, int32_t w, int32_t h,
                    MemoryAllocator* allocator);
bool ErodeElliptic(const ImageBuffer* src, ImageBuffer* dst, int32_t w, int32_t h,
                   MemoryAllocator* allocator);
