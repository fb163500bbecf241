/*
 * Defines the control panel, presets and CPU rendering of a feathered region whose inside and
 * outside are adjusted separately. Preset rows written in panel units become stored slot values at
 * compile time, and the first one also supplies the parameter defaults. For a frame, ProcessFrame
 * builds a mask from the host's settings, adjusts and blurs the source into a scratch image and
 * again into the destination, then composites the two. The tables are matched by position, so the
 * parameter enum, parameter rows, tooltips and preset slots must keep one order.
 */
#include "effects/motion/shaped_spotlight.h"

#include <algorithm>

#include "effects/motion/spotlight_adjustments.h"
#include "effects/motion/spotlight_mask.h"
#include "effects/motion/spotlight_programs.h"
#include "gpu/pass_programs.h"
#include "imageops/compositing.h"
#include "imageops/convolution_filters.h"
#include "imageops/image_copies.h"

using namespace shaped_spotlight;

namespace {

// Filler of the slots of group lines in the preset rows.
constexpr ParamPayload kFiller = {{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}};

// A set of adjustments in the panel's units: tint, saturation and brightness -100..100,
// clarity and blur 0..100.
struct PanelSet {
  // Packed with red in the lowest byte, then green, then blue, as SpotlightLevelsOf unpacks it:
  // 0x000000FF is pure red and 0x00550000 a dark blue.
  uint32_t colour;
  float tint, saturation, brightness, clarity, blur;
};

struct PresetRow {
  // Four x, y pairs row by row: top left, top right, bottom left, bottom right. This is the order
  // of kTopLeft to kBottomRight, not a walk around the outline.
  float corners[8];
  float curve, feather;  // 0..100
  bool invert;
  PanelSet foreground, background;
};

constexpr float kOval[8] = {0.05f, 0.05f, 0.95f, 0.05f, 0.05f, 0.95f, 0.95f, 0.95f};
constexpr float kCentre[8] = {0.3f, 0.25f, 0.7f, 0.25f, 0.3f, 0.75f, 0.7f, 0.75f};
constexpr float kSmall[8] = {0.38f, 0.3f, 0.62f, 0.3f, 0.38f, 0.7f, 0.62f, 0.7f};
constexpr float kBandAcross[8] = {0, 0.35f, 1, 0.35f, 0, 0.65f, 1, 0.65f};
constexpr float kBandDown[8] = {0.3f, 0, 0.7f, 0, 0.3f, 1, 0.7f, 1};
constexpr float kCone[8] = {0.3f, 0, 0.7f, 0, 0.1f, 1, 0.9f, 1};
constexpr float kSlice[8] = {0, 0.3f, 1, 0.55f, 0, 0.45f, 1, 0.7f};

// The colour has no effect while the tint strength is 0, because SpotlightLevelsOf multiplies it
// by a range of 0; it still gives the colour control its default.
constexpr PanelSet kForegroundNone{0x00550000, 0, 0, 0, 0, 0};
constexpr PanelSet kBackgroundNone{0x00005500, 0, 0, 0, 0, 0};

// None of the rows below passes invert, so each preset stores it as false.
constexpr PresetRow Row(const float (&corners)[8], float curve, float feather, PanelSet fg,
                        PanelSet bg, bool invert = false) {
  PresetRow row{};
  for (int i = 0; i < 8; ++i) row.corners[i] = corners[i];
  row.curve = curve;
  row.feather = feather;
  row.invert = invert;
  row.foreground = fg;
  row.background = bg;
  return row;
}

// The position in this list is the preset's number and pairs the name with a row of kPresetRows,
// so both lists must be changed together.
constexpr const char* kPresetNames[] = {
    "Reset to None",
    "Arthouse Dreams",
    "Black N White Center",
    "Blind Spot",
    "Blurred Spot",
    "Bright Oval Spot",
    "Bright Spot",
    "Burnt Peephole",
    "Ceiling Light",
    "Center Boost",
    "Circle Overlay",
    "Classic Portrait",
    "Classy Emphasis",
    "Clear Spot",
    "Cross Band",
    "Dark Spot",
    "Dark Vignette",
    "Focus Attention",
    "Frosted Snow Globe",
    "Glowing Orb",
    "Home  Movies",
    "Isolate",
    "Lava Lamp",
    "Light Vignette",
    "Monochrome Band",
    "Rack Focus",
    "Red Ball",
    "Searchlight",
    "Sepia Sides",
    "Show Must Go On",
    "Soft Soother",
    "Subtle Accent",
    "Swamp Alien Eye",
    "Sword Slice",
};

constexpr PanelSet Fg(float tint, float saturation, float brightness, float clarity, float blur,
                      uint32_t colour = 0x00550000) {
  return {colour, tint, saturation, brightness, clarity, blur};
}
constexpr PanelSet Bg(float tint, float saturation, float brightness, float clarity, float blur,
                      uint32_t colour = 0x00005500) {
  return {colour, tint, saturation, brightness, clarity, blur};
}

// Each row reads corners, curve, feather, inside set, outside set. Traced for the third row: an
// inside saturation of -100 is stored as 0, SpotlightLevelsOf turns that into a mix of 1, and the
// inside is drawn in gray.
constexpr PresetRow kPresetRows[] = {
    Row(kOval, 100, 15, kForegroundNone, kBackgroundNone),
    Row(kOval, 100, 40, Fg(20, 10, 10, 20, 0, 0x00C06030), Bg(30, -60, -20, 0, 15, 0x00204080)),
    Row(kCentre, 60, 10, Fg(0, -100, 0, 0, 0), kBackgroundNone),
    Row(kSmall, 100, 10, Fg(0, 0, -100, 0, 0), kBackgroundNone),
    Row(kCentre, 100, 10, Fg(0, 0, 0, 0, 30), kBackgroundNone),
    Row(kOval, 100, 20, Fg(0, 0, 40, 0, 0), Bg(0, 0, -40, 0, 0)),
    Row(kSmall, 100, 25, Fg(0, 0, 50, 0, 0), kBackgroundNone),
    Row(kSmall, 100, 30, kForegroundNone, Bg(60, -20, -60, 40, 5, 0x000040A0)),
    Row(kCone, 20, 30, Fg(20, 0, 30, 0, 0, 0x0080E0FF), Bg(0, 0, -50, 0, 0)),
    Row(kCentre, 100, 30, Fg(0, 30, 15, 30, 0), kBackgroundNone),
    Row(kCentre, 100, 0, kForegroundNone, Bg(80, 0, 0, 0, 0, 0x00FFFFFF)),
    Row(kOval, 100, 50, kForegroundNone, Bg(0, 0, -60, 0, 0)),
    Row(kCentre, 80, 35, Fg(0, 0, 0, 30, 0), Bg(0, -50, -20, 0, 5)),
    Row(kCentre, 100, 15, kForegroundNone, Bg(0, 0, 0, 0, 20)),
    Row(kBandAcross, 0, 5, kForegroundNone, Bg(0, -80, -30, 0, 0)),
    Row(kSmall, 100, 20, Fg(0, 0, -60, 0, 0), kBackgroundNone),
    Row(kOval, 100, 60, kForegroundNone, Bg(0, 0, -80, 0, 0)),
    Row(kCentre, 100, 25, Fg(0, 0, 0, 20, 0), Bg(0, 0, -20, 0, 25)),
    Row(kCentre, 100, 10, Fg(30, -20, 20, 0, 0, 0x00FFE0C0), Bg(60, -50, 0, 0, 30, 0x00FFFFFF)),
    Row(kSmall, 100, 40, Fg(50, 20, 40, 0, 10, 0x0040C0FF), Bg(0, 0, -40, 0, 0)),
    Row(kOval, 100, 40, Fg(30, -30, 0, 0, 3, 0x003080C0), Bg(40, -50, -40, 0, 8, 0x00204060)),
    Row(kCentre, 40, 5, kForegroundNone, Bg(0, -100, 0, 0, 0)),
    Row(kBandDown, 100, 40, Fg(70, 40, 10, 30, 10, 0x000050FF), Bg(60, 0, -30, 0, 20, 0x00400080)),
    Row(kOval, 100, 60, kForegroundNone, Bg(0, 0, 40, 0, 0)),
    Row(kBandAcross, 0, 5, Fg(0, -100, 0, 0, 0), kBackgroundNone),
    Row(kOval, 100, 30, kForegroundNone, Bg(0, 0, 0, 0, 40)),
    Row(kSmall, 100, 5, Fg(80, 20, 0, 0, 0, 0x000000FF), kBackgroundNone),
    Row(kSmall, 100, 15, Fg(0, 0, 30, 20, 0), Bg(0, -40, -80, 0, 0)),
    Row(kBandDown, 0, 20, kForegroundNone, Bg(60, -100, 0, 0, 0, 0x004080B0)),
    Row(kSmall, 100, 20, Fg(30, 0, 40, 20, 0, 0x0080E0FF), Bg(0, -50, -100, 0, 0)),
    Row(kOval, 100, 50, Fg(10, -10, 10, 0, 5, 0x00C0A080), Bg(0, -20, 10, 0, 15)),
    Row(kCentre, 100, 40, Fg(0, 15, 10, 0, 0), Bg(0, -15, -10, 0, 0)),
    Row(kSmall, 100, 10, Fg(70, 50, 20, 50, 0, 0x0080FF00), Bg(60, -30, -40, 0, 10, 0x00206020)),
    Row(kSlice, 0, 2, Fg(0, 0, 40, 40, 0), Bg(0, -30, -50, 0, 0)),
};

// Panel values to stored ones: the signed sliders show -100..100, the others 0..100.
constexpr float Signed(float v) {
  // Neutral is 0.5, not 0: -100 gives 0, -60 gives 0.2, 0 gives 0.5 and 100 gives 1. A signed slot
  // left at zero would therefore mean the lowest setting.
  return (v + 100.0f) / 200.0f;
}
constexpr float Unsigned(float v) {
  return v / 100.0f;
}

// slots points at the set's tint colour, not at its group line. One function serves both sets
// because their six parameters follow each other in the order of SetOffset.
constexpr void FillSet(const PanelSet& set, ParamPayload* slots) {
  slots[kTintColour] = ColourValue(set.colour);
  slots[kTintStrength] = SliderValue(Signed(set.tint));
  slots[kSaturation] = SliderValue(Signed(set.saturation));
  slots[kBrightness] = SliderValue(Signed(set.brightness));
  slots[kClarity] = SliderValue(Unsigned(set.clarity));
  slots[kBlur] = SliderValue(Unsigned(set.blur));
}

constexpr auto kPresets = effect_shell::MakePresetTable<kParamCount>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slots) {
      slots[kShapeBegin] = kFiller;
      for (uint32_t corner = 0; corner < 4; ++corner) {
        slots[kTopLeft + corner] = PointValue(row.corners[2 * corner], row.corners[2 * corner + 1]);
      }
      slots[kCurve] = SliderValue(Unsigned(row.curve));
      slots[kFeather] = SliderValue(Unsigned(row.feather));
      slots[kInvert] = FlagValue(row.invert);
      FillSet(row.foreground, slots + kForegroundTint);
      FillSet(row.background, slots + kBackgroundTint);
    });

