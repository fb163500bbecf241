#pragma once
// "Luma Key": makes pixels transparent by their brightness. Each pixel's luma is compared
// with a threshold and its alpha lowered over a ramp whose width the contrast sets; the
// matte can be softened, inverted and shown as a black-and-white mask.

#include <cstdint>

#include "effects/builtin/builtin_effect.h"

class CLumaKey : public BuiltinEffect<CLumaKey> {
  BUILTIN_EFFECT_MEMBERS(CLumaKey);
};

// The kernels by source format: the key over the common area of source and destination,
// then the soften passes on the alpha. strength is c = (1 - Contrast) x 0.25. False, the
// destination unwritten, when memory for the soften passes runs out.
bool LumaKeyPixels_BGRA8(const ImageBuffer& source, ImageBuffer& destination, float threshold,
                         float strength, float soften, bool invert, MemoryAllocator* allocator);
bool LumaKeyPixels_ARGB8(const ImageBuffer& source, ImageBuffer& destination, float threshold,
                         float strength, float soften, bool invert, MemoryAllocator* allocator);
bool LumaKeyPixels_BGRA32F(const ImageBuffer& source, ImageBuffer& destination, float threshold,
                           float strength, float soften, bool invert, MemoryAllocator* allocator);
bool LumaKeyPixels_ARGB32F(const ImageBuffer& source, ImageBuffer& destination, float threshold,
                           float strength, float soften, bool invert, MemoryAllocator* allocator);
