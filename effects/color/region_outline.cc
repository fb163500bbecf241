/*
 * Draws a one-pixel green rectangle either by writing samples straight into an image or by handing
 * the rectangle to a GPU pass. Both routes first go through ClipOutline, so the same rectangle on
 * the same size of picture gets the same corners. The painters do no bounds checks of their own
 * and rely on that step having run.
 */
#include "effects/color/region_outline.h"

#include <algorithm>

#include "effects/color/scope_pixels.h"
#include "gpu/gpu_pass_helper.h"

namespace {

// The outline's corners (x0, y0) and (x0 + ww, y0 + hh) within a w x h image; false when
// nothing is to be painted.
struct Outline {
  int32_t x0, y0, ww, hh;
};

bool ClipOutline(int32_t w, int32_t h, int32_t x, int32_t y, int32_t width, int32_t height,
                 Outline* out) {
  if (w < 1 || h < 1 || x < 0 || y < 0) return false;
  const int32_t x0 = std::min(x, w - 1), y0 = std::min(y, h - 1);
  // Summed in 64 bits, as x0 + width can pass the int32 range. With w = 100, x = 98 and width =
  // 10, right is 100 and ww is 1: columns 98 and 99.
  const int64_t right = std::min<int64_t>(static_cast<int64_t>(x0) + width, w);
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y0) + height, h);
  // A zero or negative width gives ww = 0, so both vertical sides fall on column x0.
  const auto ww = static_cast<int32_t>(std::max<int64_t>(right - x0 - 1, 0));
  const auto hh = static_cast<int32_t>(std::max<int64_t>(bottom - y0 - 1, 0));
  *out = {x0, y0, ww, hh};
  // One positive distance is enough: the outline then shrinks to a line.
  return ww > 0 || hh > 0;
}

template <uint32_t Format>
void PaintOutline(ImageBuffer& image, const Outline& o) {
  using L = scope::Layout<Format>;
  using Sample = typename L::Sample;
  constexpr Sample kFull = sizeof(Sample) == 1 ? Sample(255) : Sample(1);
  auto paint = [&](int32_t x, int32_t y) {
    Sample* p = reinterpret_cast<Sample*>(image.data + static_cast<int64_t>(y) * image.stride) +
                4 * static_cast<int64_t>(x);
    p[L::kRed] = 0;
    p[L::kGreen] = kFull;
    p[L::kBlue] = 0;
    p[L::kAlpha] = kFull;
  };
  // The end is inclusive, since ww is a distance between corners; ClipOutline keeps x0 + ww at
  // most w - 1.
  for (int32_t x = o.x0; x <= o.x0 + o.ww; ++x) {
    paint(x, o.y0);
    paint(x, o.y0 + o.hh);
  }
  for (int32_t y = o.y0; y <= o.y0 + o.hh; ++y) {
    paint(o.x0, y);
    paint(o.x0 + o.ww, y);
  }
}

}  // namespace

void DrawRegionOutline(ImageBuffer& image, int32_t x, int32_t y, int32_t width, int32_t height) {
  Outline outline;
  if (!ClipOutline(image.width, image.height, x, y, width, height, &outline)) return;
  scope::DispatchFormat(image.format, [&]<uint32_t Format>() {
    if (scope::HoldsLayout<Format>(image)) PaintOutline<Format>(image, outline);
  });
}

void DrawRegionOutline(ImageBuffer& image, const RegionRect& rect) {
  DrawRegionOutline(image, rect.x, rect.y, rect.width, rect.height);
}

void DrawRegionOutlineGPU(GPUHelper& helper, GPUFrame& target, int32_t x, int32_t y, int32_t width,
                          int32_t height) {
  Outline outline;
  if (!ClipOutline(target.texture_width, target.texture_height, x, y, width, height, &outline))
    return;
  static constexpr int32_t kGreen[3] = {0, 255, 0};
  // The pass takes the rectangle's size in pixels, one more than the corners' distance.
  GPUPassHelper passes(&helper);
  passes.DrawRegionRect(&target, outline.x0, outline.y0, outline.ww + 1, outline.hh + 1, kGreen);
}

void DrawRegionOutlineGPU(GPUHelper& helper, GPUFrame& target, const RegionRect& rect) {
  DrawRegionOutlineGPU(helper, target, rect.x, rect.y, rect.width, rect.height);
}
