/*
 * Builds an outline's coverage from a picture's alpha in up to three steps: grow, blur, then copy
 * into one channel of the destination. Growing and blurring are skipped when their sizes are too
 * small, and a pointer to the latest result carries the picture from step to step between two
 * temporaries.
 */
#include "gpu/outline_passes.h"

#include <algorithm>

#include "gpu/pass_textures.h"
#include "imageops/frame_shape.h"

namespace {

// Channel of the outline's coverage in the destination.
constexpr int32_t kCoverageChannel = 1;

void ResetForStep(GPUHelper& effect) {
  if (IGLContext* context = effect.context(); context != nullptr) context->EndDrawing(0);
  effect.set_bound_binder(nullptr);
}

}  // namespace

bool GrowAlphaGPU(GPUPassHelper& pass, const GPUFrame* src, GPUFrame* dst, const FrameInfo* info,
                  int32_t radius) {
  return pass.GrowShrinkAlpha(src, dst, radius, imageops::FrameShapeOf(info).field_based, 0, true,
                              nullptr);
}

bool BuildOutlineGPU(GPUHelper& effect, const GPUFrame* src, GPUFrame* dst, const FrameInfo* info,
                     float width, float softness, uint32_t, float, GPUFrame* temporaryA,
                     GPUFrame* temporaryB) {
  if (!GPUPassHelper::IsUsable(src) || !GPUPassHelper::IsUsable(dst)) return false;
  PassTextures made(&effect);
  const uint32_t format = UnswappedFormat(src->format);
  // A frame given without a texture counts as not given and is replaced as well.
  if (temporaryA == nullptr || temporaryA->texture == nullptr) {
    temporaryA = made.Make(src->width, src->height, format);
  }
  if (temporaryB == nullptr || temporaryB->texture == nullptr) {
    temporaryB = made.Make(src->width, src->height, format);
  }
  if (temporaryA == nullptr || temporaryB == nullptr) return false;

  const imageops::FrameShape shape = imageops::FrameShapeOf(info);
  const float w = static_cast<float>(std::min(src->width, dst->width));
  // For aspect 1, w 1920 and width 0.5 this gives a radius of 96.
  const float grow = (1.0f / shape.aspect) * w * width * 0.1f;
  const float blur = (1.0f / shape.aspect) * w * softness * 0.1f;

  GPUPassHelper pass(&effect);
  const GPUFrame* current = src;
  bool ok = true;
  // Anything below 1 would truncate to radius 0, so the step is left out and src stays current.
  if (grow >= 1.0f) {
    ResetForStep(effect);
    ok = GrowAlphaGPU(pass, src, temporaryB, info, imageops::TruncSaturated(grow));
    current = temporaryB;
  }
  if (ok && blur > 0.0001f) {
    ResetForStep(effect);
    // Picks the temporary that does not hold the input, since a pass must not read the texture it
    // draws to. Temporaries from the caller must therefore differ from each other and from src.
    GPUFrame* other = current == temporaryB ? temporaryA : temporaryB;
    const int32_t across = imageops::TruncSaturated(blur);
    // Halved before truncation: a blur of 9.6 gives 9 across and, on a field-based frame, 4 down.
    const int32_t down = imageops::TruncSaturated(shape.field_based ? blur * 0.5f : blur);
    ok = pass.BoxBlur(current, other, across, down, nullptr);
    current = other;
  }
  if (!ok) return false;
  ResetForStep(effect);
  return pass.CopyAlphaToChannel(current, dst, 0, kCoverageChannel);
}
