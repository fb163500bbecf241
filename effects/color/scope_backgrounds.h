#pragma once
// The graticule and label pictures that every scope panel is composed with: constant
// images stored in the library in pixel format 0 (blue, green, red, alpha bytes, straight
// alpha, transparent where nothing is drawn), the bottom row of the picture first. The
// GPU renderers upload the same pixels as the named background textures.

#include <cstdint>

struct ScopeBackground {
  const uint8_t* pixels;  // the first row in memory is the bottom row of the picture
  int32_t width;
  int32_t height;
  int32_t stride;            // bytes per row
  const char* texture_name;  // the name of the GPU texture made from it
};

// 828 x 726: scale lines 0 to 100 with labels; plot area column 40, row 50, 788 x 580.
const ScopeBackground& WaveformBackground();
// 800 x 596: rings, axes, the skin-tone line and the colour targets around (400, 298);
// plot square column 102, row 0, 596 x 596.
const ScopeBackground& VectorScopeBackground();
// 771 x 669 in rows of 828 pixels: lines at 10 % ... 90 % with labels above the plot area
// column 0, row 0, 771 x 640.
const ScopeBackground& HistogramBackground();
