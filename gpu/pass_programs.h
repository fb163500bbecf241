#pragma once
// The program texts of the pass library (plain GLSL 1.20 text). Every pass program reads
// its source through the texture-stage uniforms of stage 0 and draws colour alpha last.

#include "gpu/gpu_helper.h"

namespace pass_programs {

// The vertex program every pass shares: the quad's texture coordinate mapped onto the
// stage-0 region, with that region's texel-centre bounds and texel step for the fragment
// programs that read neighbours.
ProgramDescriptor CommonVertex();
// The source, with the channel order swapped when "SwapChannels" is 1.
ProgramDescriptor CopyFragment();
// The source's channel "srcChannel" (after the optional swap) in every output channel;
// the pass's constant blend keeps all destination channels but "dstChannel".
ProgramDescriptor ChannelInsertFragment();
// Mean over 2 x "blurSize" + "isOdd" texels along one axis, edges replicated.
ProgramDescriptor BoxBlurHorizontalFragment();
ProgramDescriptor BoxBlurVerticalFragment();
// Maximum ("maxFilter" 1) or minimum of the alpha ("alphaOnly" 1) or of every channel
// over the ellipse of "radiusX" by "radiusY" texels.
ProgramDescriptor MorphologyFragment();

}  // namespace pass_programs
