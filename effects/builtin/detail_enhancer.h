#pragma once
// "Detail Enhancer": sharpens a frame by unsharp masking. The frame is blurred with a wide
// tent blur and every colour sample pushed away from its blurred value,
// out = in + k x (in - blur), k = 2 x Strength; "Definition" sets the blur's size, the
// width of the lines that stand out. The alpha passes through.

#include <cstdint>

#include "effects/builtin/builtin_effect.h"

class CUnsharpMask : public BuiltinEffect<CUnsharpMask> {
  BUILTIN_EFFECT_MEMBERS(CUnsharpMask);
};

// The blur's taps for d = Definition + 0.01 over a frame of height lines: even, at least 2.
int32_t DetailBlurTaps(float d, int32_t height);

// The per-format kernels over the common area of source and destination; k = 2 x
// Strength, d = Definition + 0.01. The colour is sharpened and the alpha is the source's.
// Views of another layout are left unwritten. False, the destination unwritten, when the
// blur's memory cannot be had.
bool SharpenPixels_BGRA8(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
                         uint8_t field_based, MemoryAllocator* allocator);
bool SharpenPixels_ARGB8(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
                         uint8_t field_based, MemoryAllocator* allocator);
bool SharpenPixels_BGRA32F(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
                           uint8_t field_based, MemoryAllocator* allocator);
bool SharpenPixels_ARGB32F(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
                           uint8_t field_based, MemoryAllocator* allocator);

uint8_t ClampToByte(int32_t x);
float Clamp01(float x);
