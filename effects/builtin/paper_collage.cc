/*
 * Draws the collage on the CPU, and holds the parameter tables and the small conversions from
 * slider values to pixel counts and radians that the GPU path uses too. ProcessFrame reads the
 * settings, brings the source to 8-bit BGRA where it is in another format, takes a grey plane from
 * it and smooths that. RenderCollage then gets the colour image and the grey plane, and its result
 * is converted back to the destination's format before the source's alpha is put in. Blur width
 * and layer distance are fractions of the image height, so a setting keeps its look across frame
 * sizes. The parameter tables are tied together by position, in the order of the Param
 * enumerators.
 */
#include "effects/builtin/paper_collage.h"

#include <algorithm>

#include "effects/builtin/frame_geometry.h"
#include "effects/builtin/paper_collage_render.h"
#include "imageops/convolution_filters.h"
#include "imageops/format_conversion.h"
#include "imageops/image_copies.h"

namespace {

// These values index kParams, kToolTips and each preset's payloads, so a new or moved enumerator
// needs the same change in both tables.
enum Param : uint32_t {
  kRounding,
  kLayers,
  kBalance,
  kForeground,
  kBackground,
  kBlendColors,
  kContrast,
  kDistance,
  kAngle,
  kShadowColour,
  kShadowStrength,
  kParamCount
};

// Defaults are fractions, not the numbers of the range beside them: ProcessFrame multiplies by
// them directly and takes 1 - strength.
constexpr BuiltinParam kParams[] = {
    {kParamFloat, "Rounding", SliderValue(0.5f), 0, 100, 1, 0, 0, 48, 30},
    {kParamFloat, "Layers", SliderValue(0.5f), 2, 8, 0, 66, 0, 48, 30},
    {kParamFloat, "Balance", SliderValue(0.5f), -100, 100, 0, 132, 0, 48, 30},
    {kParamColour, "Foreground", ColourValue(0xFFFFFF), 0, 0, 0, 0, 90, 48, 30},
    {kParamColour, "Background", ColourValue(0x7F7F7F), 0, 0, 0, 66, 90, 48, 30},
    {kParamFloat, "Blend Colors", SliderValue(1.0f), 0, 100, 1, 132, 90, 48, 30},
    {kParamFloat, "Contrast", SliderValue(1.0f), 0, 100, 1, 198, 90, 48, 30},
    {kParamFloat, "Distance", SliderValue(0.5f), 0, 100, 1, 0, 180, 48, 30},
    {kParamFloat, "Angle", SliderValue(0.0f), 0, 360, 1, 66, 180, 48, 30},
    {kParamColour, "Shadow", ColourValue(0x000000), 0, 0, 0, 132, 180, 48, 30},
    {kParamFloat, "Shadow", SliderValue(0.5f), 0, 100, 1, 198, 180, 48, 30},
};
// Checks the count only: two swapped rows would still compile and give each parameter the other's
// type, default and range.
static_assert(sizeof kParams / sizeof kParams[0] == kParamCount);

constexpr const char* kPresetNames[] = {
    "Backlit",
    "Black and White",
    "Blue",
    "Chill",
    "Curvey Cuts",
    "Dark",
    "Etched",
    "Heat",
    "Ice",
    "Inverted",
    "Red",
    "Silhouette",
    "Topagraphic Map",
    "Yellow",
};

// The rows below fill this struct by position, so moving a field silently changes the meaning of
// the numbers in every preset; two neighbouring floats give no compile error.
struct PresetRow {
  float rounding, layers, balance;
  uint32_t foreground, background;
  float blend, contrast, distance, angle;
  uint32_t shadow_colour;
  float shadow_strength;
};

// Rows pair with kPresetNames by position, the first with "Backlit" and the last with "Yellow", so
// a preset is added or removed at the same place in both.
constexpr PresetRow kPresetRows[] = {
    {0.43500003f, 0.52f, 0.5001f, 0xFFFFFF, 0x000000, 1.0f, 0.355f, 0.635f, 0.65f, 0xFFFFFF, 1.0f},
    {0.125f, 0.005f, 0.5f, 0xFFFFFF, 0x7F7F7F, 1.0f, 1.0f, 0.0f, 0.0f, 0x000000, 0.5f},
    {0.275f, 1.0f, 0.5001f, 0xFF8000, 0xFF0000, 0.5651f, 0.245f, 0.6f, 0.14999999f, 0x000000,
     0.89f},
    {0.33f, 0.575f, 0.5001f, 0xFCF986, 0xFF6800, 0.1051f, 0.595f, 0.0f, 0.14999999f, 0x000000,
     0.89f},
    {1.0f, 0.61f, 0.5001f, 0x43FEFF, 0x5B4639, 1.0f, 0.0f, 1.0f, 0.14999999f, 0x000000, 1.0f},
    {0.35000002f, 1.0f, 0.81f, 0xC08000, 0x00376F, 0.28f, 0.455f, 0.635f, 0.17499998f, 0x000000,
     1.0f},
    {0.0f, 1.0f, 0.5001f, 0xA8D3FF, 0x5B4639, 0.42009997f, 0.45999998f, 0.225f, 0.635f, 0x000000,
     1.0f},
    {0.33f, 1.0f, 0.5001f, 0x47FDFE, 0x0000FF, 0.1051f, 0.28f, 0.0f, 0.14999999f, 0x000000, 0.89f},
    {0.0f, 0.79499996f, 0.43499997f, 0xFFFF82, 0xFFFFFF, 0.0f, 0.74f, 0.575f, 0.635f, 0xFFFF00,
     1.0f},
    {0.43500003f, 0.875f, 0.5001f, 0x000000, 0xFFFFFF, 0.0f, 0.57f, 0.635f, 0.65f, 0x000000, 1.0f},
    {0.275f, 1.0f, 0.5001f, 0x0000FF, 0x0000FF, 0.5901f, 0.38f, 0.6f, 0.14999999f, 0x000000, 0.89f},
    {1.0f, 0.0f, 0.5001f, 0x43FEFF, 0x5B4639, 1.0001f, 0.165f, 1.0f, 0.14999999f, 0x000000, 1.0f},
    {0.43f, 1.0f, 0.5f, 0xFFFF82, 0x000071, 0.0f, 0.0f, 0.46499997f, 0.21f, 0x000000, 1.0f},
    {0.275f, 1.0f, 0.5001f, 0x47FDFE, 0x00FFFF, 0.4451f, 0.245f, 0.6f, 0.14999999f, 0x000000,
     0.89f},
};

// Each value is stored under its enumerator, so the order of the fields in PresetRow does not have
// to follow Param. A parameter added to Param needs a line here as well.
constexpr auto kPresets = builtin::MakePresetTable<kParamCount>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* v) {
      v[kRounding] = SliderValue(row.rounding);
      v[kLayers] = SliderValue(row.layers);
      v[kBalance] = SliderValue(row.balance);
      v[kForeground] = ColourValue(row.foreground);
      v[kBackground] = ColourValue(row.background);
      v[kBlendColors] = SliderValue(row.blend);
      v[kContrast] = SliderValue(row.contrast);
      v[kDistance] = SliderValue(row.distance);
      v[kAngle] = SliderValue(row.angle);
      v[kShadowColour] = ColourValue(row.shadow_colour);
      v[kShadowStrength] = SliderValue(row.shadow_strength);
    });

