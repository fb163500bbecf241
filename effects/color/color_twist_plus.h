#pragma once
// "Video Tuneup Plus": contrast about a chosen centre, brightness, saturation and hue in
// one pass, the five sliders folded into one colour matrix that is applied to every pixel
// as a 3 x 4 colour twist; on request the corrected frame's vectorscope, waveform or
// histogram in the bottom-right corner, or all three on a panel that replaces the frame.

#include <cstdint>

#include "effects/color/color_matrix.h"
#include "effects/color/scope_type.h"
#include "effects/shell/effect_shell.h"
#include "gpu/pixel_aspect.h"

enum TuneupParam : uint32_t {
  kContrast,
  kContrastCenter,
  kBrightness,
  kSaturation,
  kHue,
  kVideoScopes,
  kTuneupParams,
};

// The choices of "Video Scopes".
enum TuneupScopes : int32_t {
  kScopesNone,
  kScopesVector,
  kScopesWaveform,
  kScopesHistogram,
  kScopesAllThree,
};

// The five slider values of a frame (0..1).
struct TuneupSliders {
  float contrast = 0.5f;
  float centre = 0.5f;
  float brightness = 0.5f;
  float saturation = 0.5f;
  float hue = 0.5f;
};

// The frame's colour matrix: the hue step, the saturation, + brightness, - centre, times
// the contrast factor, + centre. Offsets on the 0..255 scale for 8-bit frames, 0..1 for
// float ones.
ColorMatrix TuneupMatrix(const TuneupSliders& sliders, bool eight_bit);

// The scope type of a single-scope choice (Off for "None", "All Three" and anything else).
ScopeType TuneupScopeType(int32_t choice);

class CColorTwistPlus : public EffectShell<CColorTwistPlus> {
  EFFECT_SHELL_MEMBERS(CColorTwistPlus);

  static TuneupSliders ReadSliders(IVideoHost* host);
  // The pixel aspect of the frame, refreshed from its FrameInfo (fields doubled); an
  // aspect no picture can have counts as square pixels.
  float RefreshAspect(const FrameInfo* info);

 private:
  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};
