#include "gpu/gradient_combine_pass.h"

#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"
#include "gpu/shape_pass_programs.h"

namespace {

bool CreateCombine(GPUHelper& effect, ShaderParamHelper& binder) {
  return effect.CreateProgram(binder, pass_programs::TwoStageVertex(),
                              shape_pass_programs::GradientCombineFragment());
}

}  // namespace

bool CheckGradientProgram(GPUHelper& effect) {
  ShaderParamHelper binder;
  const bool made = CreateCombine(effect, binder);
  effect.ReleaseProgram(binder);
  return made;
}

bool GradientCombinePass(GPUHelper& effect, const GPUFrame* stage0, const GPUFrame* stage1,
                         GPUFrame* target) {
  if (!GPUPassHelper::IsUsable(stage0) || !GPUPassHelper::IsUsable(stage1) ||
      !GPUPassHelper::IsUsable(target))
    return false;
  ShaderParamHelper binder;
  if (!CreateCombine(effect, binder)) return false;
  const bool ok =
      GPUPassHelper(&effect).BeginPassOn(binder, target) &&
      binder.SetInt("bByteSteps", UnswappedFormat(target->format) == kFormatBGRA8 ? 1 : 0) &&
      effect.DrawQuad2(stage0, stage1);
  effect.set_bound_binder(nullptr);
  effect.ReleaseProgram(binder);
  return ok;
}
