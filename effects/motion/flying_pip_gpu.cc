#include "effects/motion/flying_pip.h"

bool CFlyingPiP::OnInitializeGPU(IVideoHost*, GPUCaps*, uint32_t) {
  return false;
}

bool CFlyingPiP::OnProcessFrameGPU(IVideoHost*, const GPUFrame*, const GPUFrame*, GPUFrame*,
                                   const FrameInfo*) {
  return false;
}