constexpr const char* kToolTips[] = {
    "Sets smoothness of the curves",
    "Sets number of layers",
    "Controls range of slicing between light and dark",
    "Sets brightest colors for top of collage",
    "Sets darkest colors for bottom of collage",
    "Controls mix of Foreground and Background colors",
    "Sets the contrast between dark and light elements",
    "Sets height of each layer",
    "Controls angle of shadow between layers",
    "Tool to select color of shadow",
    "Sets strength of Shadow color\n",
};
static_assert(sizeof kToolTips / sizeof kToolTips[0] == kParamCount);

// The source's alpha into the destination, in the channel its format keeps it.
void CopySourceAlpha(const ImageBuffer& source, ImageBuffer& destination) {
  // Alpha is channel 3 in the BGRA layouts and channel 0 in the ARGB ones. The same index serves
  // both images because ProcessFrame has already turned away a destination of another format.
  switch (source.format) {
    case kFormatBGRA8:
    case kFormatBGRAF:
      CopyChannel(&source, &destination, 3, 3);
      break;
    case kFormatARGB8:
    case kFormatARGBF:
      CopyChannel(&source, &destination, 0, 0);
      break;
    default:
      break;
  }
}

}  // namespace

const BuiltinTables CEmbossedPaper::kTables = {
    effect_identity::kEmbossedPaper, kParams, kPresetNames, kPresets.values, kToolTips,
};

