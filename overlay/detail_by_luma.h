#pragma once
// "Detail by Luma": sharpens the highlights and the shadows of a frame apart. Two mask
// entries each run a Detail Enhancer (the shadows' after a Touch Up that cleans them)
// over the frame and keep its result where a Luma Key of the source finds highlights or
// shadows; "Show Mask" shows one entry's mask instead.

#include "overlay/composite_effect.h"

// The public parameters, by index.
enum DetailbyLumaParam : uint32_t {
  kLumaHighlightsBegin,
  kLumaHighlightsStrength,
  kLumaHighlightsHalo,
  kLumaHighlightsThreshold,
  kLumaHighlightsEnd,
  kLumaShadowsBegin,
  kLumaShadowsStrength,
  kLumaShadowsHalo,
  kLumaShadowsThreshold,
  kLumaShadowsCleanup,
  kLumaShadowsEnd,
  kLumaShowMask,
  kDetailbyLumaParams,
};
// The "Show Mask" choices.
enum DetailbyLumaShowMask : int32_t { kLumaShowNone, kLumaShowHighlights, kLumaShowShadows };

class CDetailbyLuma final : public CompositeEffect<CDetailbyLuma> {
 public:
  static const CompositeTables kTables;

 private:
  friend class CompositeEffect<CDetailbyLuma>;
  CDetailbyLuma() = default;
  ~CDetailbyLuma() override = default;
};
