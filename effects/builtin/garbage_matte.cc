/*
 * Cuts a frame down to a curved, feathered quadrilateral, on the CPU in ProcessFrame and with GL
 * programs in OnProcessFrameGPU. Both paths turn the host's parameters into one Settings through
 * ReadSettings, build a matte of the region, and then combine source and matte, either as a
 * transparency cut or as the mask view. The constant tables are tied together by the order of
 * Param, and the parameter defaults are read out of the preset table. OnInitializeGPU prepares the
 * two composite programs that the GPU path chooses between.
 */
#include "effects/builtin/garbage_matte.h"

#include <GL/gl.h>

#include "gpu/matte_passes.h"
#include "gpu/pass_programs.h"
#include "gpu/pass_textures.h"
#include "gpu/shape_pass_programs.h"
#include "imageops/curved_quad_mask.h"
#include "imageops/mattes.h"

namespace {

// The order is shared by kParams, kToolTips and each preset's run of slots, so a new entry needs
// its place in all three. The four corners must stay consecutive and in this order, because the
// loops below reach them as kTopLeft + corner.
enum Param : uint32_t {
  kGroupBegin,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kCurve,
  kFeather,
  kInvert,
  kShowMask,
  kGroupEnd,
  kParamCount
};

constexpr const char* kPresetNames[] = {
    "Centered Square", "Cropped In",       "Keep Center Oval", "Keep Edges",
    "Keep Lower Left", "Keep Lower Right", "Keep Upper Left",  "Keep Upper Right",
    "Matte Left Side", "Matte Right Side", "Omit Center Oval", "Omit Edges",
    "Omit Lower Left", "Omit Lower Right", "Omit Upper Left",  "Omit Upper Right",
    "Pyramid",         "Reset to None",
};

// One preset in compact form: corners are fractions of the frame, so 0.5 is the middle, and the
// rows give curve and feather on a scale of 0 to 1.
struct PresetRow {
  float corners[8];  // top left, top right, bottom left, bottom right; x then y
  float curve, feather;
  bool invert, show_mask;
};

// Rows pair with kPresetNames by position. Each Keep row has an Omit twin with the same corners,
// curve and feather and the opposite invert, so a change to one belongs in the other too. The
// Matte rows name the side that goes: Matte Left Side spans x from 0.5 to 1 without invert, which
// leaves the left half transparent. The last row covers the whole frame with no curve or feather.
constexpr PresetRow kPresetRows[] = {
    {{0.197917f, 0, 0.802083f, 0, 0.197917f, 1, 0.802083f, 1}, 0, 0, false, false},
    {{0.0625f, 0.092593f, 0.9375f, 0.092593f, 0.0625f, 0.902778f, 0.9375f, 0.902778f},
     0,
     0,
     false,
     false},
    {{0.05f, 0.05f, 0.95f, 0.05f, 0.05f, 0.95f, 0.95f, 0.95f}, 1, 0.15f, false, false},
    {{0.14995f, 0, 0.85005f, 0, 0.14995f, 1, 0.85005f, 1}, 0, 0.15f, true, false},
    {{0, 0.49995f, 0.50005f, 0.49995f, 0, 1, 0.5f, 1}, 0.041889f, 0.08478f, false, false},
    {{0.50005f, 0.49995f, 1, 0.49995f, 0.50005f, 1, 1, 1}, 0.041889f, 0.08478f, false, false},
    {{0, 0, 0.50005f, 0, 0, 0.49995f, 0.50005f, 0.49995f}, 0.041889f, 0.08478f, false, false},
    {{0.5f, 0, 1, 0, 0.5f, 0.49995f, 1, 0.49995f}, 0.041889f, 0.08478f, false, false},
    {{0.5f, 0, 1, 0, 0.5f, 1, 1, 1}, 0, 0, false, false},
    {{0, 0, 0.5f, 0, 0, 1, 0.5f, 1}, 0, 0, false, false},
    {{0.05f, 0.05f, 0.95f, 0.05f, 0.05f, 0.95f, 0.95f, 0.95f}, 1, 0.15f, true, false},
    {{0.14995f, 0, 0.85005f, 0, 0.14995f, 1, 0.85005f, 1}, 0, 0.15f, false, false},
    {{0, 0.49995f, 0.50005f, 0.49995f, 0, 1, 0.5f, 1}, 0.041889f, 0.08478f, true, false},
    {{0.50005f, 0.49995f, 1, 0.49995f, 0.50005f, 1, 1, 1}, 0.041889f, 0.08478f, true, false},
    {{0, 0, 0.50005f, 0, 0, 0.49995f, 0.50005f, 0.49995f}, 0.041889f, 0.08478f, true, false},
    {{0.5f, 0, 1, 0, 0.5f, 0.49995f, 1, 0.49995f}, 0.041889f, 0.08478f, true, false},
    {{0.395833f, 0, 0.59375f, 0, 0, 1, 1, 1}, 0, 0, false, false},
    {{0, 0, 1, 0, 0, 1, 1, 1}, 0, 0, false, false},
};

// The group entries' slots hold no value.
constexpr auto kPresets = builtin::MakePresetTable<kParamCount>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slots) {
      for (uint32_t corner = 0; corner < 4; ++corner) {
        slots[kTopLeft + corner] = PointValue(row.corners[2 * corner], row.corners[2 * corner + 1]);
      }
      slots[kCurve] = SliderValue(row.curve);
      slots[kFeather] = SliderValue(row.feather);
      slots[kInvert] = FlagValue(row.invert);
      slots[kShowMask] = FlagValue(row.show_mask);
    });

