// The bilateral blur and the region outline of the pass library.
#include <GL/gl.h>

#include <cmath>

#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"

// Scales the window with the picture height, relative to 240 lines; "| 1" makes both sizes odd so
// that the window has a centre texel. Height 480 with kernel 5: f is 2, then about 1.87, so kx is
// 6 | 1 = 7 and ky is 4 | 1 = 5.
bool GPUPassHelper::BilateralWindow(int32_t height, int32_t kernel, int32_t* kx, int32_t* ky) {
  float f = static_cast<float>(height) / 240.0f;
  // Both curves give 1 at 240 lines, so the window size does not jump there. The small exponent
  // shrinks it slowly below that: 60 lines still give a factor of about 0.66.
  f = f < 1.0f ? std::pow(f, 0.3f) : std::pow(f, 0.9f);
  *kx = static_cast<int32_t>(static_cast<double>(f * 3.0f) * 1.1) | 1;
  *ky = static_cast<int32_t>(static_cast<double>(static_cast<float>(kernel >> 1) * f) * 1.1) | 1;
  // A size of 1 has no neighbours in that direction. Kernel 0 or 1 makes ky 1, and BilateralBlur
  // then copies instead.
  return *kx > 1 && *ky > 1;
}

bool GPUPassHelper::BilateralBlur(const GPUFrame* source, GPUFrame* destination,
                                  float value_smoothing, float position_smoothing, int32_t,
                                  int32_t kernel) {
  if (helper_ == nullptr || !IsUsable(source) || !IsUsable(destination) ||
      !IsSameSizeAndKind(source, destination) || kernel < 0) {
    return false;
  }
  if (static_cast<double>(value_smoothing) < 0.001 ||
      static_cast<double>(position_smoothing) < 0.001) {
    return Copy(source, destination);
  }
  // The added 0.05 keeps both sigmas above zero, as their squares are divisors below.
  const float value_sigma = value_smoothing * 40.0f + 0.05f;
  const float position_sigma = position_smoothing * 40.0f + 0.05f;
  const float sv = value_sigma * value_sigma, sp = position_sigma * position_sigma;
  int32_t kx = 0, ky = 0;
  if (!BilateralWindow(source->height, kernel, &kx, &ky)) return Copy(source, destination);

  ShaderParamHelper binder;
  if (!Create(binder, pass_programs::BilateralFragment())) return false;
  bool ok = source->texture->SetFilter(GL_LINEAR) && destination->texture->SetFilter(GL_LINEAR) &&
            BeginPassOn(binder, destination);
  if (ok) {
    IGPUProgram* program = binder.program();
    // Both factors are the -1 / (2 * sigma^2) of a Gaussian. Texture values run from 0 to 1 while
    // value_sigma counts 8-bit steps, hence 255 squared: at smoothing 0.5 sigma is 20.05, and a
    // difference of 20 steps weighs about 0.61. Position distances are already in texels.
    ok = binder.SetInt("SwapChannelsSrc", SwapBetween(source, destination)) &&
         binder.MarkUniformSet("iKernelSize") && program->SetInt2("iKernelSize", kx, ky) &&
         binder.SetFloat("inValSigma", -0.5f / sv * 255.0f * 255.0f) &&
         binder.SetFloat("inPosSigma", -0.5f / sp) && binder.SetInt("AlpaProcMode", 2) &&
         helper_->DrawQuad(source);
  }
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(binder);
  return ok;
}

// The outline lies inside the rectangle: left 10 and width 5 colour columns 10 and 14. The three
// colour values run from 0 to 255, and alpha is fixed at 255.
bool GPUPassHelper::DrawRegionRect(GPUFrame* target, int32_t left, int32_t top, int32_t width,
                                   int32_t height, const int32_t colour[3]) {
  if (helper_ == nullptr || !IsUsable(target) || colour == nullptr) return false;
  helper_->clear_multisampled();
  if (!helper_->SetRenderTarget(target)) return false;
  ShaderParamHelper binder;
  if (!Create(binder, pass_programs::RegionRectFragment())) return false;
  IGLContext* blend = helper_->blend_context();
  bool ok = blend != nullptr && blend->Disable(GL_BLEND) && BeginPassOn(binder, target);
  if (ok) {
    IGPUProgram* program = binder.program();
    // The quad covers the whole target and the fragment discards what is off the outline. The
    // texture size cuts off parts of the rectangle beyond the picture. With "SwapChannels" 0 the
    // colour is written in the order given.
    ok = binder.SetInt("SwapChannels", 0) && binder.MarkUniformSet("rect") &&
         program->SetFloat4("rect", static_cast<float>(left), static_cast<float>(top),
                            static_cast<float>(width), static_cast<float>(height)) &&
         binder.SetInt("imageWidth", target->texture_width) &&
         binder.SetInt("imageHeight", target->texture_height) &&
         binder.MarkUniformSet("rectColor") &&
         program->SetFloat4("rectColor", static_cast<float>(colour[0]),
                            static_cast<float>(colour[1]), static_cast<float>(colour[2]), 255.0f) &&
         helper_->DrawFullQuad();
  }
  helper_->set_bound_binder(nullptr);
  helper_->ReleaseProgram(binder);
  return ok;
}
