#pragma once
// COverlayMaskRenderEffect ("EffectMask"): renders one mask entry of a composite. It runs
// the entry's "Source Effects" chain over the frame, blends the result with the untouched
// source in one of the blending modes and crossfades it back towards the source by "Mix";
// then it takes a mask from the source or from a media file, runs it through the "Mask
// Effects" chain, optionally inverts it, and writes source and processed picture mixed by
// the mask's alpha (0 keeps the source, full takes the processed picture). "Show Mask"
// writes the mask as grey instead.
//
// The host never sees it: a composite runs it as a chain of one effect whose host is the
// entry's parameter mapping, so block handles refer to the entry's own store. It keeps
// nothing between calls.

#include "effects/shell/effect_shell.h"

// The parameters, by index.
enum MaskRenderParam : uint32_t {
  kMaskRenderSourceEffects,
  kMaskRenderMaskSource,
  kMaskRenderMediaFile,
  kMaskRenderInvert,
  kMaskRenderMaskEffects,
  kMaskRenderMix,
  kMaskRenderBlendingMode,
  kMaskRenderShowMask,
};
// The "Mask Source" choices.
enum MaskRenderMaskSource : int32_t { kMaskFromNone, kMaskFromSource, kMaskFromMedia };

class COverlayMaskRenderEffect : public EffectShell<COverlayMaskRenderEffect> {
 public:
  static constexpr bool kInnerEffect = true;
  EFFECT_SHELL_MEMBERS(COverlayMaskRenderEffect);
};
