#pragma once
// "Shaped Spotlight": one four-cornered region of the frame, its corners rounded and its
// border feathered, treated apart from the rest: inside and outside each get their own
// tint, saturation, brightness, clarity and blur; Invert swaps the two. The source's alpha
// passes through. The library offers it to no host; the reference host's tools make it
// directly (unlisted_effects.h).

#include <cstdint>

#include "effects/shell/effect_shell.h"
#include "gpu/pixel_aspect.h"

class CShapedSpotlight : public EffectShell<CShapedSpotlight> {
  EFFECT_SHELL_MEMBERS(CShapedSpotlight);

 public:
  // The preset rows hold no value for the last group line.
  bool GetPresetValue(uint32_t preset, uint32_t parameter, void* out) override;

 private:
  PixelAspect pixel_aspect_{1.0f, 1.0f, 1.0f, 0, 1, 1024};
};

// Parameter indices.
namespace shaped_spotlight {

enum Param : uint32_t {
  kShapeBegin,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kCurve,
  kFeather,
  kInvert,
  kShapeEnd,
  kForegroundBegin,
  kForegroundTint,  // the colour; the strength follows, then the other sliders of the set
  kForegroundEnd = kForegroundBegin + 7,
  kBackgroundBegin,
  kBackgroundTint,
  kBackgroundEnd = kBackgroundBegin + 7,
  kParamCount
};
static_assert(kParamCount == 25);

// Offsets within a set from its tint colour.
enum SetOffset : uint32_t {
  kTintColour,
  kTintStrength,
  kSaturation,
  kBrightness,
  kClarity,
  kBlur,
};

// One set of adjustments as stored (sliders 0..1).
struct AdjustmentSet {
  uint32_t tint_colour;
  float tint, saturation, brightness, clarity, blur;
};

// Every value of one frame.
struct Settings {
  float corners[8];  // top left, top right, bottom left, bottom right; x then y
  float curve;
  float feather;
  bool invert;
  AdjustmentSet foreground, background;
};

// The values of one frame from the host (defaults for what it does not give).
Settings ReadSettings(IVideoHost* host);

}  // namespace shaped_spotlight