// The defaults are "Reset to None".
constexpr const ParamPayload* kDefaults = kPresets.values;

constexpr ParamPayload kNoValue{};

// A row's index is the parameter number that ReadSettings and the presets use. The limits
// -100..100 and 0..100 are panel units, while the defaults beside them are stored 0..1 values, so
// a neutral signed slider has the default 0.5. A final 1 marks the rows that close a group.
constexpr EffectParam kParams[] = {
    {kParamGroup, "Shape", kNoValue, 0, 0, 0, 0, 0, -18, 30},
    {kParamPoint, "Top Left", kDefaults[kTopLeft], 0, 0, 0, 13, 18, 198, 30},
    {kParamPoint, "Top Right", kDefaults[kTopRight], 0, 0, 0, 15, 110, 198, 30},
    {kParamPoint, "Bottom Left", kDefaults[kBottomLeft], 0, 0, 0, 17, 205, 198, 30},
    {kParamPoint, "Bottom Right", kDefaults[kBottomRight], 0, 0, 0, 18, 300, 198, 30},
    {kParamFloat, "Curve", kDefaults[kCurve], 0, 100, 1, 15, 416, 66, 30},
    {kParamFloat, "Feather", kDefaults[kFeather], 0, 100, 1, 117, 417, 66, 30},
    {kParamBool, "Invert", kDefaults[kInvert], 0, 0, 0, 179, 410, 130, 10},
    {kParamGroup, "Shape", kNoValue, 0, 0, 0, 0, 0, 200, 405, 1},
    {kParamGroup, "Foreground", kNoValue, 0, 0, 0, 225, 20, -18, 30},
    {kParamColour, "Tint", kDefaults[kForegroundTint], 0, 0, 0, 225, 19, 48, 30},
    {kParamFloat, "Tint", kDefaults[kForegroundTint + 1], -100, 100, 1, 291, 19, 48, 30},
    {kParamFloat, "Saturation", kDefaults[kForegroundTint + 2], -100, 100, 1, 357, 19, 48, 30},
    {kParamFloat, "Brightness", kDefaults[kForegroundTint + 3], -100, 100, 1, 225, 109, 48, 30},
    {kParamFloat, "Clarity", kDefaults[kForegroundTint + 4], 0, 100, 1, 291, 109, 48, 30},
    {kParamFloat, "Blur", kDefaults[kForegroundTint + 5], 0, 100, 1, 357, 109, 48, 30},
    {kParamGroup, "Foreground", kNoValue, 0, 0, 0, 214, 0, 200, 200, 1},
    {kParamGroup, "Background", kNoValue, 0, 0, 0, 205, 310, -18, 30},
    {kParamColour, "Tint", kDefaults[kBackgroundTint], 0, 0, 0, 225, 222, 48, 30},
    {kParamFloat, "Tint", kDefaults[kBackgroundTint + 1], -100, 100, 1, 291, 222, 48, 30},
    {kParamFloat, "Saturation", kDefaults[kBackgroundTint + 2], -100, 100, 1, 357, 222, 48, 30},
    {kParamFloat, "Brightness", kDefaults[kBackgroundTint + 3], -100, 100, 1, 225, 312, 48, 30},
    {kParamFloat, "Clarity", kDefaults[kBackgroundTint + 4], 0, 100, 1, 291, 312, 48, 30},
    {kParamFloat, "Blur", kDefaults[kBackgroundTint + 5], 0, 100, 1, 357, 312, 48, 30},
    {kParamGroup, "Background", kNoValue, 0, 0, 0, 214, 205, 200, 200, 1},
};
// Checks the count alone: two rows swapped by mistake still compile and would attach a control to
// another setting.
static_assert(sizeof kParams / sizeof kParams[0] == kParamCount);