namespace paper {

Settings ReadSettings(IVideoHost* host) {
  const BuiltinTables& t = CEmbossedPaper::kTables;
  Settings s;
  // Separate statements fix the order in which the host is asked. The enumerator picks the
  // parameter, so this order is free to differ from that of Param.
  s.balance = builtin::ReadSlider(host, t, kBalance);
  s.rounding = builtin::ReadSlider(host, t, kRounding);
  s.layers = builtin::ReadSlider(host, t, kLayers);
  s.foreground = builtin::ReadColour(host, t, kForeground);
  s.background = builtin::ReadColour(host, t, kBackground);
  s.distance = builtin::ReadSlider(host, t, kDistance);
  s.shadow_colour = builtin::ReadColour(host, t, kShadowColour);
  s.blend = builtin::ReadSlider(host, t, kBlendColors);
  s.angle = builtin::ReadSlider(host, t, kAngle);
  s.shadow_strength = builtin::ReadSlider(host, t, kShadowStrength);
  s.contrast = builtin::ReadSlider(host, t, kContrast);
  return s;
}

bool SmoothGreyPlane(const ImageBuffer& plane, ImageBuffer& smoothed, float taps_x, float taps_y,
                     MemoryAllocator* allocator) {
  // A plane too small for the blur stays as it is.
  if (!TentBlurTakes(plane.width, plane.height)) return CopyImage(&plane, &smoothed);
  // False here is not yet a failure: the in-place blur below gets its turn, and only its result
  // decides.
  if (TentBlur(&plane, &smoothed, taps_x, taps_y, allocator, false)) return true;
  // The in-place blur reads its input from smoothed, so the plane has to be copied there first,
  // over whatever the first attempt left.
  CopyImage(&plane, &smoothed);
  return TentBlur(&smoothed, &smoothed, taps_x, taps_y, allocator, false);
}

// Callers use the result as a number: field + 1 is the factor, 1 or 2, for the horizontal blur and
// the shadow distance.
uint8_t FieldFlagOf(const FrameInfo* info) {
  return builtin::IsFieldFrame(info) ? 1 : 0;
}

// The angle runs backwards: 0 gives a full turn of about 6.283, 0.25 gives about 4.712 and 1 gives
// 0.
float ShadowAngleOf(float angle) {
  return 2.0f * ((1.0f - angle) * 3.1415925f);
}

int32_t LinesOf(float lines, float value, float factor, float times) {
  const float taps = lines * value * factor * times;
  // Written as a negated comparison so that NaN also ends as 0. With 1080 lines, value 0.5, factor
  // 0.15 and times 1, the product is 81 and passes through.
  if (!(taps >= 1.0f)) return 0;
  // The cap keeps the cast within int32_t, since converting a larger float, or infinity, is
  // undefined.
  return taps >= 2.0e9f ? 2000000000 : static_cast<int32_t>(taps);
}

}  // namespace paper

