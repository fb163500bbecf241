#pragma once
// "Chroma Key": makes the pixels of one key colour transparent. Each pixel's chroma is
// turned into the key's direction; pixels inside a wedge around it lose alpha by their
// distance from the key, the kept pixels have the key colour pulled out of their chroma
// (spill suppression), and the matte is then shrunk and softened.

#include <cstdint>

#include "effects/builtin/builtin_effect.h"
#include "gpu/pixel_aspect.h"

class CChromaKey : public BuiltinEffect<CChromaKey> {
 public:
  const PixelAspect& pixel_aspect() const { return pixel_aspect_; }

  BUILTIN_EFFECT_MEMBERS(CChromaKey);

 private:
  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};

// The settings of one frame, as the CPU kernels take them.
struct ChromaKeySettings {
  uint32_t colour;  // 0x00BBGGRR
  float color_range;
  float spill;        // s = 2 x Erase Spill - 1
  float sensitivity;  // sens = Sensitivity cubed
  float soften;
  float shrink;
  int32_t field_factor;  // 1 for progressive frames, else 2
};

// The kernels by source format; each keys the common area of source and destination,
// then shrinks and softens the alpha. False, the destination unwritten, when memory for
// the alpha work runs out.
bool ChromaKeyPixels_BGRA8(const CChromaKey& effect, const ImageBuffer& source,
                           ImageBuffer& destination, const ChromaKeySettings& settings,
                           MemoryAllocator* allocator);
bool ChromaKeyPixels_ARGB8(const CChromaKey& effect, const ImageBuffer& source,
                           ImageBuffer& destination, const ChromaKeySettings& settings,
                           MemoryAllocator* allocator);
bool ChromaKeyPixels_BGRA32F(const CChromaKey& effect, const ImageBuffer& source,
                             ImageBuffer& destination, const ChromaKeySettings& settings,
                             MemoryAllocator* allocator);
bool ChromaKeyPixels_ARGB32F(const CChromaKey& effect, const ImageBuffer& source,
                             ImageBuffer& destination, const ChromaKeySettings& settings,
                             MemoryAllocator* allocator);
