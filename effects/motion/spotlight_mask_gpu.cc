// The spotlight's region on the GPU.

#include <algorithm>

#include "effects/motion/spotlight_mask.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/matte_passes.h"
#include "gpu/pass_textures.h"

namespace {

// The blur size above which the GPU blurs the region at a third of its size.
constexpr float kMaxFullSizeBlur = 30.0f;

int32_t Taps(float size) {
  return imageops::TruncSaturated(size);
}

}  // namespace

void DrawSpotlightMaskGPU(GPUHelper& effect, const GPUFrame* source, GPUFrame* target,
                          const FrameInfo* info, const float corners[8], float curve, float amount,
                          bool inside) {
  if (!GPUPassHelper::IsUsable(source) || !GPUPassHelper::IsUsable(target)) return;
  const imageops::FrameShape shape = imageops::FrameShapeOf(info);
  const int32_t w = std::min(source->width, target->width);
  const int32_t h = std::min(source->height, target->height);
  // The working textures use the unswapped counterpart of the source's format.
  const uint32_t format = UnswappedFormat(source->format);

  PassTextures full(&effect);
  GPUFrame* drawn = full.Make(w, h, format);
  // The spare is made even for a hard edge, so if either texture fails the target stays undrawn.
  GPUFrame* spare = full.Make(w, h, format);
  if (drawn == nullptr || spare == nullptr) return;
  // Has to be set before the region is drawn, so that the drawing sees the source's orientation.
  drawn->orientation = source->orientation;
  DrawRegionGPU(effect, drawn, corners, curve, inside);

  GPUPassHelper pass(&effect);
  // Written as a negation so that a NaN amount also takes the hard-edge copy.
  if (!(amount > 0.0001f)) {
    pass.Copy(drawn, target);
    return;
  }
  float r = SpotlightFeatherSize(h, amount, shape);
  if (!(r > kMaxFullSizeBlur)) {
    pass.BoxBlur(drawn, target, Taps(SpotlightFeatherAcross(r, shape)),
                 Taps(SpotlightFeatherDown(r, shape)), spare);
    return;
  }
  // With height 1080, amount 0.1 and no fields, r is 43.2, above 30, so 14.4 is blurred on a
  // 360-row texture, and enlarging that about three times restores the width.
  r /= 3.0f;
  PassTextures reduced(&effect);
  // A frame under 3 texels across or down would divide to 0, so each side is held to at least 1.
  GPUFrame* small = reduced.Make(std::max(1, w / 3), std::max(1, h / 3), format);
  GPUFrame* temporary = reduced.Make(std::max(1, w / 3), std::max(1, h / 3), format);
  if (small == nullptr || temporary == nullptr) return;
  pass.Copy(drawn, small);
  pass.BoxBlur(small, small, Taps(SpotlightFeatherAcross(r, shape)),
               Taps(SpotlightFeatherDown(r, shape)), temporary);
  pass.ScaledCopy(small, target);
}