// The texts were written for a centre-tilt-size shape; each stands by the row it fits.
constexpr const char* kToolTips[] = {
    "Controls position and dimensions of ShapedSpotlight",
    "Moves ShapedSpotlight within image",
    "Moves ShapedSpotlight within image",
    "Moves ShapedSpotlight within image",
    "Moves ShapedSpotlight within image",
    "Changes size of ShapedSpotlight",
    "Softens edges of ShapedSpotlight",
    nullptr,
    nullptr,
    "Adjusts inside the borders of ShapedSpotlight",
    "Sets tint",
    "Adjusts strength of tint",
    "Adjusts saturation",
    "Adjusts brightness",
    "Sets contrast for dynamic range",
    "Adjusts blur and focus",
    nullptr,
    "Adjusts outside the borders of ShapedSpotlight",
    "Sets tint",
    "Adjusts strength of tint",
    "Adjusts saturation",
    "Adjusts brightness",
    "Sets contrast for dynamic range",
    "Adjusts blur and focus",
};

// Preset rows hold one slot fewer than there are parameters.
constexpr uint32_t kPresetColumns = 24;

// first is the index of the set's tint colour: for the foreground it is 10, so the blur comes from
// parameter 15.
AdjustmentSet ReadSet(IVideoHost* host, uint32_t first) {
  const EffectTables& tables = CShapedSpotlight::kTables;
  AdjustmentSet set;
  set.tint_colour = effect_shell::ReadColour(host, tables, first + kTintColour);
  set.tint = effect_shell::ReadSlider(host, tables, first + kTintStrength);
  set.saturation = effect_shell::ReadSlider(host, tables, first + kSaturation);
  set.brightness = effect_shell::ReadSlider(host, tables, first + kBrightness);
  set.clarity = effect_shell::ReadSlider(host, tables, first + kClarity);
  set.blur = effect_shell::ReadSlider(host, tables, first + kBlur);
  return set;
}

