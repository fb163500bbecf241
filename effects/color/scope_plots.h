#pragma once
// The measuring kernels of the video scopes that the CPU panels and the GPU renderers
// share: the vectorscope coordinates of a colour, the dots of a waveform or RGB parade,
// the four histograms of a picture and the brightness rule of coloured vectorscope dots.
//
// Plot images are 8-bit, four bytes per pixel in format 0 (blue, green, red, alpha).

#include <cstdint>

#include "effects/color/scope_type.h"
#include "framework/allocators.h"
#include "framework/image_buffer.h"

// The grey every plot image and scope canvas starts from (0xAARRGGBB).
inline constexpr uint32_t kScopeGrey = 0xFF343434;

// The dot image of the vectorscopes: 225 x 225 with its centre at (112, 112).
inline constexpr int32_t kDotImageSize = 225;
inline constexpr int32_t kDotCentre = kDotImageSize / 2;

// Rows of a waveform plot image: levels 0..255 on rows 5..260.
inline constexpr int32_t kWaveformPlotRows = 265;
inline constexpr int32_t kWaveformRowOffset = 5;

struct VectorCoords {
  float y;
  float u;
  float v;
};

// y = 0.299 r + 0.587 g + 0.114 b, u = (b - y) 0.492 0.8121019, v = (r - y) 0.877
// 0.8121019, each product left to right in single precision; r, g, b on 0..255 for 8-bit
// sources and 0..1 for float ones.
VectorCoords VectorScopeCoords(float r, float g, float b);

// Plots the vectorscope dots of every source pixel (formats 0, 1, 3, 4; others plot
// nothing) into the 225 x 225 dot image: VectorClassic white, VectorColor by the brightness
// rule at the position of VectorScopeCoords, VectorSat by the brightness rule at the hue
// angle and saturation radius (through an HSV image from the allocator; none: no dots).
// Float colours beyond 0..1 put their dots on the image's edge at the furthest.
void PlotVectorScope(ImageBuffer& dots, const ImageBuffer& source, MemoryAllocator* allocator,
                     ScopeType type);

// Sets the dots of every source pixel (formats 0, 1, 3, 4; others plot nothing) into the
// plot: for the parade (RgbParade) red levels in columns 0..W-1, green in W..2W-1 and blue
// in 2W..3W-1 of row level + 5, each in its own channel; for any other type the luma level
// in all three colour channels. Repeated hits change nothing and alpha stays as filled. A
// plot image that is not format 0, lower than 265 rows or narrower than the dots need is
// left alone.
void PlotWaveform(ImageBuffer& plot, const ImageBuffer& source, ScopeType type);

// Paints the plot row of the level (0..255) yellow across the whole plot, alpha as filled;
// a negative level, or one beyond the plot's rows, paints nothing.
void MarkWaveformLevel(ImageBuffer& plot, int32_t level);

// Zeroes and fills the red, green, blue and luma counts (256 levels each) of every source
// pixel whose alpha is above 0, and their maxima. Formats 0, 1, 3, 4; for other formats
// nothing is touched.
void CountHistogram(const ImageBuffer& source, uint32_t red[256], uint32_t green[256],
                    uint32_t blue[256], uint32_t luma[256], int32_t* max_red, int32_t* max_green,
                    int32_t* max_blue, int32_t* max_luma);

// The brightness rule of the coloured vectorscopes: the dot (blue, green, red, alpha bytes)
// takes the colour, opaque, only when r + g + b exceeds the sum of its own colour bytes.
inline void PlotBrighterDot(uint8_t* dot, uint8_t r, uint8_t g, uint8_t b) {
  if (r + g + b > dot[0] + dot[1] + dot[2]) {
    dot[0] = b;
    dot[1] = g;
    dot[2] = r;
    dot[3] = 255;
  }
}

// The dot of a white vectorscope.
inline void PlotWhiteDot(uint8_t* dot) {
  dot[0] = dot[1] = dot[2] = dot[3] = 255;
}
