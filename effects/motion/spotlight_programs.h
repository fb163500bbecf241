#pragma once
// The program texts of the spotlight's GPU path (plain GLSL 1.20 text).

#include "gpu/gpu_helper.h"

namespace spotlight_programs {

// Stage 0 ("SwapChannelsSrc" 1: in the swapped channel order) with one set of adjustments
// on its colour: the saturation mix "fSaturation", the tone curve of "fBrightness" (as
// stored, 0..1) and "fContrast", and the lift of each channel toward its level in
// "TintColor" when "fTintRange" is not 0; alpha unchanged. Runs over the common vertex
// program.
ProgramDescriptor AdjustFragment();

// The three-stage vertex program of the composite: stages 0, 1 and 2 mapped onto their
// regions.
ProgramDescriptor CompositeVertex();
// Stage 0 (the inside's adjustments) where the colour of stage 2 is 0, stage 1 (the
// outside's) where it is 1, mixed in between; the alpha of stage 2.
ProgramDescriptor CompositeFragment();

// Tent of n = 2 x "blurSize" + "isOdd" taps (weights 1, 2, ..., 2, 1) along the rows
// (columns) of stage 0, placed as the CPU tent blur places it, edges replicated.
ProgramDescriptor TentBlurRowsFragment();
ProgramDescriptor TentBlurColumnsFragment();

}  // namespace spotlight_programs
