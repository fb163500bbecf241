#pragma once
// Binds one host shader program for one pass: keeps it alive, lists its uniforms, sets the
// render-target and texture-stage uniforms every library program shares, and sets a
// uniform only when the program really has it, so that a pass can fail when one it needs
// is missing.
//
// A regular binder tracks the program's uniforms and sets the standard ones; a binder that
// is not regular only holds the program, and its owner sets uniforms on the program.

#include <cstdint>
#include <string>
#include <vector>

#include "gpu/host_gpu_interfaces.h"

class ShaderParamHelper {
 public:
  static constexpr int kStageCount = 8;

  explicit ShaderParamHelper(bool regular = true) : regular_(regular) {}
  ~ShaderParamHelper() { Reset(); }
  ShaderParamHelper(const ShaderParamHelper&) = delete;
  ShaderParamHelper& operator=(const ShaderParamHelper&) = delete;

  // Deletes a held program through the host, releases the host and empties the lists.
  void Reset();
  // Takes the program when it is valid (one host reference while it is held) and, for a
  // regular binder, lists its uniforms. An invalid program stays the caller's.
  void Attach(IVideoGPUHost* host, IGLContext* context, IGPUProgram* program);
  // Gives the program back to the host and drops the host reference; the lists stay.
  void ReleaseProgram();

  // Makes the program current for a target of width x height (each at least 1) and sets
  // the render-target uniforms. False without a program.
  bool BeginPass(int32_t width, int32_t height);

  // Sets a uniform only when the program has it.
  bool SetFloat(const char* name, float value);
  bool SetInt(const char* name, int32_t value);

  // The stage's sampler and its 18 mapping uniforms, from a frame and a rectangle
  // (left, top, right, bottom) in 0..1 of its region; once per stage and pass.
  void SetTextureStage(uint32_t stage, const GPUFrame* frame, const float rect[4]);
  // Stages 0 to 2 from the frames given (null skipped), whole regions, unless the owner
  // sets the stages by hand.
  void SetupStagesAutomatically(const GPUFrame* const frames[3]);

  // Marks a uniform as set; false when the program lacks it. Always true for a binder
  // that is not regular.
  bool MarkUniformSet(const char* name);
  void RestoreVerifyFlags(bool automatic, bool stage_setup, bool manual_stages);

  IGPUProgram* program() const { return program_; }
  IVideoGPUHost* host() const { return host_; }
  bool regular() const { return regular_; }
  int32_t target_width() const { return target_width_; }
  int32_t target_height() const { return target_height_; }
  const std::vector<std::string>& uniform_names() const { return names_; }
  void set_manual_stages(bool manual) { verify_manual_stages_ = manual; }

 private:
  void ReleaseHeld();

  IGLContext* context_ = nullptr;
  IVideoGPUHost* host_ = nullptr;
  IGPUProgram* program_ = nullptr;
  bool regular_;
  bool verify_automatic_ = false;
  bool verify_stage_setup_ = false;
  bool verify_manual_stages_ = false;
  int32_t target_width_ = 1;
  int32_t target_height_ = 1;
  std::vector<std::string> names_;
  std::vector<uint8_t> set_;
  bool stage_done_[kStageCount] = {};
};
