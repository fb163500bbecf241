#include "overlay/render_blend.h"

#include <algorithm>

#include "imageops/blend_modes.h"
#include "imageops/colour_spaces.h"
#include "imageops/image_copies.h"
#include "kit/hot_loop.h"

namespace {

constexpr int32_t kHue = 1;
// The hue transfer of the 8-bit blend modes.
constexpr int32_t kHueTransfer = 8;

// The float twin of the 8-bit hue transfer: on HSV images of 0..1 floats, channel 0 of b
// becomes a's hue x a's alpha + b's hue x (1 - a's alpha).
KIT_HOT void HueTransferFloatRow(const float* __restrict a, float* __restrict b, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    const float w = a[4 * x + 3];
    b[4 * x] = a[4 * x] * w + b[4 * x] * (1.0f - w);
  }
}

bool HueTransferFloat(const ImageBuffer& a, ImageBuffer& b) {
  if (!a.IsUsable() || !b.IsUsable() || a.bytes_per_pixel != 16 || b.bytes_per_pixel != 16)
    return false;
  const int32_t width = std::min(a.width, b.width), height = std::min(a.height, b.height);
  for (int32_t y = 0; y < height; ++y) {
    HueTransferFloatRow(reinterpret_cast<const float*>(a.Row(y)),
                        reinterpret_cast<float*>(b.Row(y)), width);
  }
  return true;
}

bool HueTransfer(ImageBuffer& a, ImageBuffer& b) {
  if (a.bytes_per_pixel == 16) return HueTransferFloat(a, b);
  return BlendImages(&a, &b, nullptr, kHueTransfer);
}

}  // namespace

bool BlendWithSource(ImageBuffer& layer, ImageBuffer& source, ImageBuffer& result, int32_t mode) {
  if (mode == kHue) {
    return RGBToHSV(&layer, &result) && RGBToHSV(&source, &layer) && HueTransfer(result, layer) &&
           HSVToRGB(&layer, &result);
  }
  BlendImages(&layer, &source, &result, mode - 2);
  const int32_t alpha = source.AlphaIndex();
  CopyChannel(&source, &result, alpha, alpha);
  return true;
}

bool BlendWithSourceGPU(GPUPassHelper& passes, const GPUFrame* layer, const GPUFrame* source,
                        GPUFrame* result, int32_t mode) {
  // The pass numbers its modes from "Hue"; its hue keeps the source's alpha, its
  // per-channel modes give the layer's, which is replaced by the source's as on the CPU.
  if (!passes.Blend(layer, source, result, mode - 1)) return false;
  return mode == kHue || passes.CopyAlphaToChannel(source, result, 0, 3);
}