// Every default is the value of preset 1, "Cropped In".
constexpr const ParamPayload* kDefaults = &kPresets.values[1 * kParamCount];

constexpr BuiltinParam kParams[] = {
    {kParamGroup, "Garbage Matte", kDefaults[kGroupBegin], 0, 0, 0, 0, 0, 0, 0, 0},
    {kParamPoint, "Top Left", kDefaults[kTopLeft], 0, 0, 0, 10, 10, 200, 30},
    {kParamPoint, "Top Right", kDefaults[kTopRight], 0, 0, 0, 210, 10, 200, 30},
    {kParamPoint, "Bottom Left", kDefaults[kBottomLeft], 0, 0, 0, 10, 110, 200, 30},
    {kParamPoint, "Bottom Right", kDefaults[kBottomRight], 0, 0, 0, 210, 110, 200, 30},
    {kParamFloat, "Curve", kDefaults[kCurve], 0, 100, 1, 410, 10, 66, 30},
    {kParamFloat, "Feather", kDefaults[kFeather], 0, 100, 1, 485, 10, 66, 30},
    {kParamBool, "Invert", kDefaults[kInvert], 0, 0, 0, 410, 110, 130, 10},
    {kParamBool, "Show Mask", kDefaults[kShowMask], 0, 0, 0, 410, 140, 130, 10},
    {kParamGroup, "Garbage Matte", kDefaults[kGroupEnd], 0, 0, 0, 0, -5, 542, 205, 1},
};
static_assert(sizeof kParams / sizeof kParams[0] == kParamCount);

constexpr const char* kToolTips[] = {
    nullptr,
    "Sets the top left corner of the garbage matte",
    "Sets the top right corner of the garbage matte",
    "Sets the bottom left corner of the garbage matte",
    "Sets the bottom right corner of the garbage matte",
    "Sets the roundness of the garbage matte",
    "Blurs the edges of the garbage matte",
    "Reverses the garbage matte",
    "Shows the area outside the garbage matte as a negative image",
    nullptr,
};

// The parameters of one frame as the matte operations take them.
struct Settings {
  float corners[8];
  float curve;
  float feather;  // twice the slider
  bool keep_inside;
  bool show_mask;
};

// Every value must come from the host: a frame whose parameters the host cannot deliver
// is not drawn at all.
bool ReadSettings(IVideoHost* host, Settings* out) {
  const BuiltinTables& tables = CGarbageMatte::kTables;
  ParamValue value;
  // A failed read returns at once and leaves out part-filled, so callers must not use it after a
  // false.
  for (uint32_t corner = 0; corner < 4; ++corner) {
    if (!builtin::ReadParam(host, tables, kTopLeft + corner, &value)) return false;
    out->corners[2 * corner] = value.payload.point[0];
    out->corners[2 * corner + 1] = value.payload.point[1];
  }
  if (!builtin::ReadParam(host, tables, kCurve, &value)) return false;
  out->curve = builtin::HeldSlider(tables, kCurve, value.payload.slider);
  if (!builtin::ReadParam(host, tables, kFeather, &value)) return false;
  // A slider at 0.15 becomes 0.3 here; the CPU and GPU paths both take this doubled value.
  out->feather = 2.0f * builtin::HeldSlider(tables, kFeather, value.payload.slider);
  if (!builtin::ReadParam(host, tables, kInvert, &value)) return false;
  // The flag is turned round here: Invert off means the inside of the region stays.
  out->keep_inside = value.payload.flag == 0;
  if (!builtin::ReadParam(host, tables, kShowMask, &value)) return false;
  out->show_mask = value.payload.flag != 0;
  return true;
}

}  // namespace

