#pragma once
// Program texts that several built-in effects share (plain GLSL 1.20 text): the tent blur
// along one axis that GPUHelper::SeparableBlur drives through "blurSize" and "isOdd".

#include "gpu/gpu_helper.h"

namespace builtin {

// The CPU's TentBlur along one axis: n = 2 x "blurSize" + "isOdd" taps (n below 2 copies),
// weights 1, 2, ..., m, ..., 2, 1, the window centred on the output texel (half a texel
// further right or down for even n), and the two outermost texels of the region standing
// in for the third, as the CPU's border replication has it; the vertical pass, which
// SeparableBlur runs first, also gives its two outermost rows the third row's result.
// Every channel is blurred.
ProgramDescriptor TentBlurHorizontalFragment();
ProgramDescriptor TentBlurVerticalFragment();

// The largest number of taps the blur programs take, as the CPU's TentBlur caps it.
inline constexpr int kMaxTentTaps = 1000;

}  // namespace builtin
