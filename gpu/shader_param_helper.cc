/*
 * Binds a GPU program to a pass and computes the numbers its shared uniforms need. Attach takes
 * the program with a host reference and records the uniform names. BeginPass then makes it
 * current, clears the per-pass marks and stores the target size that SetTextureStage computes
 * with, so it must come first in each pass. For a regular binder, MarkUniformSet gates the uniform
 * writes and turns away names the program lacks.
 */
#include "gpu/shader_param_helper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/error_box.h"

namespace {

// The values of one stage uniform for both axes.
struct AxisPair {
  const char* suffix;
  float x, y;
};

// The 18 mapping values of one axis: w the region's side, o its origin in the texture, lo
// and hi the rectangle's sides in 0..1 of the region, t the texture's side and r the
// target's side.
struct StageAxis {
  float values[18];
};

// Here s is the distance in texels between the centres of the rectangle's first and last texel,
// and c is the first centre's position in the texture. With w 100, o 10, lo 0, hi 1 and t 200, s
// is 99 and c is 10.5, so vScale 0.495 and vShift 0.0525 carry 0..1 to texel positions
// 10.5..109.5, centre to centre.
StageAxis ComputeStageAxis(float w, float o, float lo, float hi, float t, float r) {
  const float s = w * (hi - lo) - 1.0f;
  const float c = o + lo * w + 0.5f;
  const bool texture_wide = t > 1.5f;
  const bool target_wide = r > 1.5f;
  // With p and q, texel offsets 0..s become 0..1. A texture one texel wide has no span to divide
  // by, so the result is fixed at the middle, 0.5.
  const float p = texture_wide ? 1.0f / s : 0.0f;
  const float q = texture_wide ? 0.0f : 0.5f;
  return {{
      s / t,                                                             // vScale
      c / t,                                                             // vShift
      (s / t) * p,                                                       // vScaleTEXi
      (s / t) * q + c / t,                                               // vShiftTEXi
      target_wide ? r * s / ((r - 1.0f) * (s + 1.0f)) : 0.0f,            // vRT2TEX_Scale
      target_wide ? (1.0f - s / (r - 1.0f)) * 0.5f / (s + 1.0f) : 0.5f,  // vRT2TEX_Shift
      target_wide ? r * s / (r - 1.0f) : 0.0f,                           // vRT2TEXi_Scale
      target_wide ? -0.5f * s / (r - 1.0f) : 0.0f,                       // vRT2TEXi_Shift
      texture_wide ? (s + 1.0f) / s : 0.0f,                              // vTEX2NORM_Scale
      texture_wide ? -0.5f / s : 0.5f,                                   // vTEX2NORM_Shift
      s + 1.0f,                                                          // vTEX2TEXi_Scale
      -0.5f,                                                             // vTEX2TEXi_Shift
      p,                                                                 // vTEXi2NORM_Scale
      q,                                                                 // vTEXi2NORM_Shift
      s,                                                                 // vNORM2TEXi_Scale
      1.0f / s,                                                          // texelSize
      c / t,                                                             // roiLeftTop
      s / t,                                                             // roiWH
  }};
}

// Same order as the values ComputeStageAxis returns: SetTextureStage pairs the two by index, so
// moving an entry in one list alone feeds the wrong uniform.
constexpr const char* kStageSuffixes[18] = {
    "vScale",           "vShift",           "vScaleTEXi",
    "vShiftTEXi",       "vRT2TEX_Scale",    "vRT2TEX_Shift",
    "vRT2TEXi_Scale",   "vRT2TEXi_Shift",   "vTEX2NORM_Scale",
    "vTEX2NORM_Shift",  "vTEX2TEXi_Scale",  "vTEX2TEXi_Shift",
    "vTEXi2NORM_Scale", "vTEXi2NORM_Shift", "vNORM2TEXi_Scale",
    "texelSize",        "roiLeftTop",       "roiWH",
};

// Render-target mapping of one side R: scale and shift of "vRT2NORM".
float TargetScale(int32_t r) {
  // With TargetShift this puts the outer pixel centres on 0 and 1: for r 4 the scale is 4/3 and
  // the shift -1/6, taking 0.125 to 0 and 0.875 to 1. A single pixel has no span and gets the
  // constant 0.5.
  return r > 1 ? static_cast<float>(r) / (r - 1.0f) : 0.0f;
}
float TargetShift(int32_t r) {
  return r > 1 ? -0.5f / (r - 1.0f) : 0.5f;
}

}  // namespace

// The program goes before the host reference, because deleting it is a call on that host. Both
// pointers end up null, so a repeated call does nothing.
void ShaderParamHelper::ReleaseHeld() {
  if (host_ != nullptr && program_ != nullptr) host_->DeleteProgram(program_);
  program_ = nullptr;
  if (host_ != nullptr) host_->Release();
  host_ = nullptr;
}

void ShaderParamHelper::Reset() {
  ReleaseHeld();
  context_ = nullptr;
  set_.clear();
  names_.clear();
}

void ShaderParamHelper::ReleaseProgram() {
  ReleaseHeld();
  context_ = nullptr;
}

