#pragma once
// "Touch Up": smooths skin and other surfaces while it keeps edges. Every colour channel
// goes through an edge-preserving bilateral filter whose strength "Smoothing" sets and
// whose window grows with the frame's height; the alpha stays the source's.

#include <cstdint>

#include "effects/builtin/builtin_effect.h"

class CSmootherKV1OpenGL : public BuiltinEffect<CSmootherKV1OpenGL> {
 public:
  // Smooths the colour channels of source into destination, both of one format (0, 1, 3
  // or 4), in 8 bits over the common area. The smoothing values give sigma = s x 40 + 0.05
  // for the value and the position term. The destination's alpha becomes the source's,
  // in 8 bits. False, with nothing written, for views that cannot be smoothed or work
  // memory that cannot be had.
  static bool SmoothChannelsBilateral(const ImageBuffer& source, ImageBuffer& destination,
                                      float value_smoothing, float position_smoothing,
                                      uint8_t field_based, MemoryAllocator* allocator);

  BUILTIN_EFFECT_MEMBERS(CSmootherKV1OpenGL);
};

// The window of the CPU filter for a frame of that many lines: H / 240 lines per unit,
// doubled for field-based frames, whose window is also half as tall. Both sides odd.
struct SmoothingWindow {
  int32_t width;
  int32_t height;
};
SmoothingWindow SmoothingWindowFor(int32_t lines, bool field_based);
