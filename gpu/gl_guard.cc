/*
 * Brackets an effect's GPU work with a snapshot of the host's blend colour, equations and factors,
 * taken and replayed through one context pointer. That pointer doubles as the "saved" flag: Save
 * sets it, Restore clears it, and the two blend setters return false while it is null.
 */
#include "gpu/gl_guard.h"

#include <GL/gl.h>
#include <GL/glext.h>

bool GLGuard::Save(IGLContext* context) {
  context_ = context;
  if (context == nullptr) return true;
  context->GetFloatv(GL_BLEND_COLOR, blend_colour_, 4);
  context->GetIntegerv(GL_BLEND_EQUATION_RGB, &colour_equation_, 1);
  context->GetIntegerv(GL_BLEND_EQUATION_ALPHA, &alpha_equation_, 1);
  context->GetIntegerv(GL_BLEND_SRC_RGB, &source_colour_, 1);
  context->GetIntegerv(GL_BLEND_SRC_ALPHA, &source_alpha_, 1);
  context->GetIntegerv(GL_BLEND_DST_RGB, &destination_colour_, 1);
  context->GetIntegerv(GL_BLEND_DST_ALPHA, &destination_alpha_, 1);
  return true;
}

// A repeated call, or one without a Save, touches no GL state because the pointer is already null.
bool GLGuard::Restore() {
  if (context_ != nullptr) {
    context_->BlendColor(blend_colour_[0], blend_colour_[1], blend_colour_[2], blend_colour_[3]);
    context_->BlendEquationSeparate(colour_equation_, alpha_equation_);
    // The order here is both colour factors, then both alpha factors, unlike the queries in Save.
    context_->BlendFuncSeparate(source_colour_, destination_colour_, source_alpha_,
                                destination_alpha_);
    context_->Disable(GL_BLEND);
  }
  context_ = nullptr;
  return true;
}

bool GLGuard::EnableAddBlending() {
  if (context_ == nullptr || !context_->Enable(GL_BLEND)) return false;
  return context_->BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
}

bool GLGuard::SetBlendFunc(int32_t source_code, int32_t destination_code) {
  if (context_ == nullptr) return false;
  const uint32_t source = BlendFactorToGL(source_code);
  const uint32_t destination = BlendFactorToGL(destination_code);
  return context_->BlendFuncSeparate(source, destination, source, destination);
}

uint32_t GLGuard::BlendFactorToGL(int32_t code) {
  static constexpr uint32_t kFactors[] = {
      GL_ZERO,           GL_ONE,
      GL_SRC_COLOR,      GL_ONE_MINUS_SRC_COLOR,
      GL_DST_COLOR,      GL_ONE_MINUS_DST_COLOR,
      GL_SRC_ALPHA,      GL_ONE_MINUS_SRC_ALPHA,
      GL_DST_ALPHA,      GL_ONE_MINUS_DST_ALPHA,
      GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR,
      GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA,
  };
  // Codes index the table directly: 6 gives GL_SRC_ALPHA, while -1 and 14, one past the end, give
  // GL_ZERO.
  if (code < 0 || code >= static_cast<int32_t>(sizeof kFactors / sizeof kFactors[0])) {
    return GL_ZERO;
  }
  return kFactors[code];
}