bool CEmbossedPaper::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                  HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  // The work images below take this object's allocator. Declared after it, they are destroyed
  // before it.
  builtin::CpuFrame frame(host);
  const paper::Settings s = paper::ReadSettings(host);
  // A frame that cannot be attached counts as handled; false is kept for missing arguments and for
  // steps that fail later.
  if (!frame.Attach(source, destination)) return true;
  ImageBuffer& src = frame.source;
  ImageBuffer& dst = frame.destination;
  const uint32_t code = src.format;
  // The write-back assumes the destination holds the source's kind of pixels.
  if (dst.format != code || dst.bytes_per_pixel != src.bytes_per_pixel) return true;
  if (code != kFormatBGRA8 && code != kFormatARGB8 && code != kFormatBGRAF && code != kFormatARGBF)
    return true;

  // The collage is drawn into a work image G and reaches the destination only once it is
  // whole: a step that runs out of memory fails the frame and leaves the destination as
  // the host gave it.
  const uint8_t field = paper::FieldFlagOf(info);
  const int32_t w0 = std::min(src.width, dst.width), h0 = std::min(src.height, dst.height);
  ImageBuffer work_c, G;
  // A BGRA8 source is read in place; the other formats point C at a converted copy. Float sources
  // are thus cut into layers at 8-bit precision.
  const ImageBuffer* C = &src;
  if (!G.Allocate(w0, h0, 4, &frame.allocator, kFormatBGRA8, 0)) return false;
  if (code != kFormatBGRA8) {
    if (!work_c.Allocate(w0, h0, 4, &frame.allocator, kFormatBGRA8, 0)) return false;
    C = &work_c;
    if (code == kFormatARGB8)
      ReverseChannelOrder(&src, &work_c);
    else
      ConvertFormat(&src, &work_c);
  }
  // G is used twice: it holds the grey image until one channel is copied into plane, and then
  // becomes the canvas of RenderCollage. That copy must stay ahead of the render.
  ToGray(C, &G);
  const float lines = static_cast<float>(C->height);
  const int32_t s_taps = paper::LinesOf(lines, s.rounding, 0.15f, 1.0f);
  // The field factor goes in before truncation: 1080 lines at distance 0.55 give 17 for a whole
  // frame and 35 for a field, not 34. The horizontal blur instead doubles the count already
  // truncated.
  const int32_t d = paper::LinesOf(lines, s.distance, 0.03f, static_cast<float>(field + 1));
  const float taps_x = static_cast<float>((field + 1) * s_taps);
  const float taps_y = static_cast<float>(s_taps);
  // The render reads one grey channel only, so that channel alone is smoothed, as a plane.
  ImageBuffer plane, smoothed;
  if (!plane.Allocate(G.width, G.height, 1, &frame.allocator, kFormatGray8, 0) ||
      !smoothed.Allocate(G.width, G.height, 1, &frame.allocator, kFormatGray8, 0)) {
    return false;
  }
  CopyChannel(&G, &plane, 2, 0);
  const ImageBuffer* grey = &plane;
  // With no taps the blur is skipped and the render reads the unsmoothed plane.
  if (s_taps >= 1) {
    if (!paper::SmoothGreyPlane(plane, smoothed, taps_x, taps_y, &frame.allocator)) return false;
    grey = &smoothed;
  }
  // The last weight is the complement of the strength, so full strength passes 0. The GPU path
  // hands over the same value.
  if (!paper::RenderCollage(*C, *grey, G, s.balance, paper::LayerCountOf(s.layers), d,
                            s.shadow_colour, s.foreground, s.background, s.blend,
                            paper::ShadowAngleOf(s.angle), s.contrast, 1.0f - s.shadow_strength,
                            field, &frame.allocator)) {
    return false;
  }
  // Undoes the conversion made on the way in. Every step that can return false lies above this
  // point.
  if (code == kFormatBGRA8)
    CopyImage(&G, &dst);
  else if (code == kFormatARGB8)
    ReverseChannelOrder(&G, &dst);
  else
    ConvertFormat(&G, &dst);
  // Has to follow the write-back, which would otherwise overwrite it. Taking alpha from src rather
  // than from the 8-bit work image keeps a float source's alpha at its own precision.
  CopySourceAlpha(src, dst);
  return true;
}
