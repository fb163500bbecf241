#pragma once
// COverlayRenderEffect ("OverlayEffect"): renders one overlay entry of a composite. It
// takes the frame of a media file (a still, or a video frame at the frame's time) scaled
// to the frame, runs it through the entry's "Effects" chain, lays it over the source
// ("Normal", straight alpha) or blends it with the source in one of the blending modes,
// and crossfades the result with the source by "Mix".
//
// The host never sees it: a composite runs it as a chain of one effect whose host is the
// entry's parameter mapping. It keeps nothing between calls.

#include "effects/shell/effect_shell.h"

// The parameters, by index.
enum OverlayRenderParam : uint32_t {
  kOverlayRenderMediaFile,
  kOverlayRenderEffects,
  kOverlayRenderBlendingMode,
  kOverlayRenderMix,
};

class COverlayRenderEffect : public EffectShell<COverlayRenderEffect> {
 public:
  static constexpr bool kInnerEffect = true;
  EFFECT_SHELL_MEMBERS(COverlayRenderEffect);
};
