#pragma once
// The base of every effect class: the two GPU entries of IVideoGPUEffect, implemented once.
// Each entry obtains the host's GPU services, attaches the effect's GPUHelper to the host's
// GL context, runs the effect's own OnInitializeGPU or OnProcessFrameGPU, and puts the
// host's blend state back. Every GPU frame is reported to the GPU-usage monitor at its
// start and end.

#include <cstdint>

#include "framework/effect_contract.h"
#include "gpu/gpu_helper.h"

class GPUEffectHelper : public IVideoGPUEffect, public GPUHelper {
 public:
  // False without GPU services (the caps are left untouched); else the effect's result.
  bool InitializeGPU(IVideoHost* host, IGLContext* context, GPUCaps* caps,
                     uint32_t option) override;
  // False at once for a null host or info and for a source format other than 0, 1, 3, 4.
  bool ProcessFrameGPU(uint32_t unused, IVideoHost* host, IGLContext* context,
                       const GPUFrame* source, const GPUFrame* reserved, GPUFrame* destination,
                       const FrameInfo* info) override;

  // The effect's own GPU work; the GL context and the GPU services are already attached.
  virtual bool OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) = 0;
  virtual bool OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source,
                                 const GPUFrame* reserved, GPUFrame* destination,
                                 const FrameInfo* info) = 0;

 protected:
  GPUEffectHelper() = default;
  ~GPUEffectHelper() = default;
};

// The two process-wide texts of the monitor messages, filled once, on the first GPU frame.
struct GPUMonitorNames {
  const char* host_name;
  const char* library_name;
};
GPUMonitorNames GetGPUMonitorNames(IVideoHost* host);
