#include "effects/builtin/paper_collage_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/builtin/paper_layers.h"
#include "imageops/image_copies.h"
#include "kit/hot_loop.h"
#include "kit/low_pass.h"
#include "kit/samples.h"

namespace paper {

Offset ShadowOffsetOf(int32_t d, float theta, bool field) {
  const float distance = static_cast<float>(d);
  const float x = distance * std::cos(theta);
  const float y = distance * std::sin(theta) / (field ? 2.0f : 1.0f);
  auto round = [](float v) {
    return static_cast<int32_t>(v > 0.0f ? std::floor(v + 0.7f) : std::ceil(v - 0.7f));
  };
  return {round(x), round(y)};
}

}  // namespace paper

bool SmoothLayerMask(ImageBuffer& mask, MemoryAllocator* allocator) {
  if (mask.format != kFormatGray8 || mask.bytes_per_pixel != 1 || !mask.IsUsable()) return false;
  ImageBuffer padded;
  if (!padded.Allocate(mask.width + 4, mask.height + 4, 1, allocator, kFormatGray8,
                       mask.top_down)) {
    return false;
  }
  FillImage(&padded, 0);
  CopyImageRect(&mask, 0, 0, mask.width, mask.height, &padded, 2, 2);
  return kit::LowPass3x3_8u(padded.Row(2) + 2, padded.stride, mask.data, mask.stride, mask.width,
                            mask.height) == kit::kOk;
}

namespace {

using paper::LayerRgb;

// Layers deeper than this many 3 x 3 means from the visible frame never reach it.
int32_t ReachOf(int32_t n) {
  return n + 2;
}

// The over rule on straight alpha as the kit's compositing rounds it, for a colour at
// alpha a over an opaque pixel: every channel D(colour x a) + D((255 - a) x below), the
// alpha staying 255 (the same rule with 255 for the colour's alpha and the pixel's).
// Pixels are taken as whole words so that the loop vectorizes.
KIT_HOT void ShadowRow(uint8_t* __restrict dst, const uint8_t* __restrict alpha, int width,
                       uint32_t colour) {
  for (int x = 0; x < width; ++x) {
    uint32_t below;
    std::memcpy(&below, dst + 4 * x, sizeof below);
    const uint32_t a = alpha[x], rest = 255 - a;
    uint32_t out = 0;
    for (int c = 0; c < 32; c += 8) {
      const uint32_t top = a * ((colour >> c) & 0xFF), under = rest * ((below >> c) & 0xFF);
      out |= (((top + (top >> 8) + 1) >> 8) + ((under + (under >> 8) + 1) >> 8)) << c;
    }
    std::memcpy(dst + 4 * x, &out, sizeof out);
  }
}

// The over rule for a mask of 0 and 255 only: the colour where it is set, else the pixel.
KIT_HOT void PaintRow(uint8_t* __restrict dst, const uint8_t* __restrict mask, int width,
                      uint32_t colour) {
  for (int x = 0; x < width; ++x) {
    uint32_t below;
    std::memcpy(&below, dst + 4 * x, sizeof below);
    const uint32_t out = mask[x] != 0 ? colour : below;
    std::memcpy(dst + 4 * x, &out, sizeof out);
  }
}

using RowRule = void (*)(uint8_t*, const uint8_t*, int, uint32_t);

void CompositeColour(ImageBuffer& canvas, const ImageBuffer& alpha, int32_t ax, int32_t ay,
                     const LayerRgb& colour, RowRule rule) {
  // The pixel's bytes blue, green, red, alpha as one word in memory order.
  const uint8_t bgra[4] = {colour.blue, colour.green, colour.red, 255};
  uint32_t word;
  std::memcpy(&word, bgra, sizeof word);
  for (int32_t y = 0; y < canvas.height; ++y)
    rule(canvas.Row(y), alpha.Row(ay + y) + ax, canvas.width, word);
}

// The mask into K with its top-left corner at (x, y), clipped to K.
void CopyMaskClipped(const ImageBuffer& mask, ImageBuffer& K, int64_t x, int64_t y) {
  const int64_t sx = std::max<int64_t>(0, -x), sy = std::max<int64_t>(0, -y);
  const int64_t width = std::min<int64_t>(mask.width - sx, K.width - std::max<int64_t>(x, 0));
  const int64_t height = std::min<int64_t>(mask.height - sy, K.height - std::max<int64_t>(y, 0));
  if (width < 1 || height < 1) return;
  CopyImageRect(&mask, static_cast<int32_t>(sx), static_cast<int32_t>(sy),
                static_cast<int32_t>(width), static_cast<int32_t>(height), &K,
                static_cast<int32_t>(std::max<int64_t>(x, 0)),
                static_cast<int32_t>(std::max<int64_t>(y, 0)));
}

// Every mask pixel is 255 where the level T[grey] reaches the layer's value, else 0.
KIT_HOT void MaskRow(const uint8_t* __restrict levels, uint8_t* __restrict mask, int width,
                     uint8_t value) {
  for (int x = 0; x < width; ++x) mask[x] = levels[x] >= value ? 255 : 0;
}

bool SliceMasks(const ImageBuffer& grey, const uint8_t T[256], const uint8_t V[], int32_t n,
                ImageBuffer masks[], int32_t width, int32_t height, MemoryAllocator* allocator) {
  ImageBuffer levels;
  if (!levels.Allocate(width, 1, 1, allocator, kFormatGray8, 0)) return false;
  const int32_t step = grey.bytes_per_pixel == 1 ? 1 : 4, channel = step == 1 ? 0 : 2;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = grey.Row(y);
    for (int32_t x = 0; x < width; ++x) levels.data[x] = T[row[step * x + channel]];
    for (int32_t i = 0; i < n; ++i) MaskRow(levels.data, masks[i].Row(y), width, V[i]);
  }
  return true;
}

}  // namespace

