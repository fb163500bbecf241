/*
 * Fills fixed slots with programs and textures made by the helper, and runs each pass by binding a
 * target and handing the helper a pointer to one slot's binder. That pointer leads into this
 * object, so the destructor clears it before it releases the slots.
 */
#include "effects/shell/gpu_scratch.h"

#include <GL/gl.h>

namespace effect_shell {

GpuScratch::~GpuScratch() {
  helper_->set_bound_binder(nullptr);
  for (ShaderParamHelper& program : programs_) helper_->ReleaseProgram(program);
  for (GPUFrame& texture : textures_) {
    // Slots are value-initialised, so one that was never filled still holds null and is skipped.
    if (texture.texture != nullptr) helper_->ReleaseTexture(&texture);
  }
}

bool GpuScratch::MakeProgram(int i, const ProgramDescriptor& vertex,
                             const ProgramDescriptor& fragment) {
  return helper_->CreateProgram(programs_[i], vertex, fragment);
}

bool GpuScratch::MakeTexture(int i, int32_t width, int32_t height, uint32_t format) {
  return helper_->CreateTexture(&textures_[i], width, height, format);
}

ShaderParamHelper& GpuScratch::BeginPass(int i, GPUFrame* target) {
  helper_->BindRenderTarget(target, false);
  if (IGLContext* blend = helper_->blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  ShaderParamHelper& binder = programs_[i];
  // The size is read from the helper, so the target has to be bound first.
  binder.BeginPass(static_cast<int32_t>(helper_->target_width()),
                   static_cast<int32_t>(helper_->target_height()));
  helper_->set_bound_binder(&binder);
  return binder;
}

bool OutputResult(GPUHelper* helper, GPUFrame* result, const GPUFrame* source,
                  GPUFrame* destination) {
  result->orientation = source->orientation;
  if (IGLContext* context = helper->context(); context != nullptr) context->EndDrawing(0);
  helper->SetRenderTarget(nullptr);
  return helper->OutputCopy(result, destination);
}

}  // namespace effect_shell
