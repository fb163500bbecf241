#pragma once
// What both paths of "Paper Collage" compute on the CPU: the level table that maps a grey
// level straight to a layer value, the per-layer mean source colours, the layer colours
// (mean colour mixed with a foreground-to-background ramp), the contrast step between the
// dark and the light layers, and the running colour of the shadows.

#include <cstdint>

#include "framework/image_buffer.h"

namespace paper {

constexpr int kMaxLayers = 8;

struct LayerRgb {
  uint8_t red = 0, green = 0, blue = 0;
};

// Per-layer mean colour and pixel count of one frame.
struct LayerStats {
  uint32_t red[kMaxLayers] = {};
  uint32_t green[kMaxLayers] = {};
  uint32_t blue[kMaxLayers] = {};
  uint32_t count[kMaxLayers] = {};
};

// The layer count n = 2 + trunc(6 x Layers), held to 2..8.
int32_t LayerCountOf(float layers);

// The slicing pivot trunc(Balance x 229.5 + 12.75), held to 1..254 so that both halves of
// the table have grey levels.
int32_t PivotOf(float balance);

// (a x t + b x (255 - t)) >> 8: never above 254.
int32_t LerpColorByte(uint8_t a, uint8_t b, uint8_t t);

// trunc(value x 255) held to 0..255.
uint8_t WeightOf(float value);

// (76 red + 149 green + 30 blue) >> 8.
int32_t BrightnessOf(const LayerRgb& colour);

// Layer colours from the means: every channel Lerp(mean, Lerp(Foreground, Background,
// V[i]), blend). Colours are 0x00BBGGRR.
void MixLayerColours(const LayerStats& stats, int32_t n, const uint8_t V[], uint32_t foreground,
                     uint32_t background, uint8_t blend, LayerRgb colours[]);

// Pushes the outer layers apart: the brighter of the dark and the light representative
// side is raised and the other lowered, the outermost pair by the full contrast and each
// inner pair one step less.
void ApplyLayerContrast(LayerRgb colours[], const uint32_t counts[], int32_t n, float contrast);

// The running shadow colour after one layer: every channel Lerp(base, running, weight).
LayerRgb NextShadowColour(const LayerRgb& running, const LayerRgb& base, uint8_t weight);

// The red, green and blue of a 0x00BBGGRR colour.
LayerRgb RgbOf(uint32_t colour);

}  // namespace paper

// Level table T (grey level to layer value) and the ascending layer values V[0..n-1].
void BuildLevelTable(float balance, int32_t n, uint8_t T[256], uint8_t V[]);

// The byte at data + (y x stride + x x bytes per pixel) + channel; null when the view has
// no pixels or the offset does not fit 32 bits.
uint8_t* PixelAddress(const ImageBuffer& image, uint32_t x, uint32_t y, int32_t channel);

// Per-layer means and counts over the common area of a colour image and its grey image,
// one member per source format: every pixel whose level T[grey] equals V[i] is counted in
// layer i. The means are added into the caller's arrays (zeroed by the caller); a layer
// without pixels keeps 0, 0, 0. The grey image may also be a plane of one sample per
// pixel.
bool LayerMeanColors_BGRA8(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n,
                           const uint8_t T[256], const uint8_t V[], uint32_t red[],
                           uint32_t green[], uint32_t blue[], uint32_t counts[]);
bool LayerMeanColors_ARGB8(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n,
                           const uint8_t T[256], const uint8_t V[], uint32_t red[],
                           uint32_t green[], uint32_t blue[], uint32_t counts[]);
bool LayerMeanColors_BGRA32F(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n,
                             const uint8_t T[256], const uint8_t V[], uint32_t red[],
                             uint32_t green[], uint32_t blue[], uint32_t counts[]);
bool LayerMeanColors_ARGB32F(const ImageBuffer& colour, const ImageBuffer& grey, int32_t n,
                             const uint8_t T[256], const uint8_t V[], uint32_t red[],
                             uint32_t green[], uint32_t blue[], uint32_t counts[]);
