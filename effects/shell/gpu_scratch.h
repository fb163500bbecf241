#pragma once
// What one GPU frame of an effect makes through the host and must give back:
// programs, each on its own binder, and working textures, all released when the object
// goes, on every path out of the frame. Also the steps every such frame repeats: a pass
// begun on a target, and the output copy of the result into the host's destination.

#include <array>
#include <cstdint>

#include "gpu/gpu_helper.h"
#include "gpu/shader_param_helper.h"

namespace effect_shell {

// The last step of every GPU frame: result, in the source frame's orientation, copied into
// the host's destination with the host's state reset and no render target bound; false
// when the copy cannot be made.
bool OutputResult(GPUHelper* helper, GPUFrame* result, const GPUFrame* source,
                  GPUFrame* destination);

class GpuScratch {
 public:
  static constexpr int kPrograms = 6;
  static constexpr int kTextures = 5;

  explicit GpuScratch(GPUHelper* helper) : helper_(helper) {}
  ~GpuScratch();
  GpuScratch(const GpuScratch&) = delete;
  GpuScratch& operator=(const GpuScratch&) = delete;

  // Program i from the two texts; false when the host cannot make it.
  bool MakeProgram(int i, const ProgramDescriptor& vertex, const ProgramDescriptor& fragment);
  // Texture i of width x height in format; false when the host cannot make it.
  bool MakeTexture(int i, int32_t width, int32_t height, uint32_t format);

  ShaderParamHelper& program(int i) { return programs_[i]; }
  GPUFrame* texture(int i) { return &textures_[i]; }

  // Binds target without multisampling, with blending off, and begins program i's pass
  // on it; the caller sets the uniforms and draws.
  ShaderParamHelper& BeginPass(int i, GPUFrame* target);
  // Ends the pass begun last (after its draw).
  void EndPass() { helper_->set_bound_binder(nullptr); }

  // result into the destination, in the source frame's orientation.
  void Output(GPUFrame* result, const GPUFrame* source, GPUFrame* destination) {
    OutputResult(helper_, result, source, destination);
  }

 private:
  GPUHelper* helper_;
  std::array<ShaderParamHelper, kPrograms> programs_;
  std::array<GPUFrame, kTextures> textures_ = {};
};

}  // namespace effect_shell