// Puts the set into the argument order of AdjustSpotlightRegion, which takes clarity before
// brightness. Both are plain floats, so an exchange of the two would compile and go unnoticed.
bool Adjust(const ImageBuffer* src, ImageBuffer* dst, const AdjustmentSet& set) {
  return AdjustSpotlightRegion(src, dst, set.tint, set.tint_colour, set.saturation, set.clarity,
                               set.brightness);
}

// The blur of one set: 0.1 x the source's width x v across, down scaled by the field
// (half on a field) and divided by the pixel aspect; nothing for v = 0. Frames too small
// for TentBlur stay sharp.
void Blur(ImageBuffer* image, float v, int32_t source_width, const FrameInfo* info, float aspect,
          MemoryAllocator* allocator) {
  // Written as a negated comparison so that NaN also leaves the image unblurred.
  if (!(v > 0.0f)) return;
  // For a source 1920 wide and v = 0.3 this is 57.6; with an aspect of 1, down is then 57.6 on a
  // full frame and 28.8 on a field.
  const float across = 0.1f * static_cast<float>(source_width) * v;
  const float down = across * (info->field_code == 3 ? 1.0f : 0.5f) / aspect;
  TentBlur(image, image, across, down, allocator, true);
}

}  // namespace

const EffectTables CShapedSpotlight::kTables = {
    effect_identity::kShapedSpotlight, kParams, kPresetNames, kPresets.values, kToolTips,
};

