#pragma once
// The combine pass of the gradient generator on the GPU: one layer over another with
// straight alpha and straight output, the GPU twin of CompositeOver.

#include "gpu/gpu_helper.h"

// The combine program can be made.
bool CheckGradientProgram(GPUHelper& effect);
// target = stage0 over stage1. Reports only whether the program was made (a target the
// host refuses leaves the drawing wherever the current target is); false also for a
// frame without a usable texture.
bool GradientCombinePass(GPUHelper& effect, const GPUFrame* stage0, const GPUFrame* stage1,
                         GPUFrame* target);