// The old program is dropped before the new one is checked, so an invalid argument leaves the
// binder with no program.
void ShaderParamHelper::Attach(IVideoGPUHost* host, IGLContext* context, IGPUProgram* program) {
  ReleaseHeld();
  if (program == nullptr || !program->IsValid()) return;
  context_ = context;
  host_ = host;
  program_ = program;
  if (host_ != nullptr) host_->AddRef();
  if (!regular_) return;
  const uint32_t count = program->GetUniforms(nullptr);
  std::vector<GPUUniformInfo> records(count);
  if (count > 0) program->GetUniforms(records.data());
  for (const GPUUniformInfo& record : records) {
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    names_.emplace_back(record.name, strnlen(record.name, sizeof record.name));
    set_.push_back(0);
  }
}

bool ShaderParamHelper::BeginPass(int32_t width, int32_t height) {
  if (host_ == nullptr || program_ == nullptr) return false;
  program_->Use();
  if (regular_) {
    std::fill(set_.begin(), set_.end(), 0);
    std::fill(std::begin(stage_done_), std::end(stage_done_), false);
  }
  target_width_ = std::max(width, 1);
  target_height_ = std::max(height, 1);
  if (regular_) {
    const int32_t w = target_width_, h = target_height_;
    const float size[2] = {static_cast<float>(w), static_cast<float>(h)};
    if (MarkUniformSet("vRTSize")) program_->SetFloat2("vRTSize", size[0], size[1]);
    if (MarkUniformSet("vRT2NORM_Scale")) {
      program_->SetFloat2("vRT2NORM_Scale", TargetScale(w), TargetScale(h));
    }
    if (MarkUniformSet("vRT2NORM_Shift")) {
      program_->SetFloat2("vRT2NORM_Shift", TargetShift(w), TargetShift(h));
    }
  }
  return true;
}

// The lists names_ and set_ run in parallel: the index found in one marks the other.
bool ShaderParamHelper::MarkUniformSet(const char* name) {
  if (!regular_) return true;
  if (name == nullptr) return false;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) {
      set_[i] = 1;
      return true;
    }
  }
  return false;
}

bool ShaderParamHelper::SetFloat(const char* name, float value) {
  return program_ != nullptr && MarkUniformSet(name) && program_->SetFloat(name, value);
}

bool ShaderParamHelper::SetInt(const char* name, int32_t value) {
  return program_ != nullptr && MarkUniformSet(name) && program_->SetInt(name, value);
}

void ShaderParamHelper::SetTextureStage(uint32_t stage, const GPUFrame* frame,
                                        const float rect[4]) {
  if (!regular_) {
    ShowError("You can't provide texture stage info when use not regular shader");
    return;
  }
  // The first setting of a stage wins until the next BeginPass, so a rectangle the owner has set
  // is not overwritten by a later automatic setup.
  if (program_ == nullptr || frame == nullptr || stage >= kStageCount || stage_done_[stage]) {
    return;
  }
  stage_done_[stage] = true;

  const StageAxis x = ComputeStageAxis(
      static_cast<float>(frame->width), static_cast<float>(frame->x), rect[0], rect[2],
      static_cast<float>(frame->texture_width), static_cast<float>(target_width_));
  const StageAxis y = ComputeStageAxis(
      static_cast<float>(frame->height), static_cast<float>(frame->y), rect[1], rect[3],
      static_cast<float>(frame->texture_height), static_cast<float>(target_height_));

  const bool saved_automatic = verify_automatic_;
  const bool saved_manual = verify_manual_stages_;
  verify_automatic_ = true;
  // Stages stay below 8, so the longest name, such as "Texture7.vTEXi2NORM_Scale", takes 25
  // characters and a terminator.
  char name[40];
  std::snprintf(name, sizeof name, "Texture%u_texture", stage);
  if (MarkUniformSet(name)) program_->SetTexture(name, frame->texture);
  for (int i = 0; i < 18; ++i) {
    std::snprintf(name, sizeof name, "Texture%u.%s", stage, kStageSuffixes[i]);
    if (MarkUniformSet(name)) program_->SetFloat2(name, x.values[i], y.values[i]);
  }
  verify_automatic_ = saved_automatic;
  verify_manual_stages_ = saved_manual;
}

void ShaderParamHelper::SetupStagesAutomatically(const GPUFrame* const frames[3]) {
  if (!regular_ || verify_manual_stages_) return;
  const bool automatic = verify_automatic_;
  const bool stage_setup = verify_stage_setup_;
  const bool manual = verify_manual_stages_;
  verify_stage_setup_ = true;
  verify_manual_stages_ = false;
  static constexpr float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (uint32_t stage = 0; stage < 3; ++stage) {
    if (frames[stage] != nullptr) SetTextureStage(stage, frames[stage], kWhole);
  }
  // RestoreVerifyFlags stores the opposite of each argument, so the saved values are passed
  // negated: a saved true goes in as false and is stored as true again.
  RestoreVerifyFlags(!automatic, !stage_setup, !manual);
}

void ShaderParamHelper::RestoreVerifyFlags(bool automatic, bool stage_setup, bool manual_stages) {
  if (!regular_) ShowError("Verification possible only with regular shaders");
  verify_automatic_ = !automatic;
  verify_stage_setup_ = !stage_setup;
  verify_manual_stages_ = !manual_stages;
}
