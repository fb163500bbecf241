#pragma once
// The GPU program of the motion effects that draws the source through the modelview
// matrix with the CPU warp's four-point cubic: the quad's texture coordinates run over the
// source region's edges (not its texel centres), so that a pixel of the target samples the
// source where the CPU warp does. With "SmoothEdges" 1, a pixel less than half a source
// pixel inside the region's edge is blended toward "vEdgeColor", as the CPU warp's smooth
// edges blend it toward what the target held.

#include "gpu/gpu_helper.h"

ProgramDescriptor CubicSourceVertex();
ProgramDescriptor CubicSourceFragment();

// The region uniforms of the source (and, when sampled, its texel bounds for the cubic's
// taps) on a bound program of the pair.
void SetCubicSourceRegion(IGPUProgram* program, const GPUFrame* source, bool sampled);
