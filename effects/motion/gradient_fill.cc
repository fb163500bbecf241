/*
 * Renders a frame on the CPU as two tinted layers, using settings that ReadSettings collects from
 * the host and PlacePositions turns into pixels. ProcessFrame attaches the frames, builds the
 * solid layer and then the transparent one, merges them into the destination and, above an opacity
 * threshold, lets DrawShadow add a shadow. The solid layer uses the destination as working space,
 * so it has to be finished before the merge writes there. The parameter and preset tables are tied
 * to the Param enumeration by index, and a Work object carries the buffers and the allocator
 * between the steps.
 */
#include "effects/motion/gradient_fill.h"

#include <algorithm>
#include <cmath>

#include "effects/motion/drop_shadow.h"
#include "imageops/blend_modes.h"
#include "imageops/colour_spaces.h"
#include "imageops/compositing.h"
#include "imageops/image_copies.h"

using namespace gradient_fill;

namespace {

// The index of a name is the stored value of "Blending Mode". Entries 0 and 1 have handling of
// their own; an entry n from 2 to 9 goes to BlendImages as n - 2, so "Multiply" at 4 becomes mode
// 2 there. Moving a name would also change the meaning of the numbers stored in the presets.
constexpr const char* kBlendingModes[] = {
    "Normal",  "Hue",    "Pop",         "Screen",     "Multiply",
    "Lighten", "Darken", "Color Dodge", "Color Burn", "Negation",
};
// In the order of the Target enumeration, whose constants DrawShadow compares with the chosen
// index.
constexpr const char* kTargets[] = {
    "Opaque->Background",
    "Transparent->Back-d",
    "Opaque->Transparent",
    "Transparent->Opaque",
};

// Group lines carry no value; this empty payload fills their place.
constexpr ParamPayload kNone{};

constexpr EffectParam kParams[] = {
    {kParamGroup, "Solid", kNone, 0, 0, 0, 4, 0, -18, 30, 0},
    {kParamGroup, "First Color", kNone, 0, 0, 0, 10, 0, -18, 30, 0},
    {kParamColour, "Color", ColourValue(0x00FFFFFF), 0, 0, 0, 20, 129, 48, 30},
    {kParamPoint, "Position", PointValue(0.5f, 0.1f), 0, 0, 0, 20, 41, 198, 30},
    {kParamFloat, "Opacity", SliderValue(1.0f), 0, 100, 1, 81, 129, 48, 30},
    {kParamFloat, "Blend", SliderValue(1.0f), 0, 100, 1, 141, 129, 48, 30},
    {kParamGroup, "First Color", kNone, 0, 0, 0, 10, 20, 200, 200, 1},
    {kParamGroup, "Second Color", kNone, 0, 0, 0, 10, 0, -18, 30, 0},
    {kParamColour, "Color", ColourValue(0x00000000), 0, 0, 0, 232, 129, 48, 30},
    {kParamPoint, "Position", PointValue(0.5f, 0.9f), 0, 0, 0, 235, 41, 198, 30},
    {kParamFloat, "Opacity", SliderValue(1.0f), 0, 100, 1, 293, 129, 48, 30},
    {kParamFloat, "Blend", SliderValue(1.0f), 0, 100, 1, 353, 129, 48, 30},
    {kParamBool, "Disable", FlagValue(false), 0, 0, 0, 233, 230, 80, 30},
    {kParamGroup, "Second Color", kNone, 0, 0, 0, 222, 20, 200, 240, 1},
    {kParamChoice, "Blending Mode", ChoiceValue(0), 0, 0, 0, 10, 225, 114, 20, 0, kBlendingModes},
    {kParamGroup, "Solid", kNone, 0, 0, 0, 0, 1, 432, 280, 1},
    {kParamGroup, "Transparent", kNone, 0, 0, 0, -426, 300, -18, 30, 0},
    {kParamGroup, "First Color", kNone, 0, 0, 0, 10, 300, -18, 30, 0},
    {kParamColour, "Color", ColourValue(0x000000FF), 0, 0, 0, 20, 415, 48, 30},
    {kParamPoint, "Position", PointValue(0.1f, 0.5f), 0, 0, 0, 20, 327, 198, 30},
    {kParamFloat, "Opacity", SliderValue(0.0f), 0, 100, 1, 81, 415, 48, 30},
    {kParamGroup, "First Color", kNone, 0, 0, 0, 10, 306, 200, 200, 1},
    {kParamGroup, "Second Color", kNone, 0, 0, 0, -426, 300, -18, 30, 0},
    {kParamColour, "Color", ColourValue(0x00FF0000), 0, 0, 0, 232, 415, 48, 30},
    {kParamPoint, "Position", PointValue(0.9f, 0.5f), 0, 0, 0, 235, 327, 198, 30},
    {kParamFloat, "Opacity", SliderValue(0.0f), 0, 100, 1, 293, 415, 48, 30},
    {kParamBool, "Disable", FlagValue(false), 0, 0, 0, 353, 441, 70, 30},
    {kParamGroup, "Second Color", kNone, 0, 0, 0, 222, 306, 200, 200, 1},
    {kParamGroup, "Transparent", kNone, 0, 0, 0, 0, 286, 432, 230, 1},
    {kParamGroup, "Drop Shadow", kNone, 0, 0, 0, -426, -510, 0, 0, 0},
    {kParamColour, "Color", ColourValue(0x00000000), 0, 0, 0, 488, 16, 48, 30},
    {kParamFloat, "Offset", SliderValue(0.1f), 0, 100, 1, 488, 99, 66, 30},
    {kParamFloat, "Angle", SliderValue(0.694444f), 0, 360, 1, 488, 182, 66, 30},
    {kParamFloat, "Blur", SliderValue(0.75f), 0, 100, 1, 488, 265, 66, 30},
    {kParamFloat, "Opacity", SliderValue(0.0f), 0, 100, 1, 488, 350, 66, 30},
    {kParamChoice, "Target", ChoiceValue(0), 0, 0, 0, 452, 440, 120, 30, 0, kTargets},
    {kParamGroup, "Drop Shadow", kNone, 0, 0, 0, 446, 0, 132, 516, 1},
};
// Catches a row added or dropped on one side, but not two rows swapped, which would still compile
// and read the wrong values.
static_assert(sizeof kParams / sizeof kParams[0] == kParamCount);

// Paired with kPresetRows by position: "Embossed" at index 5 belongs to the sixth row.
constexpr const char* kPresetNames[] = {
    "Reset to None",    "Black and Shadow", "Cut Out on Black",     "Cut Out on Grey",
    "Cut Out on White", "Embossed",         "Shine and Shadow Pop", "Shine and Shadow Screen",
    "Stencil",          "Two Tone",         "White and Shadow",
};

// The values a preset can vary. The rows below name no fields, so a field moved or inserted here
// shifts the values after it.
struct PresetRow {
  uint32_t solid_first_colour;
  // Positions are fractions of the frame and may lie outside 0..1: an end at y 3.024402 sits about
  // three frame heights along, so the frame covers just a small part of the way between the ends.
  float solid_first_x, solid_first_y, solid_first_opacity, solid_first_blend;
  uint32_t solid_second_colour;
  float solid_second_x, solid_second_y, solid_second_opacity, solid_second_blend;
  // Index into kBlendingModes. The two "Shine and Shadow" rows differ in this field alone, 2 for
  // "Pop" and 3 for "Screen".
  int32_t blending_mode;
  uint32_t transparent_first_colour;
  float transparent_first_x, transparent_first_y, transparent_first_opacity;
  uint32_t transparent_second_colour;
  float transparent_second_x, transparent_second_y, transparent_second_opacity;
  uint32_t shadow_colour;
  float offset, angle, blur, shadow_opacity;
  // Index into kTargets: "Embossed" has 3, where the transparent layer casts onto the solid one.
  int32_t target;
};

// Colours 0x00BBGGRR, sliders as stored (0..1).
constexpr PresetRow kPresetRows[] = {
    {0xFFFFFF, 0.5f,  0.25f,    1,     1,    0x000000, 0.5f,     0.75f, 1, 1, 0, 0x0000D4, 0.25f,
     0.5f,     0.01f, 0xDA5C00, 0.75f, 0.5f, 0,        0x000000, 0,     0, 0, 0, 0},
    {0x000000, 0.5f,     0.25f,    1,         1,    0x000000, 0.5f,     0.75f, 1,
     0.99f,    2,        0x4B4B4B, 0.25f,     0.5f, 0,        0x4B4B4B, 0.75f, 0.5f,
     0,        0x000000, 0.1f,     0.055556f, 0.3f, 0.75f,    0},
    {0x000000, 0.659324f, 0.487793f, 0,         1, 0x000000, 0.659324f, 3.024402f, 0, 1,
     0,        0x000000,  0.647841f, 0.038908f, 1, 0x000000, 0.647841f, 3.478861f, 1, 0x000000,
     0,        0,         0,         0,         0},
    {0xFFFFFF, 0.5f, 0.25f,    0,    1,     0x000000, 0.25f,    0.9f, 0, 1, 0, 0xFFFFFF, 0.5f,
     0.01f,    1,    0x323232, 0.5f, 0.99f, 1,        0x000000, 0,    0, 0, 0, 0},
    {0xFFFFFF, 0.5f,  0.25f,    0,     1,    0x000000, 0.5f,     0.75f, 0, 1, 0, 0xFFFFFF, 0.25f,
     0.5f,     0.01f, 0xFFFFFF, 0.75f, 0.5f, 1,        0x000000, 0,     0, 0, 0, 0},
    {0xFFFFFF, 0.69043f, 0.487793f, 1,         1,         0x6B6B6B, 0.69043f, 3.024402f, 1,
     1,        0,        0x4B4B4B,  0,         1.756098f, 1,        0x4B4B4B, 1.380859f, 1.756098f,
     1,        0x000000, 0.08f,     0.055556f, 0.2f,      0.75f,    3},
    {0xFFFFFF, 0.5f,     0.25f,    1,         0.75f, 0x000000, 0.5f,     0.75f, 1,
     0.5f,     2,        0x4B4B4B, 0.5f,      0.01f, 0,        0x4B4B4B, 0.5f,  0.99f,
     0,        0x000000, 0.1f,     0.055556f, 0.2f,  0.75f,    0},
    {0xFFFFFF, 0.5f,     0.25f,    1,         0.75f, 0x000000, 0.5f,     0.75f, 1,
     0.5f,     3,        0x4B4B4B, 0.5f,      0.01f, 0,        0x4B4B4B, 0.5f,  0.99f,
     0,        0x000000, 0.1f,     0.055556f, 0.2f,  0.75f,    0},
    {0xFFFFFF, 0.5f,     0.5f,     1,         1,    0x6B6B6B, 0.5f,     0.75f, 1,
     1,        0,        0xFFFFFF, 0.25f,     0.5f, 1,        0xFFFFFF, 0.75f, 0.5f,
     1,        0x000000, 0.05f,    0.055556f, 0,    0.75f,    3},
    {0xFFFFFF, 0.5f,     0.49f,    1,          1,         0x6B6B6B, 0.5f,     0.5f,      1,
     1,        0,        0xFFFFFF, -0.066282f, 2.099996f, 0,        0xFFFFFF, 2.100997f, 1.968589f,
     0,        0x000000, 0.05f,    0.055556f,  0,         0.75f,    2},
    {0xFFFFFF, 0.5f,     0.25f,    1,         1,    0xFFFFFF, 0.5f,     0.75f, 1,
     0.99f,    2,        0x4B4B4B, 0.25f,     0.5f, 0,        0x4B4B4B, 0.75f, 0.5f,
     0,        0x000000, 0.1f,     0.055556f, 0.3f, 0.75f,    0},
};

// "Disable" is off and the group lines hold nothing in every preset.
constexpr auto kPresets = effect_shell::MakePresetTable<kParamCount>(
    kPresetRows, kPresetNames, [](const PresetRow& r, ParamPayload* slot) {
      // The slots are addressed by name, so the order of these lines is free. A new parameter
      // needs a line here, or its slot is left as MakePresetTable hands it over, as the group
      // slots are.
      slot[kSolidFirstColour] = ColourValue(r.solid_first_colour);
      slot[kSolidFirstPosition] = PointValue(r.solid_first_x, r.solid_first_y);
      slot[kSolidFirstOpacity] = SliderValue(r.solid_first_opacity);
      slot[kSolidFirstBlend] = SliderValue(r.solid_first_blend);
      slot[kSolidSecondColour] = ColourValue(r.solid_second_colour);
      slot[kSolidSecondPosition] = PointValue(r.solid_second_x, r.solid_second_y);
      slot[kSolidSecondOpacity] = SliderValue(r.solid_second_opacity);
      slot[kSolidSecondBlend] = SliderValue(r.solid_second_blend);
      slot[kSolidSecondDisable] = FlagValue(false);
      slot[kBlendingMode] = ChoiceValue(r.blending_mode);
      slot[kTransparentFirstColour] = ColourValue(r.transparent_first_colour);
      slot[kTransparentFirstPosition] = PointValue(r.transparent_first_x, r.transparent_first_y);
      slot[kTransparentFirstOpacity] = SliderValue(r.transparent_first_opacity);
      slot[kTransparentSecondColour] = ColourValue(r.transparent_second_colour);
      slot[kTransparentSecondPosition] = PointValue(r.transparent_second_x, r.transparent_second_y);
      slot[kTransparentSecondOpacity] = SliderValue(r.transparent_second_opacity);
      slot[kTransparentSecondDisable] = FlagValue(false);
      slot[kShadowColour] = ColourValue(r.shadow_colour);
      slot[kShadowOffset] = SliderValue(r.offset);
      slot[kShadowAngle] = SliderValue(r.angle);
      slot[kShadowBlur] = SliderValue(r.blur);
      slot[kShadowOpacity] = SliderValue(r.shadow_opacity);
      slot[kShadowTarget] = ChoiceValue(r.target);
    });

// Fills one gradient end through the host. The reads run position, colour, opacity, blend, while
// the table has the colour row before the position. x and y stay fractions until PlacePositions
// scales them.
void ReadEnd(IVideoHost* host, uint32_t position, uint32_t colour, uint32_t opacity, uint32_t blend,
             GradientEnd* end) {
  const EffectTables& tables = CGradientFillMonster::kTables;
  effect_shell::ReadPoint(host, tables, position, &end->x, &end->y);
  end->colour = effect_shell::ReadColour(host, tables, colour);
  end->opacity = effect_shell::ReadSlider(host, tables, opacity);
  // kParamCount is no valid index and stands for an end without a blend slider, which gets the
  // full blend of 1. Both transparent ends are read that way.
  end->blend = blend == kParamCount ? 1.0f : effect_shell::ReadSlider(host, tables, blend);
}

// 0xAARRGGBB at full alpha from a parameter colour 0x00BBGGRR.
uint32_t OpaqueFill(uint32_t colour) {
  // Swaps the red and blue bytes and keeps green in place: 0x00DA5C00 gives 0xFF005CDA. The full
  // alpha is provisional, as the layer's opacity is written over it later.
  return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The alpha byte of a uniform opacity, trunc(o x 255).
uint8_t OpacityByte(float opacity) {
  // The clamp comes first because converting a float outside the byte's range is undefined. The
  // cast then drops the fraction: 0.75 gives 191.25 and so 191.
  return static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
}

// Asks for the channel depth, not the channel order. It selects one-byte masks and allows the hue
// transfer.
bool IsEightBit(uint32_t format) {
  return format == kFormatBGRA8 || format == kFormatARGB8;
}
// Together with IsEightBit this makes up the formats ProcessFrame accepts. Work::Mask treats a
// format that is not eight-bit as float, which holds because of that check.
bool IsFloatFrame(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

// Images of one frame, all released when the frame ends.
struct Work {
  // References to the attached frames, so a Work must not outlive the CpuFrame that holds them.
  ImageBuffer& source;
  ImageBuffer& destination;
  MemoryAllocator* allocator;
  int32_t width, height;  // common to source and destination

  // A layer takes the source's size, depth, format and row order, so the two can be paired pixel
  // by pixel.
  bool Layer(ImageBuffer* image) const {
    return image->Allocate(source.width, source.height, source.bytes_per_pixel, allocator,
                           source.format, source.top_down);
  }
  // One value per pixel of the common area: a byte for eight-bit frames, a four-byte float
  // otherwise, matching the channel depth of the layers.
  bool Mask(ImageBuffer* image) const {
    const bool bytes = IsEightBit(source.format);
    return image->Allocate(width, height, bytes ? 1 : 4, allocator,
                           bytes ? kFormatGray8 : kFormatGrayF, source.top_down);
  }
};

// The picture the blending mode makes of the solid layer and the source.
ImageBuffer* ApplyBlendingMode(Work& work, ImageBuffer& solid, int32_t mode, bool* ok) {
  *ok = true;
  // The result lies in solid or in the destination depending on the mode, so the caller must go on
  // with the returned pointer.
  ImageBuffer& destination = work.destination;
  // The buffers trade places: the destination takes the solid layer in HSV, solid then takes the
  // source in HSV, and the blend of both is read back from solid and turned into RGB in the
  // destination. The first conversion must come first, as the second overwrites the solid layer's
  // colours. Mode 8 follows the modes 0 to 7 that the choice list reaches.
  if (mode == kHue && IsEightBit(work.source.format)) {
    *ok = RGBToHSV(&solid, &destination) && RGBToHSV(&work.source, &solid) &&
          BlendImages(&destination, &solid, nullptr, 8) && HSVToRGB(&solid, &destination);
    return &destination;
  }
  // "Pop", choice 2, becomes mode 0 and "Negation", choice 9, becomes mode 7. Numbers outside the
  // range fall through to the plain tint.
  if (mode >= kFirstImageBlend && mode <= kLastImageBlend) {
    *ok = BlendImages(&solid, &work.source, &destination, mode - kFirstImageBlend);
    return &destination;
  }
  // "Normal", and "Hue" on float frames (the hue transfer works on 8-bit HSV only).
  return &solid;
}

// Each step builds on the one before: draw the colours, apply the blending mode, mix with the
// source, set the alpha. picture follows the buffer that holds the current result, and the last
// line brings it back to solid.
bool BuildSolidLayer(Work& work, const Settings& s, float aspect, ImageBuffer& solid) {
  const bool second = !s.solid_second_disabled;
  ImageBuffer opacity, blend;
  // A mask is needed just where the two ends differ. With equal ends, or the second end disabled,
  // one number from the first end serves the whole layer.
  const bool use_opacity =
      second && GradientValuesDiffer(s.solid_first.opacity, s.solid_second.opacity);
  const bool use_blend = second && GradientValuesDiffer(s.solid_first.blend, s.solid_second.blend);
  // A mask that is not needed stays unallocated; the two flags tell BlendTintLayer which masks
  // count.
  if (!work.Layer(&solid) || (use_opacity && !work.Mask(&opacity)) ||
      (use_blend && !work.Mask(&blend)))
    return false;
  // With the second end disabled there is no ramp: the first colour fills the layer and the
  // positions have no effect on it.
  const bool drawn =
      second ? BuildGradientLayer(aspect, &solid, use_opacity ? &opacity : nullptr,
                                  use_blend ? &blend : nullptr, s.solid_first, s.solid_second)
             : FillImage(&solid, OpaqueFill(s.solid_first.colour));
  if (!drawn) return false;
  bool ok = true;
  ImageBuffer* picture = ApplyBlendingMode(work, solid, s.blending_mode, &ok);
  if (!ok) return false;
  // With a uniform blend the tint and the source get the weights b and 1 - b, so 0.75 keeps a
  // quarter of the source. The mix lands in solid and picture must follow, or the steps below
  // would go on with an unmixed destination.
  if (!use_blend) {
    const float b = s.solid_first.blend;
    if (!Crossfade(picture, &work.source, &solid, b, 1.0f - b)) return false;
    picture = &solid;
  }
  // If the blend alone varies, the uniform alpha is still set below. If the opacity alone varies,
  // the blend has already been done by the crossfade above.
  if ((use_opacity || use_blend) &&
      !BlendTintLayer(picture, &work.source, &opacity, &blend, use_opacity, use_blend))
    return false;
  // The uniform alpha goes in after the mixing, so it replaces what the earlier steps left in that
  // channel. The index comes from the image because BGRA and ARGB keep alpha in different places.
  if (!use_opacity &&
      !SetChannel(picture, picture->AlphaIndex(), OpacityByte(s.solid_first.opacity)))
    return false;
  // picture can still be the destination when the blend varies, since the crossfade was skipped.
  // The copy saves it before the merge overwrites the destination.
  return picture == &solid || CopyImage(picture, &solid);
}

// The shorter counterpart of BuildSolidLayer: no blending mode and no mix with the source, just
// the gradient or colour with the opacity as its alpha. The destination is not touched.
bool BuildTransparentLayer(Work& work, const Settings& s, float aspect, ImageBuffer& layer) {
  const bool second = !s.transparent_second_disabled;
  const bool use_opacity =
      second && GradientValuesDiffer(s.transparent_first.opacity, s.transparent_second.opacity);
  ImageBuffer opacity;
  if (!work.Layer(&layer) || (use_opacity && !work.Mask(&opacity))) return false;
  const bool drawn = second ? BuildGradientLayer(aspect, &layer, use_opacity ? &opacity : nullptr,
                                                 nullptr, s.transparent_first, s.transparent_second)
                            : FillImage(&layer, OpaqueFill(s.transparent_first.colour));
  if (!drawn) return false;
  // The blend flag is off, so neither a source picture nor a blend mask is passed.
  if (use_opacity) return BlendTintLayer(&layer, nullptr, &opacity, nullptr, true, false);
  return SetChannel(&layer, layer.AlphaIndex(), OpacityByte(s.transparent_first.opacity));
}

// Expects the destination to hold the result of CombineTintLayers, with its colour for the two
// background targets. For those targets both layers also serve as working space and lose their
// contents.
bool DrawShadow(Work& work, const Settings& s, const FrameInfo* info, ImageBuffer& solid,
                ImageBuffer& transparent) {
  const Shadow& sh = s.shadow;
  // Targets 0 and 2 cast from the solid layer, 1 and 3 from the transparent one. For other numbers
  // the choice has no effect, as the last branch uses neither reference.
  const bool solid_casts = sh.target == kOpaqueToBackground || sh.target == kOpaqueToTransparent;
  ImageBuffer& casting = solid_casts ? solid : transparent;
  ImageBuffer& other = solid_casts ? transparent : solid;
  // The shadow has to be made from casting before casting is reused. The composite goes there
  // because the destination is one of its inputs.
  if (sh.target == kOpaqueToBackground || sh.target == kTransparentToBackground) {
    // The other layer is free after the combine: it takes the shadow, and the casting
    // layer the destination placed over it.
    return BuildDropShadow(casting, other, info, work.allocator, sh.offset, sh.angle, sh.blur,
                           sh.colour, sh.opacity) &&
           CompositeOver(&work.destination, &other, &casting) &&
           CopyImage(&casting, &work.destination);
  }
  // Both layers and the shadow are inputs of one stack here, so no layer is free and the shadow
  // needs an image of its own.
  if (sh.target == kOpaqueToTransparent || sh.target == kTransparentToOpaque) {
    ImageBuffer shadow;
    if (!shadow.Allocate(casting.width, casting.height, casting.bytes_per_pixel, work.allocator,
                         casting.format, casting.top_down))
      return false;
    const bool cast = BuildDropShadow(casting, shadow, info, work.allocator, sh.offset, sh.angle,
                                      sh.blur, sh.colour, sh.opacity);
    // The casting layer goes on top and its shadow lies between the two layers.
    ComposeShadowTarget(
        &work.destination, &solid, &transparent, &shadow,
        solid_casts ? kSolidOverShadowOverTransparent : kTransparentOverShadowOverSolid);
    return cast;
  }
  // A target the choice list does not offer: the layers alone, the alpha kept.
  return ComposeShadowTarget(&work.destination, &solid, &transparent, nullptr,
                             kSolidOverTransparent);
}

}  // namespace

const EffectTables CGradientFillMonster::kTables = {
    effect_identity::kGradientFillMonster, kParams, kPresetNames, kPresets.values, {},
};

namespace gradient_fill {

// Both the CPU and the GPU path start from these values and then call PlacePositions. Moving a
// line changes the order in which the host is asked.
Settings ReadSettings(IVideoHost* host) {
  const EffectTables& tables = CGradientFillMonster::kTables;
  Settings s;
  ReadEnd(host, kSolidFirstPosition, kSolidFirstColour, kSolidFirstOpacity, kSolidFirstBlend,
          &s.solid_first);
  ReadEnd(host, kSolidSecondPosition, kSolidSecondColour, kSolidSecondOpacity, kSolidSecondBlend,
          &s.solid_second);
  s.blending_mode = effect_shell::ReadChoice(host, tables, kBlendingMode);
  ReadEnd(host, kTransparentFirstPosition, kTransparentFirstColour, kTransparentFirstOpacity,
          kParamCount, &s.transparent_first);
  ReadEnd(host, kTransparentSecondPosition, kTransparentSecondColour, kTransparentSecondOpacity,
          kParamCount, &s.transparent_second);
  // The flags come after all four ends, and the transparent one, index 26, before the solid one,
  // index 12. This departs from the table order.
  s.transparent_second_disabled = effect_shell::ReadFlag(host, tables, kTransparentSecondDisable);
  s.solid_second_disabled = effect_shell::ReadFlag(host, tables, kSolidSecondDisable);
  s.shadow.colour = effect_shell::ReadColour(host, tables, kShadowColour);
  s.shadow.offset = effect_shell::ReadSlider(host, tables, kShadowOffset);
  s.shadow.angle = effect_shell::ReadSlider(host, tables, kShadowAngle);
  s.shadow.blur = effect_shell::ReadSlider(host, tables, kShadowBlur);
  s.shadow.opacity = effect_shell::ReadSlider(host, tables, kShadowOpacity);
  s.shadow.target = effect_shell::ReadChoice(host, tables, kShadowTarget);
  return s;
}

// Works in place, so a second call on the same settings would scale the positions twice.
void PlacePositions(Settings& s, int32_t width, int32_t height, bool top_down, float aspect) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (GradientEnd* end :
       {&s.solid_first, &s.solid_second, &s.transparent_first, &s.transparent_second}) {
    end->x = w * end->x;
    // With a height of 1080 and a stored 0.25, the row is 270 when top_down is set and 810 when it
    // is clear, before the aspect is applied. The aspect gives x and y a common unit when pixels
    // are not square.
    end->y = (top_down ? h * end->y : h - h * end->y) * aspect;
  }
}

}  // namespace gradient_fill

// Works on pixel_aspect_, which the CPU and the GPU path share.
float CGradientFillMonster::RefreshAspect(const FrameInfo* info) {
  return effect_shell::RefreshPixelAspect(&pixel_aspect_, info);
}

// Returns false with nothing drawn when an argument, the attach or the format check fails. A later
// failure can leave working pictures in the destination.
bool CGradientFillMonster::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                        HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  const float aspect = RefreshAspect(info);
  // frame must live to the end of the method, as src, dst and the allocator all refer to it.
  effect_shell::CpuFrame frame(host);
  if (!frame.Attach(source, destination)) return false;
  ImageBuffer& src = frame.source;
  ImageBuffer& dst = frame.destination;
  // The kernels have variants for these frames only; others are left alone.
  if (!(IsEightBit(src.format) || IsFloatFrame(src.format)) || dst.format != src.format)
    return false;
  // The frames may differ in size. With a 1920 wide source and a 1280 wide destination, positions
  // are scaled to 1280 columns.
  Work work{src, dst, &frame.allocator, std::min(src.width, dst.width),
            std::min(src.height, dst.height)};
  Settings s = ReadSettings(host);
  PlacePositions(s, work.width, work.height, src.top_down != 0, aspect);

  ImageBuffer solid, transparent;
  if (!BuildSolidLayer(work, s, aspect, solid) ||
      !BuildTransparentLayer(work, s, aspect, transparent))
    return false;
  // The comparison is strict, so the default opacity of 0 skips the shadow step altogether.
  const bool shadow_on = s.shadow.opacity > kShadowOnCPU;
  // For a shadow between the layers the merge leaves the colour out, because ComposeShadowTarget
  // builds it from the separate layers. The background targets need it now, since the merged
  // picture is what goes over the shadow.
  const bool write_colour = !shadow_on || s.shadow.target == kOpaqueToBackground ||
                            s.shadow.target == kTransparentToBackground;
  if (!CombineTintLayers(&src, &dst, &solid, &transparent, write_colour)) return false;
  return !shadow_on || DrawShadow(work, s, info, solid, transparent);
}
