#pragma once
// Use of a gray matte on a frame: cutting the frame by it, and showing it for placing.

#include "framework/image_buffer.h"

// dst = src with its alpha multiplied by the matte, over the common area of the three
// images; 8-bit samples as s x t / 256 rounded (colour scaled by 255/256). src and dst
// share one four-channel format; the matte is one channel (or the alpha of four) of the
// same sample type.
bool ApplyMask(const ImageBuffer* src, const ImageBuffer* mask, ImageBuffer* dst,
               MemoryAllocator* allocator);

// dst = the frame where the matte keeps it, over a negative dimmed to 0.3 elsewhere;
// opaque.
bool ShowMaskView(const ImageBuffer* src, const ImageBuffer* mask, ImageBuffer* dst,
                  MemoryAllocator* allocator);
