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
  if (!GPUPassHelper::IsUsable(stage0) || !GPUPassHelper::IsUsable(stage1)) return false;
  ShaderParamHelper binder;
  if (!CreateCombine(effect, binder)) return false;
  effect.SetRenderTarget(target);
  binder.BeginPass(static_cast<int32_t>(effect.target_width()),
                   static_cast<int32_t>(effect.target_height()));
  effect.set_bound_binder(&binder);
  effect.DrawQuad2(stage0, stage1);
  effect.set_bound_binder(nullptr);
  effect.ReleaseProgram(binder);
  return true;
}
