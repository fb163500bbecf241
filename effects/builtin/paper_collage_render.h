#pragma once
// The collage of "Paper Collage" on the CPU: the smoothed grey image sliced into nested
// layer masks, each layer painted in its flat colour over the layers below after a
// shifted, softened shadow.

#include <cstdint>

#include "framework/image_buffer.h"

// Reads C's colour and G's grey level (channel 2) and writes the collage into G (colour,
// alpha 255). When its working memory cannot be had, G keeps the grey image or is drawn
// part-way. Always true.
bool RenderPaperCollage(const ImageBuffer& C, ImageBuffer& G, float balance, int32_t n, int32_t d,
                        uint32_t shadow_colour, uint32_t foreground, uint32_t background,
                        float blend, float theta, float contrast, float shadow_weight,
                        uint8_t field, MemoryAllocator* allocator);

namespace paper {

// The collage of C sliced from the grey levels of grey (G itself, or a plane of one byte
// per pixel) into G. False when its working memory could not be had; G is then drawn
// part-way or not at all.
bool RenderCollage(const ImageBuffer& C, const ImageBuffer& grey, ImageBuffer& G, float balance,
                   int32_t n, int32_t d, uint32_t shadow_colour, uint32_t foreground,
                   uint32_t background, float blend, float theta, float contrast,
                   float shadow_weight, uint8_t field, MemoryAllocator* allocator);

}  // namespace paper

// The 3 x 3 mean of a one-channel mask in place, rounded to nearest; pixels beyond the
// mask count as 0. False for a view that is not a usable mask or without memory.
bool SmoothLayerMask(ImageBuffer& mask, MemoryAllocator* allocator);

namespace paper {

// The shadow's offset in columns and memory rows: R(d cos theta) and R(d sin theta / k),
// k = 2 for a field-based frame, R rounding away from zero from 0.3 on.
struct Offset {
  int32_t dx = 0, dy = 0;
};
Offset ShadowOffsetOf(int32_t d, float theta, bool field);

}  // namespace paper
