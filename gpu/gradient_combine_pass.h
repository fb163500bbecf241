#pragma once
// The combine pass of the gradient generator on the GPU: one layer over another with
// straight alpha and straight output, the GPU twin of CompositeOver.

#include "gpu/gpu_helper.h"

// The combine program can be made.
bool CheckGradientProgram(GPUHelper& effect);
// target = stage0 over stage1, on a target of bytes in the CPU composite's 8-bit steps;
// false when the program or the target is refused or a frame has no usable texture.
bool GradientCombinePass(GPUHelper& effect, const GPUFrame* stage0, const GPUFrame* stage1,
                         GPUFrame* target);
