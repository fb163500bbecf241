#pragma once
// The program texts of the gradient fill's GPU path (plain GLSL 1.20 text). Every program
// reads and writes the alpha-last order of the working textures.

#include "gpu/gpu_helper.h"

namespace gradient_programs {

// One tinted layer over the common vertex program, the source at stage 0 (swapped when
// "SwapChannelsSrc" is 1): the gradient from "fFirstTintColor" to "fSecondTintColor" along
// the axis of the bisector "abc" (rows scaled by "fAspect", the ends "fLen" apart), or the
// first colour alone when "bSecondTintDisable"; the blending mode "nBlendMode" of the tint
// over the source mixed with the source by the blend, and as alpha the opacity times the
// source's alpha ("nBlendAlphaMode" 0) or its complement (1). Opacity and blend run from
// the first value to the second when "bOpacity" and "bBlend" are 1.
ProgramDescriptor LayerFragment();

// Colour "fColor", alpha stage 0's alpha times "fOpacity"; over the common vertex program.
ProgramDescriptor ShadowColourFragment();

// The layers' contributions (stage 0 solid, stage 1 transparent) merged: alpha the sum of
// theirs, colour ("bProcessColor" 1) their alpha-weighted mean, the solid colour where both
// are transparent; over the two-stage vertex program.
ProgramDescriptor CombineFragment();

// Stage 1 over stage 2 with straight alpha; with "bChangeAlpha" 1 the alpha is at least
// stage 0's. Over the three-stage vertex program.
ProgramDescriptor OverFragment();

}  // namespace gradient_programs
