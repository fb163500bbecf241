#pragma once
// "Gamma Corrector": raises the red, green and blue of every pixel to one power, built from
// a slider that brightens ("Expand") and one that darkens ("Compress"), and can show a
// waveform, an RGB parade or a histogram of the corrected picture in a box in the bottom
// right-hand corner.

#include <cstdint>

#include "effects/color/scope_type.h"
#include "effects/shell/effect_shell.h"
#include "gpu/pixel_aspect.h"

// The parameters by index.
enum GammaCorrectorParam : uint32_t {
  kGammaExpand,
  kGammaCompress,
  kGammaVideoScope,
  kGammaCorrectorParams,
};

// The scope of a "Video Scope" choice: 1 Waveform, 2 RGB Parade, 3 Histogram; Off for 0
// and for any value the panel does not list.
ScopeType ScopeOfGammaChoice(int32_t choice);

// Where the scope box of a frame of width x height lies, in pixels from the frame's first
// row in memory: on the CPU 5 pixels in from the right edge and from the bottom of the
// picture (the last rows in memory when the rows run top-down), on the GPU flush with the
// right edge and the first texture row. aspect is the frame's pixel aspect. False when
// no scope is chosen or the box does not fit into the frame.
bool GammaScopeBoxCPU(int32_t width, int32_t height, bool top_down, ScopeType type, float aspect,
                      RegionRect* box);
bool GammaScopeBoxGPU(int32_t width, int32_t height, ScopeType type, float aspect, RegionRect* box);

class CGammaCorrector : public EffectShell<CGammaCorrector> {
  EFFECT_SHELL_MEMBERS(CGammaCorrector);

  // The power of the host's two sliders (held to 0..1).
  static float ReadGamma(IVideoHost* host);
  static ScopeType ReadScope(IVideoHost* host);
  // The pixel aspect of this frame, refreshed from its FrameInfo (fields doubled).
  float RefreshAspect(const FrameInfo* info);

 private:
  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};
