#include "gpu/gpu_pass_helper.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "gpu/pass_programs.h"
#include "gpu/pass_textures.h"

uint8_t GPUPassHelper::SwapBetween(const GPUFrame* a, const GPUFrame* b) {
  return IsSwappedFormat(a->format) != IsSwappedFormat(b->format) ? 1 : 0;
}

bool GPUPassHelper::IsUsable(const GPUFrame* frame) {
  return frame != nullptr && frame->width > 0 && frame->height > 0 && frame->texture != nullptr &&
         frame->texture->IsValid();
}

bool GPUPassHelper::IsSameSizeAndKind(const GPUFrame* a, const GPUFrame* b) {
  return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height &&
         a->texture != nullptr && b->texture != nullptr &&
         a->texture->GetKind() == b->texture->GetKind();
}

bool GPUPassHelper::Create(ShaderParamHelper& binder, const ProgramDescriptor& fragment) {
  return helper_ != nullptr &&
         helper_->CreateProgram(binder, pass_programs::CommonVertex(), fragment);
}

bool GPUPassHelper::CanCreate(const ProgramDescriptor& fragment) {
  ShaderParamHelper binder;
  const bool made = Create(binder, fragment);
  if (made) helper_->ReleaseProgram(binder);
  return made;
}

bool GPUPassHelper::BeginPassOn(ShaderParamHelper& binder, GPUFrame* target) {
  if (!helper_->SetRenderTarget(target)) return false;
  if (!binder.BeginPass(static_cast<int32_t>(helper_->target_width()),
                        static_cast<int32_t>(helper_->target_height()))) {
    return false;
  }
  helper_->set_bound_binder(&binder);
  return true;
}

bool GPUPassHelper::CheckCopyPrograms() {
  return CanCreate(pass_programs::CopyFragment()) &&
         CanCreate(pass_programs::ChannelInsertFragment());
}

bool GPUPassHelper::CheckBlurPrograms() {
  return CanCreate(pass_programs::BoxBlurHorizontalFragment()) &&
         CanCreate(pass_programs::BoxBlurVerticalFragment());
}

bool GPUPassHelper::CheckMorphologyProgram() {
  return CanCreate(pass_programs::MorphologyFragment());
}

bool GPUPassHelper::Copy(const GPUFrame* source, GPUFrame* destination) {
  if (helper_ == nullptr || !IsUsable(source) || !IsUsable(destination)) return false;
  if (!helper_->SetRenderTarget(destination)) return false;
  return DrawCopy(source, SwapBetween(source, destination));
}

bool GPUPassHelper::FlippedCopy(const GPUFrame* source, GPUFrame* destination) {
  if (helper_ == nullptr || !IsUsable(source) || !IsUsable(destination)) return false;
  if (!helper_->SetRenderTarget(destination)) return false;
  return DrawCopyFiltered(source, SwapBetween(source, destination), GL_NEAREST, true);
}

bool GPUPassHelper::ScaledCopy(const GPUFrame* source, GPUFrame* destination) {
  if (helper_ == nullptr || !IsUsable(source) || !IsUsable(destination)) return false;
  if (!helper_->SetRenderTarget(destination)) return false;
  const bool drawn = DrawCopyFiltered(source, SwapBetween(source, destination), GL_LINEAR);
  return source->texture->SetFilter(GL_NEAREST) && drawn;
}

bool GPUPassHelper::DrawCopy(const GPUFrame* source, uint8_t swap) {
  return DrawCopyFiltered(source, swap, GL_NEAREST);
}

bool GPUPassHelper::DrawCopyFiltered(const GPUFrame* source, uint8_t swap, uint32_t filter,
                                     bool flip) {
  if (helper_ == nullptr || !IsUsable(source)) return false;
  ShaderParamHelper binder;
  if (!Create(binder, pass_programs::CopyFragment())) return false;
  IGLContext* blend = helper_->blend_context();
  bool ok = source->texture->SetFilter(filter) && blend != nullptr && blend->Disable(GL_BLEND);
  if (ok) {
    binder.BeginPass(static_cast<int32_t>(helper_->target_width()),
                     static_cast<int32_t>(helper_->target_height()));
    helper_->set_bound_binder(&binder);
    ok = binder.SetInt("SwapChannels", swap) && helper_->DrawQuad(source, flip);
  }
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(binder);
  return ok;
}

