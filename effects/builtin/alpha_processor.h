#pragma once
// "Alpha Processor": reworks the alpha channel of a frame that already has one (a keyer's
// output): grows or shrinks the opaque area with an elliptical element, blurs its edge
// with a tent blur, can invert it, can premultiply the colour by it, and can show it as a
// black-and-white matte. The colour passes through.

#include <cstdint>

#include "effects/builtin/builtin_effect.h"

class CAlphaProcessor : public BuiltinEffect<CAlphaProcessor> {
  BUILTIN_EFFECT_MEMBERS(CAlphaProcessor);
};

// The sizes one frame's settings give, in pixels (taps for the blur).
struct AlphaProcessorSizes {
  // Elliptical element of the erosion (shrink) or dilation (grow); 0 x 0: neither.
  int32_t element_width = 0;
  int32_t element_height = 0;
  bool grow = false;
  // GPU grow or shrink radius (0: no pass).
  int32_t radius = 0;
  // Tent blur taps; 0: no blur.
  float blur_width = 0;
  float blur_height = 0;
};

// grow and blur as the host sends them (0..1); width x height the common frame size.
AlphaProcessorSizes AlphaProcessorSizesOf(float grow, float blur, int32_t width, int32_t height,
                                          float aspect, bool field_based);
