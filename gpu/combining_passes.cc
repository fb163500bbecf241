// The passes of the pass library that combine or invert images: mix, blend modes and
// the inverted copy.
#include <GL/gl.h>

#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"

// Fails when there is no helper, so callers may use helper_ freely once this has returned true.
// After success the caller must hand the binder to ReleaseProgram on every path.
bool GPUPassHelper::CreateTwoStage(ShaderParamHelper& binder, const ProgramDescriptor& fragment) {
  return helper_ != nullptr &&
         helper_->CreateProgram(binder, pass_programs::TwoStageVertex(), fragment);
}

// Each image has its own flag because the fragment brings both reads to one channel order before
// combining them, then writes in the destination's order. A swapped first image with plain second
// and destination images gives 1, 0, 0. The frames are dereferenced unchecked, so callers test
// them with IsUsable first.
bool GPUPassHelper::SetTwoStageSwaps(ShaderParamHelper& binder, const GPUFrame* first,
                                     const GPUFrame* second, const GPUFrame* destination) {
  return binder.SetInt("SwapChannelsSrc0", IsSwappedFormat(first->format) ? 1 : 0) &&
         binder.SetInt("SwapChannelsSrc1", IsSwappedFormat(second->format) ? 1 : 0) &&
         binder.SetInt("SwapChannelsDst", IsSwappedFormat(destination->format) ? 1 : 0);
}

// Builds the mix program and releases it without drawing, which tells whether Mix could create it.
bool GPUPassHelper::CheckMixProgram() {
  ShaderParamHelper binder;
  const bool made = CreateTwoStage(binder, pass_programs::MixFragment());
  if (made) helper_->ReleaseProgram(binder);
  return made;
}

// Computes first * (1 - factor) + second * factor for all four channels: 0.8 and 0.4 at factor
// 0.25 give 0.7. The factor is not clamped here.
bool GPUPassHelper::Mix(const GPUFrame* first, const GPUFrame* second, GPUFrame* destination,
                        float factor) {
  if (helper_ == nullptr || !IsUsable(first) || !IsUsable(second) || !IsUsable(destination)) {
    return false;
  }
  ShaderParamHelper binder;
  if (!CreateTwoStage(binder, pass_programs::MixFragment())) return false;
  IGLContext* blend = helper_->blend_context();
  // Blending must be off because the fragment already combines the two images; otherwise GL would
  // mix the result with the destination's old pixels.
  bool ok = first->texture->SetFilter(GL_NEAREST) && second->texture->SetFilter(GL_NEAREST) &&
            blend != nullptr && blend->Disable(GL_BLEND) && BeginPassOn(binder, destination);
  if (ok) {
    ok = SetTwoStageSwaps(binder, first, second, destination) && binder.MarkUniformSet("vMix") &&
         binder.program()->SetFloat4("vMix", factor, factor, factor, factor) &&
         helper_->DrawQuad2(first, second);
  }
  // Also runs after a failed step, so the helper keeps no pointer to this local binder.
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(binder);
  return ok;
}

bool GPUPassHelper::Blend(const GPUFrame* a, const GPUFrame* b, GPUFrame* destination,
                          int32_t mode) {
  if (helper_ == nullptr || !IsUsable(a) || !IsUsable(b) || !IsUsable(destination) ||
      !(IsSameSizeAndKind(a, b) || IsSameSizeAndKind(a, destination))) {
    return false;
  }
  ProgramDescriptor fragment{};
  // A mode without a fragment counts as success and leaves the destination as it was.
  if (!pass_programs::BlendFragment(mode, &fragment)) return true;
  IGLContext* blend = helper_->blend_context();
  // Tested before the program is created, so this return has nothing to release.
  if (blend == nullptr || !blend->Disable(GL_BLEND)) return false;
  ShaderParamHelper binder;
  if (!CreateTwoStage(binder, fragment)) return false;
  constexpr int32_t kColorDodge = 6;
  // Only the colour dodge fragment declares "Monochrome", so the other modes skip that uniform.
  bool ok = BeginPassOn(binder, destination) && SetTwoStageSwaps(binder, a, b, destination) &&
            (mode != kColorDodge || binder.SetInt("Monochrome", 0)) && helper_->DrawQuad2(a, b);
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(binder);
  return ok;
}

bool GPUPassHelper::CopyInverted(const GPUFrame* source, GPUFrame* destination) {
  if (helper_ == nullptr || !IsUsable(source) || !IsUsable(destination)) return false;
  // Comes first because BeginPass below takes its size from the target set here.
  if (!helper_->SetRenderTarget(destination)) return false;
  ShaderParamHelper binder;
  if (!Create(binder, pass_programs::InvertFragment())) return false;
  IGLContext* blend = helper_->blend_context();
  bool ok = blend != nullptr && blend->Disable(GL_BLEND);
  if (ok) {
    binder.BeginPass(static_cast<int32_t>(helper_->target_width()),
                     static_cast<int32_t>(helper_->target_height()));
    helper_->set_bound_binder(&binder);
    // One flag is enough: 1 - c treats the four channels alike, alpha included, so only a
    // difference in order between source and destination matters.
    ok = binder.SetInt("SwapChannels", SwapBetween(source, destination)) &&
         helper_->DrawQuad(source);
  }
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(binder);
  return ok;
}
