// The GPU path of "Gradient Fill Pro".

#include "effects/motion/gradient_fill.h"

bool CGradientFillMonster::OnInitializeGPU(IVideoHost*, GPUCaps*, uint32_t) {
  return false;
}

bool CGradientFillMonster::OnProcessFrameGPU(IVideoHost*, const GPUFrame*, const GPUFrame*,
                                             GPUFrame*, const FrameInfo*) {
  return false;
}