bool RenderPaperCollage(const ImageBuffer& C, ImageBuffer& G, float balance, int32_t n, int32_t d,
                        uint32_t shadow_colour, uint32_t foreground, uint32_t background,
                        float blend, float theta, float contrast, float shadow_weight,
                        uint8_t field, MemoryAllocator* allocator) {
  paper::RenderCollage(C, G, G, balance, n, d, shadow_colour, foreground, background, blend, theta,
                       contrast, shadow_weight, field, allocator);
  return true;
}

// The canvases of the collage are (w + 2D) x (h + 2D) with the frame at (D, D), but only
// the frame's part of the stack is ever seen, so the stack is drawn straight into G. The
// cut mask K needs more: each shadow softening reads one pixel beyond what it writes, so
// K is kept over the frame and a margin as wide as the number of softenings can reach;
// beyond it nothing reaches the frame. Pixels of K that no copy has written hold 0.
//
// The bottom layer's mask is set everywhere, so the stack is opaque from the first layer
// on: the background and the first shadow are covered, the first layer is a fill, and
// every later composite meets an opaque pixel. Layer masks hold only 0 and 255, so their
// composite is a choice between the colour and the pixel.
bool paper::RenderCollage(const ImageBuffer& C, const ImageBuffer& grey, ImageBuffer& G,
                          float balance, int32_t n, int32_t d, uint32_t shadow_colour,
                          uint32_t foreground, uint32_t background, float blend, float theta,
                          float contrast, float shadow_weight, uint8_t field,
                          MemoryAllocator* allocator) {
  n = std::clamp(n, 2, paper::kMaxLayers);
  // A shadow further than any frame reaches only the margin; the bound keeps the canvas
  // arithmetic in range.
  d = std::clamp(d, 0, 1 << 20);
  uint8_t T[256], V[paper::kMaxLayers];
  BuildLevelTable(balance, n, T, V);
  const int32_t w = std::min({C.width, G.width, grey.width});
  const int32_t h = std::min({C.height, G.height, grey.height});
  if (w < 1 || h < 1 || C.bytes_per_pixel != 4 || G.bytes_per_pixel != 4 || !C.IsUsable() ||
      !G.IsUsable() || (grey.bytes_per_pixel != 1 && grey.bytes_per_pixel != 4) ||
      !grey.IsUsable()) {
    return false;
  }

  ImageBuffer masks[paper::kMaxLayers];
  for (int32_t i = 0; i < n; ++i)
    if (!masks[i].Allocate(w, h, 1, allocator, kFormatGray8, C.top_down)) return false;
  paper::LayerStats stats;
  if (!SliceMasks(grey, T, V, n, masks, w, h, allocator)) return false;
  LayerMeanColors_BGRA8(C, grey, n, T, V, stats.red, stats.green, stats.blue, stats.count);

  const int64_t D = static_cast<int64_t>(n) * d;
  const int64_t reach = ReachOf(n);
  const int64_t x0 = std::max<int64_t>(0, D - reach), y0 = std::max<int64_t>(0, D - reach);
  const int64_t x1 = std::min<int64_t>(w + 2 * D, D + w + reach);
  const int64_t y1 = std::min<int64_t>(h + 2 * D, D + h + reach);
  ImageBuffer K;
  if (d != 0) {
    if (!K.Allocate(static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0), 1, allocator,
                    kFormatGray8, 0)) {
      return false;
    }
    FillImage(&K, 0);
  }
  const int32_t frame_x = static_cast<int32_t>(D - x0), frame_y = static_cast<int32_t>(D - y0);

  ImageBuffer canvas;
  canvas.AttachSubRect(G, 0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h), G.top_down);

  LayerRgb colours[paper::kMaxLayers];
  paper::MixLayerColours(stats, n, V, foreground, background, paper::WeightOf(blend), colours);
  paper::ApplyLayerContrast(colours, stats.count, n, contrast);

  const paper::Offset offset = paper::ShadowOffsetOf(d, theta, field != 0);
  const uint8_t weight = paper::WeightOf(shadow_weight);
  LayerRgb running = paper::RgbOf(shadow_colour);
  for (int32_t i = 0; i < n; ++i) {
    running = paper::NextShadowColour(running, colours[i > 0 ? i - 1 : 0], weight);
    if (d != 0) {
      CopyMaskClipped(masks[i], K, frame_x + offset.dx, frame_y + offset.dy);
      if (!SmoothLayerMask(K, allocator)) return false;
      if (i > 0) CompositeColour(canvas, K, frame_x, frame_y, running, ShadowRow);
    }
    if (i == 0) {
      FillImage(&canvas,
                0xFF000000u | colours[0].red << 16 | colours[0].green << 8 | colours[0].blue);
    } else {
      CompositeColour(canvas, masks[i], 0, 0, colours[i], PaintRow);
    }
    if (d != 0) CopyMaskClipped(masks[i], K, frame_x, frame_y);
  }
  return true;
}
