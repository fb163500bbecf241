// The GPU path of "Shaped Spotlight": both sets of adjustments drawn from the source, each
// blurred, the region drawn as a gray mask with the source's alpha, and the two sides
// mixed by it.

#include "effects/motion/shaped_spotlight.h"
#include "effects/motion/spotlight_adjustments.h"
#include "effects/motion/spotlight_mask.h"
#include "effects/motion/spotlight_programs.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"

using namespace shaped_spotlight;

namespace {

enum Program { kAdjust, kComposite, kBlurSecond, kBlurFirst };
// T0 the inside's adjustments, T1 the result, T2 the mask with the source's alpha.
enum Texture { kInside, kResult, kMask };

// The adjust pass of one set from the source into target.
void DrawAdjusted(effect_shell::GpuScratch& scratch, GPUHelper& helper, const GPUFrame* source,
                  GPUFrame* target, const AdjustmentSet& set) {
  const SpotlightLevels levels =
      SpotlightLevelsOf(set.tint, set.tint_colour, set.saturation, set.clarity, set.brightness);
  ShaderParamHelper& binder = scratch.BeginPass(kAdjust, target);
  binder.SetInt("SwapChannelsSrc", IsSwappedFormat(source->format) ? 1 : 0);
  binder.SetFloat("fSaturation", levels.saturation_mix);
  binder.SetFloat("fContrast", levels.clarity);
  binder.SetFloat("fBrightness", set.brightness);
  binder.SetFloat("fTintRange", levels.tint_range);
  if (binder.MarkUniformSet("TintColor"))
    binder.program()->SetFloat3("TintColor", levels.lift[0], levels.lift[1], levels.lift[2]);
  helper.DrawQuad(source);
  scratch.EndPass();
}

// The blur of one set in place through intermediate: 0.1 x the source's width x v texels
// along the rows, that or half of it (on a field) down the columns; size 0 copies.
void Blur(effect_shell::GpuScratch& scratch, GPUHelper& helper, GPUFrame* image,
          GPUFrame* intermediate, float v, int32_t source_width, const FrameInfo* info) {
  const float across = 0.1f * static_cast<float>(source_width) * v;
  const float f = info->field_code == 3 ? 1.0f : 0.5f;
  helper.SeparableBlur(imageops::TruncSaturated(across), imageops::TruncSaturated(across * f),
                       image, intermediate, image, &scratch.program(kBlurSecond),
                       &scratch.program(kBlurFirst));
}

}  // namespace

bool CShapedSpotlight::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                         GPUFrame* destination, const FrameInfo* info) {
  if (host == nullptr || info == nullptr || source == nullptr || destination == nullptr ||
      source->width < 1 || source->height < 1 || destination->width < 1 ||
      destination->height < 1) {
    return false;
  }
  const Settings s = ReadSettings(host);

  effect_shell::GpuScratch scratch(this);
  const uint32_t format = UnswappedFormat(source->format);
  for (int t : {kInside, kResult, kMask})
    if (!scratch.MakeTexture(t, source->width, source->height, format)) return false;
  const ProgramDescriptor common = pass_programs::CommonVertex();
  if (!scratch.MakeProgram(kAdjust, common, spotlight_programs::AdjustFragment()) ||
      !scratch.MakeProgram(kComposite, spotlight_programs::CompositeVertex(),
                           spotlight_programs::CompositeFragment()) ||
      !scratch.MakeProgram(kBlurSecond, common, spotlight_programs::TentBlurRowsFragment()) ||
      !scratch.MakeProgram(kBlurFirst, common, spotlight_programs::TentBlurColumnsFragment()))
    return false;
  GPUFrame* inside = scratch.texture(kInside);
  GPUFrame* result = scratch.texture(kResult);
  GPUFrame* mask = scratch.texture(kMask);

  SetupView(10.0f, 10.0f);
  DrawAdjusted(scratch, *this, source, inside, s.foreground);
  Blur(scratch, *this, inside, destination, s.foreground.blur, source->width, info);
  DrawAdjusted(scratch, *this, source, destination, s.background);
  Blur(scratch, *this, destination, result, s.background.blur, source->width, info);

  mask->orientation = source->orientation;
  DrawSpotlightMaskGPU(*this, source, mask, info, s.corners, s.curve, 2.0f * s.feather, !s.invert);
  GPUPassHelper(this).CopyAlphaToChannel(source, mask, 0, 3);

  // Stage 0 is a working texture, alpha last whatever the source's order.
  ShaderParamHelper& binder = scratch.BeginPass(kComposite, result);
  binder.SetInt("SwapChannelsSrc0", IsSwappedFormat(inside->format) ? 1 : 0);
  DrawQuad3(inside, destination, mask);
  scratch.EndPass();
  scratch.Output(result, source, destination);
  return true;
}