bool GPUPassHelper::CopyAlphaToChannel(const GPUFrame* source, GPUFrame* destination, int32_t,
                                       int32_t channel) {
  if (helper_ == nullptr || !IsUsable(source) || !IsUsable(destination) || channel < 0 ||
      channel > 3) {
    return false;
  }
  if (!helper_->SetRenderTarget(destination)) return false;
  ShaderParamHelper binder;
  if (!Create(binder, pass_programs::ChannelInsertFragment())) return false;
  IGLContext* context = helper_->context();
  bool ok = source->texture->SetFilter(GL_NEAREST) && helper_->EnableAddBlending();
  if (ok) {
    // Every channel but the chosen one keeps the destination's value; the chosen one
    // takes what the program writes there.
    float keep[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    keep[channel] = 0.0f;
    context->BlendColor(keep[0], keep[1], keep[2], keep[3]);
    ok = context->BlendFuncSeparate(GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_COLOR,
                                    GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_COLOR);
  }
  if (ok) {
    binder.BeginPass(static_cast<int32_t>(helper_->target_width()),
                     static_cast<int32_t>(helper_->target_height()));
    helper_->set_bound_binder(&binder);
    ok = binder.SetInt("SwapChannels", SwapBetween(source, destination)) &&
         binder.SetInt("srcChannel", 3) && binder.SetInt("dstChannel", channel) &&
         helper_->DrawQuad(source);
  }
  if (IGLContext* blend = helper_->blend_context(); blend == nullptr || !blend->Disable(GL_BLEND)) {
    ok = false;
  }
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(binder);
  return ok;
}

bool GPUPassHelper::BoxBlur(const GPUFrame* source, GPUFrame* destination, int32_t horizontal_size,
                            int32_t vertical_size, GPUFrame* temporary) {
  if (helper_ == nullptr || !IsUsable(source) || !IsUsable(destination) ||
      (temporary != nullptr && !IsUsable(temporary)) || !IsSameSizeAndKind(source, destination) ||
      (temporary != nullptr && !IsSameSizeAndKind(source, temporary)) || horizontal_size < 0 ||
      vertical_size < 0) {
    return false;
  }
  ShaderParamHelper horizontal, vertical;
  if (!Create(horizontal, pass_programs::BoxBlurHorizontalFragment()) ||
      !Create(vertical, pass_programs::BoxBlurVerticalFragment())) {
    return false;
  }
  PassTextures made(helper_);
  if (temporary == nullptr) {
    temporary = made.Make(source->width, source->height, source->format);
    if (temporary == nullptr) return false;
  }
  IGLContext* blend = helper_->blend_context();
  bool ok = source->texture->SetFilter(GL_NEAREST) && temporary->texture->SetFilter(GL_NEAREST) &&
            blend != nullptr && blend->Disable(GL_BLEND);
  struct Pass {
    ShaderParamHelper& binder;
    const GPUFrame* input;
    GPUFrame* target;
    int32_t size;
  };
  const Pass passes[2] = {{vertical, source, temporary, vertical_size},
                          {horizontal, temporary, destination, horizontal_size}};
  for (const Pass& pass : passes) {
    if (!ok) break;
    ok = BeginPassOn(pass.binder, pass.target);
    if (!ok) break;
    pass.binder.SetInt("blurSize", pass.size / 2);
    pass.binder.SetInt("isOdd", pass.size % 2);
    helper_->DrawQuad(pass.input);
  }
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(horizontal);
  helper_->ReleaseProgram(vertical);
  return ok;
}

bool GPUPassHelper::GrowShrinkAlpha(const GPUFrame* source, GPUFrame* destination, int32_t radius,
                                    bool field_based, int32_t, bool grow, GPUFrame* temporary) {
  if (helper_ == nullptr || !IsUsable(source) || !IsUsable(destination) ||
      (temporary != nullptr && !IsUsable(temporary)) || !IsSameSizeAndKind(source, destination) ||
      (temporary != nullptr && !IsSameSizeAndKind(source, temporary)) || radius < 0) {
    return false;
  }
  ShaderParamHelper binder;
  if (!Create(binder, pass_programs::MorphologyFragment())) return false;
  PassTextures made(helper_);
  const uint32_t work_format = UnswappedFormat(source->format);
  GPUFrame* t1 = temporary;
  if (t1 == nullptr) t1 = made.Make(source->width, source->height, work_format);
  GPUFrame* t2 = t1 != nullptr ? made.Make(source->width, source->height, work_format) : nullptr;
  bool ok = t1 != nullptr && t2 != nullptr;

  GPUFrame work[2] = {};
  const GPUFrame* current = source;
  int other = 0;  // the work region the next morphology step draws into
  if (ok) {
    work[0] = *t1;
    work[0].format = UnswappedFormat(work[0].format);
    work[1] = *t2;
    work[1].format = UnswappedFormat(work[1].format);
    if (source->format != work[0].format) {
      ok = ScaledCopy(source, &work[0]);
      current = &work[0];
      other = 1;
    }
  }

  const int32_t r = (radius | 2) >> 1;
  int32_t step = std::min({r / 4 + 1, 8, r});
  int32_t x = 0, y = 0;
  const int f = field_based ? 1 : 0;
  for (int iteration = 0; ok && radius > 0 && iteration < 100; ++iteration) {
    const int32_t y_step = step >> f;
    x += step;
    y += y_step;
    const int32_t divisor = std::max(step, 1);
    const int32_t n_step_x = std::clamp((r - x) / divisor, 1, 3);
    const int32_t n_step_y = std::max(std::clamp((r - y) / divisor, 1, 3) >> f, 1);

    // The reduced, blurred copy: the destination's region scaled down by the step.
    GPUFrame reduced = *destination;
    reduced.width = source->width / divisor;
    reduced.height = source->height / std::max(y_step, 1);
    GPUFrame blur_temporary = work[other];
    blur_temporary.width = reduced.width;
    blur_temporary.height = reduced.height;
    ok = ScaledCopy(current, &reduced) && BoxBlur(&reduced, &reduced, 5, 5, &blur_temporary) &&
         BeginPassOn(binder, &work[other]) && binder.SetInt("radiusX", step) &&
         binder.SetInt("radiusY", y_step) && binder.SetInt("nStepX", n_step_x) &&
         binder.SetInt("nStepY", n_step_y) && binder.SetInt("maxFilter", grow ? 1 : 0) &&
         binder.SetInt("alphaOnly", 1) && helper_->DrawQuad2(current, &reduced);
    current = &work[other];
    other = 1 - other;

    step = std::min(r - x < 15 ? 5 : step, r - x);
    if (step < 1) break;
  }
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(binder);
  return ok && Copy(current, destination);
}