const BuiltinTables CGarbageMatte::kTables = {
    effect_identity::kGarbageMatte, kParams, kPresetNames, kPresets.values, kToolTips,
};

bool CGarbageMatte::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                 HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  ImageBuffer src, dst;
  // A negative stride turns the view's flag with its rows, so the matte lies where the
  // picture's points are whatever way the host walks the frame.
  src.AttachHostFrame(source);
  dst.AttachHostFrame(destination);
  MemoryAllocator allocator(host);
  Settings settings;
  if (!ReadSettings(host, &settings)) return false;

  // The matte is made before the destination is written: one that cannot be made (memory
  // runs out) fails the frame, and the destination stays as the host gave it.
  ImageBuffer matte;
  // Success alone is not enough: a matte without pixels also fails the frame, as both operations
  // below read it.
  if (!BuildCurvedQuadMask(&src, &matte, &allocator, info, settings.corners, settings.curve,
                           settings.feather, settings.keep_inside) ||
      matte.data == nullptr) {
    return false;
  }
  return settings.show_mask ? ShowMaskView(&src, &matte, &dst, &allocator)
                            : ApplyMask(&src, &matte, &dst, &allocator);
}

// Entry i of one list pairs with entry i of the other, so the same vertex program stands twice,
// once for each composite, and both lists close with a null. The program check runs only after
// initialization has succeeded.
bool CGarbageMatte::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  if (caps == nullptr) return false;
  const ProgramDescriptor vertex = pass_programs::TwoStageVertex();
  const ProgramDescriptor composite = shape_pass_programs::MatteCompositeFragment();
  const ProgramDescriptor inverted = shape_pass_programs::MatteCompositeInvertedFragment();
  const ProgramDescriptor* const vertices[] = {&vertex, &vertex, nullptr};
  const ProgramDescriptor* const fragments[] = {&composite, &inverted, nullptr};
  return builtin::InitializeGPUPrograms(this, host, caps, vertices, fragments) &&
         CheckGarbageMattePrograms(*this);
}

// Runs the CPU path's steps as passes: the matte is drawn into one texture, the composite into a
// second, and that one is copied to the destination. Frames under one pixel in either direction
// are refused before any texture is made.
bool CGarbageMatte::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                      GPUFrame* destination, const FrameInfo* info) {
  if (host == nullptr || info == nullptr || source == nullptr || destination == nullptr ||
      source->width < 1 || source->height < 1 || destination->width < 1 ||
      destination->height < 1) {
    return false;
  }
  Settings settings;
  if (!ReadSettings(host, &settings)) return false;

  PassTextures textures(this);
  const uint32_t format = UnswappedFormat(source->format);
  GPUFrame* matte = textures.Make(source->width, source->height, format);
  GPUFrame* work = textures.Make(source->width, source->height, format);
  if (source->texture != nullptr) source->texture->SetFilter(GL_LINEAR);
  // Null textures are skipped here because the check for them comes after the loop. Both take the
  // source's orientation, so that the passes between them agree on which way up the picture lies.
  for (GPUFrame* texture : {matte, work}) {
    if (texture == nullptr) continue;
    texture->orientation = source->orientation;
    texture->texture->SetFilter(GL_LINEAR);
  }
  if (matte == nullptr || work == nullptr) return false;

  SetupView(10.0f, 10.0f);
  // The matte step is handed work as well; the composite puts its result there afterwards, so
  // nothing the matte step leaves in it may be relied on later.
  bool ok = DrawMatteGPU(*this, matte, info, settings.corners, settings.curve, settings.feather,
                         settings.keep_inside, work);
  if (ok) {
    ok = settings.show_mask ? MatteCompositeInvertedPass(*this, source, matte, work)
                            : MatteCompositePass(*this, source, matte, work);
  }
  // The render target is let go before work, which was just drawn into, is read as the source of
  // the copy.
  SetRenderTarget(nullptr);
  OutputCopy(work, destination);
  return ok;
}
