#pragma once
// The green outline of a measured region, drawn into an image on the CPU or into a GPU
// target through the pass library's rectangle pass. The rectangle is clipped at the right
// and bottom edges (a left or top beyond the image moves onto its last column or row);
// x and y must not be negative. An outline one pixel wide and high paints nothing.

#include <cstdint>

#include "effects/color/scope_type.h"
#include "framework/image_buffer.h"
#include "gpu/gpu_helper.h"

// Opaque pure green in the image's format (0, 1, 3, 4; others untouched).
void DrawRegionOutline(ImageBuffer& image, int32_t x, int32_t y, int32_t width, int32_t height);
void DrawRegionOutline(ImageBuffer& image, const RegionRect& rect);

// The same rectangle clipped against the target's texture size, drawn in (0, 255, 0); the
// pass's result is not reported.
void DrawRegionOutlineGPU(GPUHelper& helper, GPUFrame& target, int32_t x, int32_t y, int32_t width,
                          int32_t height);
void DrawRegionOutlineGPU(GPUHelper& helper, GPUFrame& target, const RegionRect& rect);
