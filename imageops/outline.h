#pragma once
// The coloured border layer drawn around a picture.

#include <cstdint>

#include "framework/effect_contract.h"
#include "framework/image_buffer.h"

// dst = a layer of one colour (0x00BBGGRR) whose alpha is src's alpha grown by width,
// softened by softness (both in tenths of the frame's width, corrected for the pixel
// aspect and halved down a field-based frame) and scaled by opacity.
bool BuildOutline(const ImageBuffer* src, ImageBuffer* dst, const FrameInfo* info,
                  MemoryAllocator* allocator, uint32_t colour, float width, float softness,
                  float opacity);
