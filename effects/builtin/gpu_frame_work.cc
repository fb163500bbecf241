/*
 * Runs a keyer's GPU frame through two textures that serve in turn as input and output of a pass.
 * Prepare has to succeed first; BeginKeyPass and DrawKeyPass then enclose the caller's uniform
 * calls, and Finish softens, shows the mask and copies out. The current index names the texture
 * holding the latest result, so a step that leaves its result in the other one must call Swap.
 */
#include "effects/builtin/gpu_frame_work.h"

#include <GL/gl.h>

#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"

namespace builtin {
namespace {

constexpr char kMaskViewFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
varying vec2 texCoord0;
void main() {
  float inverse = 1.0 - texture2D(Texture0_texture, texCoord0).a;
  gl_FragColor = vec4(inverse, inverse, inverse, 1.0);
}
)";

}  // namespace

ProgramDescriptor GpuFrameWork::MaskViewFragment() {
  return PlainProgram(kMaskViewFragment);
}

GpuFrameWork::~GpuFrameWork() {
  // The helper may still point at key_ or mask_, which die with this object, so the binding goes
  // first.
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(key_);
  helper_->ReleaseProgram(mask_);
  for (GPUFrame& texture : textures_) {
    // A Prepare that stopped half-way can leave textures that were never made.
    if (texture.texture != nullptr) helper_->ReleaseTexture(&texture);
  }
}

bool GpuFrameWork::Prepare(const GPUFrame* source, const ProgramDescriptor& key_fragment) {
  const uint32_t format = UnswappedFormat(source->format);
  const ProgramDescriptor vertex = pass_programs::CommonVertex();
  if (!helper_->CreateProgram(key_, vertex, key_fragment) ||
      !helper_->CreateProgram(mask_, vertex, MaskViewFragment())) {
    return false;
  }
  for (GPUFrame& texture : textures_) {
    if (!helper_->CreateTexture(&texture, source->width, source->height, format)) return false;
  }
  helper_->SetupView(10.0f, 10.0f);
  return true;
}

void GpuFrameWork::BeginKeyPass(const GPUFrame* source) {
  current_ = 0;
  helper_->BindRenderTarget(current(), false);
  // With blending on, the key's result could mix with what the texture held before instead of
  // replacing it.
  if (IGLContext* blend = helper_->blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  key_.BeginPass(static_cast<int32_t>(helper_->target_width()),
                 static_cast<int32_t>(helper_->target_height()));
  helper_->set_bound_binder(&key_);
  key_.SetInt("SwapChannelsSrc", IsSwappedFormat(source->format) ? 1 : 0);
}

void GpuFrameWork::DrawKeyPass(const GPUFrame* source) {
  if (source->texture != nullptr) source->texture->SetFilter(GL_NEAREST);
  helper_->DrawQuad(source);
  helper_->set_bound_binder(nullptr);
}

GPUFrame* GpuFrameWork::Temporary(GPUFrame* destination) {
  return GPUPassHelper::IsSameSizeAndKind(destination, current()) ? destination : nullptr;
}

void GpuFrameWork::SoftenAlpha(int32_t horizontal, int32_t vertical, GPUFrame* destination) {
  GPUPassHelper passes(helper_);
  // Only the blurred alpha returns to the current texture, so no Swap follows; a failed blur skips
  // the copy.
  if (passes.BoxBlur(current(), other(), horizontal, vertical, Temporary(destination)))
    passes.CopyAlphaToChannel(other(), current(), 0, 3);
}

void GpuFrameWork::ShowMask() {
  helper_->BindRenderTarget(other(), false);
  if (IGLContext* blend = helper_->blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
  mask_.BeginPass(static_cast<int32_t>(helper_->target_width()),
                  static_cast<int32_t>(helper_->target_height()));
  helper_->set_bound_binder(&mask_);
  helper_->DrawQuad(current());
  helper_->set_bound_binder(nullptr);
  Swap();
}

void GpuFrameWork::Output(const GPUFrame* source, GPUFrame* destination) {
  effect_shell::OutputResult(helper_, current(), source, destination);
}

void GpuFrameWork::Finish(const GPUFrame* source, GPUFrame* destination, int32_t blur,
                          bool progressive, bool show_mask) {
  // A blur of 5 on a field frame is 5 wide and 2 high. Softening precedes the mask view, which
  // sets alpha to 1 and would leave nothing to soften.
  if (blur > 0) SoftenAlpha(blur, progressive ? blur : blur >> 1, destination);
  if (show_mask) ShowMask();
  Output(source, destination);
}

}  // namespace builtin
