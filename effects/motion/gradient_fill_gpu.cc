// The GPU path of "Gradient Fill Pro" is not built yet: the start-up test reports that
// the effect's GPU programs are not ready, so hosts render it on the CPU.

#include "effects/motion/gradient_fill.h"
#include "effects/shell/effect_tables.h"

bool CGradientFillMonster::OnInitializeGPU(IVideoHost*, GPUCaps* caps, uint32_t) {
  if (caps != nullptr)
    *caps = GPUCaps{0, 0, static_cast<uint8_t>(effect_shell::IsCPUForcedByUser() ? 1 : 0)};
  return true;
}

bool CGradientFillMonster::OnProcessFrameGPU(IVideoHost*, const GPUFrame*, const GPUFrame*,
                                             GPUFrame*, const FrameInfo*) {
  return false;
}
