#pragma once
// The identity of every effect class: the display name a host shows and the flags word
// it reads (the bits are the host's; no code of the library reads them). GetName and
// GetFlags of each class answer with its constants here.

#include <cstdint>

struct EffectIdentity {
  const char* name;
  uint32_t flags;
};

namespace effect_identity {

// Built-in effects, created by the effect factory only.
inline constexpr EffectIdentity kChromaKey{"Chroma Key", 0x3C5};
inline constexpr EffectIdentity kLumaKey{"Luma Key", 0x3C5};
inline constexpr EffectIdentity kAlphaProcessor{"Alpha Processor", 0x3C5};
inline constexpr EffectIdentity kGarbageMatte{"Garbage Matte", 0x3C5};
inline constexpr EffectIdentity kFacePixelator{"Pixelator", 0x3C1};
inline constexpr EffectIdentity kSmootherKV1OpenGL{"Touch Up", 0x3C1};
inline constexpr EffectIdentity kUnsharpMask{"Detail Enhancer", 0x3C1};
inline constexpr EffectIdentity kEmbossedPaper{"Paper Collage", 0x3C1};

// Colour correction and scopes.
inline constexpr EffectIdentity kColorTwistPlus{"Video Tuneup Plus", 0x23C1};
inline constexpr EffectIdentity kGammaCorrector{"Gamma Corrector", 0x23C5};
inline constexpr EffectIdentity kSnifferScope{"Region Scope", 0x23C5};
inline constexpr EffectIdentity kVideoCalibrate{"Legal Level", 0x23C5};

// Motion and generator effects.
inline constexpr EffectIdentity kGradientFillMonster{"Gradient Fill Pro", 0x23C5};
inline constexpr EffectIdentity kShapedSpotlight{"Shaped Spotlight", 0x23C5};
inline constexpr EffectIdentity kFlyingPiP{"Flying PiP", 0x63C5};
inline constexpr EffectIdentity kPanNScan{"Auto Pan", 0x63C5};

// Overlay composition: the base, the three composites and the two render effects
// that run inside a composite.
inline constexpr EffectIdentity kOverlayFilter{"Overlay", 0x43C5};
inline constexpr EffectIdentity kDetailbyLuma{"Detail by Luma", 0x43C5};
inline constexpr EffectIdentity kQuickPixelator{"Quick Pixelator", 0x43C5};
inline constexpr EffectIdentity kSelectiveDetail{"Detail by Chroma", 0x43C5};
inline constexpr EffectIdentity kOverlayMaskRenderEffect{"EffectMask", 0x41};
inline constexpr EffectIdentity kOverlayRenderEffect{"OverlayEffect", 0x41};

// The effects a host creates through the library object, by index: alphabetical by
// display name.
inline constexpr const EffectIdentity* kLibraryEffects[] = {
    &kPanNScan,       &kSelectiveDetail,     &kDetailbyLuma,   &kFlyingPiP,
    &kGammaCorrector, &kGradientFillMonster, &kVideoCalibrate, &kQuickPixelator,
    &kSnifferScope,   &kColorTwistPlus,
};
inline constexpr uint32_t kLibraryEffectCount = 10;
static_assert(sizeof(kLibraryEffects) / sizeof(kLibraryEffects[0]) == kLibraryEffectCount);

}  // namespace effect_identity