namespace shaped_spotlight {

// ProcessFrame and the GPU path both take their values from here, so the two render from the same
// settings. Callers apply their own factors, such as the doubled feather.
Settings ReadSettings(IVideoHost* host) {
  const EffectTables& tables = CShapedSpotlight::kTables;
  Settings s;
  for (uint32_t corner = 0; corner < 4; ++corner)
    effect_shell::ReadPoint(host, tables, kTopLeft + corner, &s.corners[2 * corner],
                            &s.corners[2 * corner + 1]);
  s.curve = effect_shell::ReadSlider(host, tables, kCurve);
  s.feather = effect_shell::ReadSlider(host, tables, kFeather);
  s.invert = effect_shell::ReadFlag(host, tables, kInvert);
  s.foreground = ReadSet(host, kForegroundTint);
  s.background = ReadSet(host, kBackgroundTint);
  return s;
}

}  // namespace shaped_spotlight

// Index 24, the closing background group line, is refused before the lookup because the preset
// rows have no column for it.
bool CShapedSpotlight::GetPresetValue(uint32_t preset, uint32_t parameter, void* out) {
  return parameter < kPresetColumns && effect_shell::PresetValue(kTables, preset, parameter, out);
}

// The outside is built directly in the destination, so a failure after that point returns false
// with the destination already changed. The unnamed second input is not used.
bool CShapedSpotlight::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                    HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  // Must precede the blurs, which divide their vertical size by the aspect stored here.
  ComputePixelAspect(&pixel_aspect_, info, false);
  effect_shell::CpuFrame frame(host);
  if (!frame.Attach(source, destination)) return false;
  const Settings s = ReadSettings(host);
  ImageBuffer& src = frame.source;
  ImageBuffer& dst = frame.destination;
  MemoryAllocator* allocator = &frame.allocator;

  ImageBuffer mask;
  // A preset feather of 15 is stored as 0.15 and reaches the mask as 0.3. The doubling and the
  // negated invert are repeated in the GPU path and have to change in both places together.
  if (!BuildSpotlightMask(&src, &mask, allocator, info, s.corners, s.curve, 2.0f * s.feather,
                          !s.invert))
    return false;
  ImageBuffer inside;
  const bool bytes = src.format == kFormatBGRA8 || src.format == kFormatARGB8;
  // The scratch image takes the source's format because AdjustSpotlightRegion refuses a pair of
  // different formats. Anything but the two 8-bit formats is sized as four floats; a format that
  // is neither makes the Adjust call below return false.
  if (!inside.Allocate(std::min(src.width, dst.width), std::min(src.height, dst.height),
                       bytes ? 4 : 16, allocator, src.format, 0))
    return false;
  const float aspect = pixel_aspect_.aspect;
  // Both Adjust calls read the unadjusted source, not each other's result; the final alpha copy
  // reads it as well.
  if (!Adjust(&src, &inside, s.foreground)) return false;
  // Blurred before the mask goes into this image's alpha, so the region's border is softened by
  // the feather and not by the blur slider. Both blurs are sized from the source's width, which
  // keeps them on one scale.
  Blur(&inside, s.foreground.blur, src.width, info, aspect, allocator);
  if (!Adjust(&src, &dst, s.background)) return false;
  Blur(&dst, s.background.blur, src.width, info, aspect, allocator);
  // The mask mixes inside and outside by itself: the outside is made opaque for the
  // composite, so that a translucent source keeps its colours there, and gets the
  // source's alpha back afterwards.
  const int32_t alpha = inside.AlphaIndex();
  // The mask must be in the inside's alpha and the outside opaque before the composite runs. The
  // source's alpha comes last because the 255 set here would replace it. The && chain stops at the
  // first step that fails.
  return CopyChannel(&mask, &inside, 0, alpha) && SetChannel(&dst, alpha, 255) &&
         AlphaCompositeImages(&inside, &dst, &dst, 0) &&
         CopyChannel(&src, &dst, src.AlphaIndex(), dst.AlphaIndex());
}

// The arrays hold pointers to the local descriptors, which must stay alive during the
// InitializeGPUPrograms call. Each list closes with nullptr, so a new program goes before it.
bool CShapedSpotlight::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  if (caps == nullptr) return false;
  const ProgramDescriptor common = pass_programs::CommonVertex();
  const ProgramDescriptor adjust = spotlight_programs::AdjustFragment();
  const ProgramDescriptor composite_vertex = spotlight_programs::CompositeVertex();
  const ProgramDescriptor composite = spotlight_programs::CompositeFragment();
  const ProgramDescriptor* const vertices[] = {&common, &composite_vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&adjust, &composite, nullptr};
  return effect_shell::InitializeGPUPrograms(this, host, caps, vertices, fragments);
}
