#pragma once
// Saves the host's GL blend state when an effect attaches to the context and puts it
// back when the effect is done; blending is always left disabled. Also the blend helpers
// that passes use, all through the saved context.

#include <cstdint>

#include "gpu/host_gpu_interfaces.h"

class GLGuard {
 public:
  // Records the blend state of the context; null leaves nothing saved. Always true.
  bool Save(IGLContext* context);
  // Puts the recorded state back, disables blending and forgets the context. Always true.
  bool Restore();

  // Enables GL_BLEND with GL_FUNC_ADD for colour and alpha.
  bool EnableAddBlending();
  // The same source and destination factor for colour and alpha, from the codes below.
  bool SetBlendFunc(int32_t source_code, int32_t destination_code);

  // Blend-factor code to GL factor: 1 ONE, 2 SRC_COLOR, 3 ONE_MINUS_SRC_COLOR, 4 DST_COLOR,
  // 5 ONE_MINUS_DST_COLOR, 6 SRC_ALPHA, 7 ONE_MINUS_SRC_ALPHA, 8 DST_ALPHA,
  // 9 ONE_MINUS_DST_ALPHA, 10 CONSTANT_COLOR, 11 ONE_MINUS_CONSTANT_COLOR,
  // 12 CONSTANT_ALPHA, 13 ONE_MINUS_CONSTANT_ALPHA; anything else ZERO.
  static uint32_t BlendFactorToGL(int32_t code);

  // The context whose state is saved; null when nothing is.
  IGLContext* saved_context() const { return context_; }

 private:
  IGLContext* context_ = nullptr;
  float blend_colour_[4] = {};
  int32_t colour_equation_ = 0;
  int32_t alpha_equation_ = 0;
  int32_t source_colour_ = 0;
  int32_t source_alpha_ = 0;
  int32_t destination_colour_ = 0;
  int32_t destination_alpha_ = 0;
};
