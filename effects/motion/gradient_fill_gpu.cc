// The GPU path of "Gradient Fill Pro" is not built yet: the start-up test reports that
// the effect has no GPU programs, so hosts render it on the CPU.

#include "effects/motion/gradient_fill.h"

bool CGradientFillMonster::OnInitializeGPU(IVideoHost*, GPUCaps*, uint32_t) {
  return false;
}

bool CGradientFillMonster::OnProcessFrameGPU(IVideoHost*, const GPUFrame*, const GPUFrame*,
                                             GPUFrame*, const FrameInfo*) {
  return false;
}
