#include "effects/motion/spotlight_mask.h"

#include <algorithm>

#include "imageops/convolution_filters.h"
#include "imageops/curved_quad_mask.h"
#include "imageops/resize.h"

namespace {

// The largest blur size worked at the frame's own size.
constexpr float kMaxFullSizeBlur = 30.0f;

// TentBlur refuses images of a few pixels across or down; those keep their hard edge.
void Feather(ImageBuffer* mask, float r, const imageops::FrameShape& shape,
             MemoryAllocator* allocator) {
  TentBlur(mask, mask, SpotlightFeatherAcross(r, shape), SpotlightFeatherDown(r, shape), allocator,
           true);
}

// The soft border on the matte as drawn (top-down), reduced to a blur size of 30 when it
// is wider.
void SoftenBorder(ImageBuffer* mask, MemoryAllocator* allocator, const FrameInfo* info,
                  float amount) {
  if (!(amount > 0.0001f)) return;
  const imageops::FrameShape shape = imageops::FrameShapeOf(info);
  const int32_t w = mask->width, h = mask->height;
  const float r = SpotlightFeatherSize(h, amount, shape);
  if (!(r > kMaxFullSizeBlur)) {
    Feather(mask, r, shape, allocator);
    return;
  }
  const float scale = kMaxFullSizeBlur / r;
  const int32_t rw = std::max(1, static_cast<int32_t>(static_cast<float>(w) * scale));
  const int32_t rh = std::max(1, static_cast<int32_t>(static_cast<float>(h) * scale));
  ImageBuffer small;
  const int32_t whole[4] = {0, 0, w, h}, reduced[4] = {0, 0, rw, rh};
  if (small.Allocate(rw, rh, mask->bytes_per_pixel, allocator, mask->format, 1) &&
      ResizeRect(mask, &small, whole, reduced)) {
    Feather(&small, kMaxFullSizeBlur, shape, allocator);
    ResizeRect(&small, mask, reduced, whole);
  }
}

}  // namespace

bool BuildSpotlightMask(const ImageBuffer* src, ImageBuffer* mask, MemoryAllocator* allocator,
                        const FrameInfo* info, const float corners[8], float curve, float amount,
                        bool inside) {
  if (!DrawCurvedQuadMatte(src, mask, allocator, corners, curve, inside)) return false;
  SoftenBorder(mask, allocator, info, amount);
  TurnMatteToRowOrder(mask);
  return true;
}
