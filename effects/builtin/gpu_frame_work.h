#pragma once
// The GPU frame the keyers share: two working textures of the source's size, the key
// program and the mask-view program, the key pass drawn from the source into the first
// texture, the alpha soften and the mask view between the two, and the output copy into
// the host's destination. Everything made here is released when the object goes.

#include <cstdint>

#include "gpu/gpu_helper.h"
#include "gpu/shader_param_helper.h"

namespace builtin {

class GpuFrameWork {
 public:
  explicit GpuFrameWork(GPUHelper* helper) : helper_(helper) {}
  ~GpuFrameWork();
  // The mask-view program: colour 1 - alpha in all three channels, alpha 1.
  static ProgramDescriptor MaskViewFragment();
  GpuFrameWork(const GpuFrameWork&) = delete;
  GpuFrameWork& operator=(const GpuFrameWork&) = delete;

  // Creates both programs and both textures (in the source's format with the channels in
  // working order) and sets up the view; false when any of them cannot be made.
  bool Prepare(const GPUFrame* source, const ProgramDescriptor& key_fragment);

  // Binds the first texture and begins the key program's pass on it, telling the program
  // whether the source's channels are swapped; the caller then sets the program's other
  // uniforms and draws the source.
  void BeginKeyPass(const GPUFrame* source);
  ShaderParamHelper& key_program() { return key_; }
  void DrawKeyPass(const GPUFrame* source);

  GPUFrame* current() { return &textures_[current_]; }
  GPUFrame* other() { return &textures_[1 - current_]; }
  void Swap() { current_ = 1 - current_; }

  // The current texture's alpha box-blurred (through the other texture); its colour stays.
  void SoftenAlpha(int32_t horizontal, int32_t vertical, GPUFrame* destination);
  // The mask view of the current texture into the other, which becomes current.
  void ShowMask();
  // The current texture into the destination, in the source frame's orientation.
  void Output(const GPUFrame* source, GPUFrame* destination);
  // The end of every key: the alpha softened by blur (half as tall for fields) when blur is
  // positive, the mask view when asked for, and the output.
  void Finish(const GPUFrame* source, GPUFrame* destination, int32_t blur, bool progressive,
              bool show_mask);

 private:
  // The destination frame as the temporary texture of a pass, when it can stand in for
  // the working textures.
  GPUFrame* Temporary(GPUFrame* destination);

  GPUHelper* helper_;
  ShaderParamHelper key_;
  ShaderParamHelper mask_;
  GPUFrame textures_[2] = {};
  int current_ = 0;
};

}  // namespace builtin
