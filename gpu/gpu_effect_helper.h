#pragma once
// The base of every effect class: the two GPU entries of IVideoGPUEffect, implemented once.
// Each entry obtains the host's GPU services, attaches the effect's GPUHelper to the host's
// GL context, runs the effect's own OnInitializeGPU or OnProcessFrameGPU, and puts the
// host's blend state back. Every GPU frame is reported to the GPU-usage monitor at its
// start and end.

#include <cstdint>
#include <string>

#include "framework/effect_contract.h"
#include "gpu/gpu_helper.h"

class GPUEffectHelper : public IVideoGPUEffect, public GPUHelper {
 public:
  // False without GPU services (the caps are left untouched); else the effect's result.
  bool InitializeGPU(IVideoHost* host, IGLContext* context, GPUCaps* caps,
                     uint32_t option) override;
  // False at once, without asking the host for anything, for a null host, info, source or
  // destination, a source format other than 0, 1, 3, 4 and a destination format other
  // than those and 8, 9 (the codes a GPU frame is written in).
  bool ProcessFrameGPU(uint32_t unused, IVideoHost* host, IGLContext* context,
                       const GPUFrame* source, const GPUFrame* reserved, GPUFrame* destination,
                       const FrameInfo* info) override;

  // The effect's own GPU work; the GL context and the GPU services are already attached.
  virtual bool OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) = 0;
  virtual bool OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame* reserved,
                                 GPUFrame* destination, const FrameInfo* info) = 0;

 protected:
  GPUEffectHelper() = default;
  ~GPUEffectHelper() = default;

  // True for an effect whose OnProcessFrameGPU sees every source top-down: a bottom-up
  // source is first copied turned over into a top-down texture, and the effect's output
  // copy into the destination (which follows the two frames' orientations) turns the
  // result back. Effects whose result depends on where a row lies (a block grid, a blur
  // of an even size, a drawn outline) then give one picture in either row order.
  virtual bool RendersTopDown() const { return false; }

 private:
  bool RenderTopDown(IVideoHost* host, const GPUFrame* source, const GPUFrame* reserved,
                     GPUFrame* destination, const FrameInfo* info);
};

// The two process-wide texts of the monitor messages, filled once, from the host of the
// first GPU frame (later hosts are not asked); safe when first frames run concurrently.
struct GPUMonitorNames {
  const char* host_name;
  const char* library_name;
};
GPUMonitorNames GetGPUMonitorNames(IVideoHost* host);

// The host name of the monitor messages: the host's own, or "Unknown" when it gives none.
std::string GPUMonitorHostName(IVideoHost* host);
