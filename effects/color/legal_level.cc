/*
 * Applies level correction, limit tests, warning paint and edge crop to one CPU frame, and defines
 * the parameter and preset tables of the effect. ProcessFrame narrows the destination to the size
 * it shares with the source, turns the host's values into a Setting and passes both to
 * ApplyLegalLimits, then repeats the border. The kernel there writes the corrected picture and,
 * when painting, a separate warning layer. The scope is plotted from the picture before that layer
 * goes over it, but is placed last, so the order of these steps decides what each one sees.
 */
#include "effects/color/legal_level.h"

#include <algorithm>

#include "effects/color/clipped_composite.h"
#include "effects/color/video_scope.h"
#include "effects/color/warning_icons.h"
#include "imageops/compositing.h"
#include "imageops/format_conversion.h"
#include "imageops/image_copies.h"
#include "imageops/replicate_border.h"
#include "imageops/resize.h"

namespace {

constexpr ParamPayload kNone{};

// Rows stand in the order of LegalLevelParam, because ReadSetting and the presets address them by
// that index. A group takes an opening and a closing row, both without a value.
constexpr EffectParam kParams[] = {
    {kParamGroup, "Detection", kNone},
    {kParamFloat, "White Limit", SliderValue(1.0f), 80, 100, 1, 77, 20},
    {kParamFloat, "Black Limit", SliderValue(0.0f), 0, 20, 1, 11, 20},
    {kParamBool, "Enable Detection", FlagValue(true), 0, 0, 0, 11, 130, 120, 20},
    {kParamGroup, "Detection", kNone, 0, 0, 0, 0, 0, 140, 170, 1},
    {kParamGroup, "Correction", kNone},
    {kParamFloat, "White Level", SliderValue(1.0f), 80, 100, 1, 231, 20},
    {kParamFloat, "Black Level", SliderValue(0.0f), 0, 20, 1, 165, 20},
    {kParamBool, "Clamp to Limits", FlagValue(false), 0, 0, 0, 165, 125, 120, 0},
    {kParamBool, "Calibration Scope", FlagValue(false), 0, 0, 0, 165, 150, 120, 20},
    {kParamGroup, "Correction", kNone, 0, 0, 0, 154, 0, 140, 170, 1},
    {kParamGroup, "Edge Crop", kNone, 0, 0, 0, 308, -170, 300, 100},
    {kParamFloat, "Pixels", SliderValue(0.0f), 0, 5, 0, 319, 20},
    {kParamGroup, "Edge Crop", kNone, 0, 0, 0, 308, 0, 70, 112, 1},
};
// Catches a row added or dropped on one side only; two rows swapped would still pass.
static_assert(sizeof kParams / sizeof kParams[0] == kLegalLevelParams);

constexpr const char* kPresetNames[] = {
    "Reset to None", "2 Pixel Edge Clean", "Just Fix It", "Set 7.5 Black Levels", "Show Waveform",
};

// One preset in readable form. The float fields are slider positions as fractions of the range,
// not the displayed numbers.
struct PresetRow {
  float white_limit, black_limit;
  bool detection;
  float white_level, black_level;
  bool clamp, scope;
  float pixels;
};

// Rows pair with kPresetNames by position. On the 0 to 20 black sliders 0.375 stands for 7.5, and
// on the 0 to 5 pixel slider 0.4 stands for 2.
constexpr PresetRow kPresetRows[] = {
    {1.0f, 0.0f, true, 1.0f, 0.0f, false, false, 0.0f},
    {1.0f, 0.0f, true, 1.0f, 0.0f, false, false, 0.4f},
    {0.95f, 0.05f, true, 1.0f, 0.05f, true, false, 0.4f},
    {1.0f, 0.375f, true, 1.0f, 0.375f, false, false, 0.0f},
    {1.0f, 0.0f, true, 1.0f, 0.0f, false, true, 0.0f},
};

// Each value goes to its slot by enum name, so the fields of PresetRow need not follow the
// parameter order. The lambda writes nothing to the group slots.
constexpr auto kPresets = effect_shell::MakePresetTable<kLegalLevelParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kWhiteLimit] = SliderValue(row.white_limit);
      slot[kBlackLimit] = SliderValue(row.black_limit);
      slot[kEnableDetection] = FlagValue(row.detection);
      slot[kWhiteLevel] = SliderValue(row.white_level);
      slot[kBlackLevel] = SliderValue(row.black_level);
      slot[kClampToLimits] = FlagValue(row.clamp);
      slot[kCalibrationScope] = FlagValue(row.scope);
      slot[kEdgePixels] = SliderValue(row.pixels);
    });

// The icon scaled to its place, in the destination's format and row order, composed over it.
void DrawWarningIcon(ImageBuffer& destination, const ScopeBackground& icon, float fx, float fy,
                     float aspect, MemoryAllocator* allocator) {
  const RegionRect place = WarningIconPlace(destination.width, destination.height,
                                            destination.top_down != 0, fx, fy, aspect);
  // The place may hang over the frame's edge; only an empty one, or one with no visible column,
  // ends here, before anything is allocated.
  if (place.width < 1 || place.height < 1 ||
      ClipToFrame(place, destination.width, destination.height).width < 1) {
    return;
  }
  ImageBuffer stored, scaled, converted;
  // The const_cast only meets Attach's parameter type: stored serves purely as the source of the
  // resize.
  stored.Attach(const_cast<uint8_t*>(icon.pixels), icon.width, icon.height, icon.stride, 4,
                kFormatBGRA8, 0);
  // A failed allocation leaves the picture as it is, without an icon.
  if (!scaled.Allocate(place.width, place.height, 4, allocator, kFormatBGRA8, 0)) return;
  ResizeImage(&stored, &scaled);
  // The scaled icon has top_down 0, so its rows are turned and its flag set to agree with a
  // top-down destination.
  if (destination.top_down != 0) {
    FlipVertical(&scaled);
    scaled.top_down = 1;
  }
  ImageBuffer* shown = &scaled;
  if (destination.format != kFormatBGRA8) {
    if (!converted.Allocate(place.width, place.height, destination.bytes_per_pixel, allocator,
                            destination.format, destination.top_down)) {
      return;
    }
    ConvertFormat(&scaled, &converted);
    shown = &converted;
  }
  CompositeClipped(*shown, destination, place);
}

// The calibration waveform of the picture inside the edge, both levels marked, in a box
// the frame's height sizes; false when no box can be made.
bool DrawCalibrationScope(const ImageBuffer& frame, int32_t edge, const LegalLevels& levels,
                          float aspect, MemoryAllocator* allocator, const FrameInfo* info,
                          ImageBuffer& box) {
  const RegionRect size = ScopeBoxSize(ScopeType::Waveform, frame.height, frame.height, aspect);
  if (size.width < 1 || size.height < 1 ||
      !box.Allocate(size.width, size.height, frame.bytes_per_pixel, allocator, frame.format,
                    frame.top_down)) {
    return false;
  }
  // Bounds the edge so that at least one pixel remains: a width of 5 allows 2 on each side and
  // leaves 1, a width of 4 allows 1 and leaves 2.
  const int32_t ex = std::min(edge, (frame.width - 1) / 2);
  const int32_t ey = std::min(edge, (frame.height - 1) / 2);
  ImageBuffer inside;
  inside.AttachSubRect(frame, ex, ey, frame.width - 2 * ex, frame.height - 2 * ey, frame.top_down);
  FillImage(&box, 0);
  DrawWaveform(inside, box, allocator, info, ScopeType::Waveform, levels.black8, levels.white8);
  return true;
}

// The box copied flush right, 5 pixels from the first row; the part outside the frame is
// left out.
void PlaceCalibrationScope(const ImageBuffer& box, ImageBuffer& frame) {
  const RegionRect place{frame.width - box.width - 5, 5, box.width, box.height};
  const RegionRect shown = ClipToFrame(place, frame.width, frame.height);
  // The offsets skip the clipped part of the box. In a frame 320 wide, a box of 400 starts at x =
  // -85, so copying begins at the box's column 85.
  if (shown.width > 0 && shown.height > 0)
    CopyImageRect(&box, shown.x - place.x, shown.y - place.y, shown.width, shown.height, &frame,
                  shown.x, shown.y);
}

}  // namespace

const EffectTables CVideoCalibrate::kTables = {
    effect_identity::kVideoCalibrate, kParams, kPresetNames, kPresets.values, {},
};

// For 1920 x 1080, aspect 1 and fractions of 0.85, the centre is (1632, 918) and the icon 192 x
// 192, giving the corner (1536, 822). Top-down, the centre row becomes 1080 - 918 - 1 = 161 and
// the corner row 65.
RegionRect WarningIconPlace(int32_t width, int32_t height, bool top_down, float fx, float fy,
                            float aspect) {
  const int32_t cx = static_cast<int32_t>(static_cast<float>(width) * fx);
  int32_t cy = static_cast<int32_t>(static_cast<float>(height) * fy);
  if (top_down) cy = height - cy - 1;
  // A frame narrower than 10 pixels gets width 0, which DrawWarningIcon takes as nothing to draw.
  const int32_t iw = width / 10;
  // An icon taller than a few frames would show nothing of its shape.
  const float tall = 284.0f * static_cast<float>(iw) / UsablePixelAspect(aspect);
  const float limit = 284.0f * 4.0f * static_cast<float>(std::max(height, 1));
  // Compared as floats before the cast, since a tiny aspect could push the value beyond int32_t.
  // Clearing the lowest bit makes the height even, so ih / 2 is an exact half.
  const int32_t ih = tall < limit ? (static_cast<int32_t>(tall) / 284) & ~1 : 0;
  return {cx - iw / 2, cy - ih / 2, iw, ih};
}

CVideoCalibrate::Setting CVideoCalibrate::ReadSetting(IVideoHost* host) {
  Setting setting;
  const float black_limit = effect_shell::ReadSlider(host, kTables, kBlackLimit);
  const float white_limit = effect_shell::ReadSlider(host, kTables, kWhiteLimit);
  const float black_level = effect_shell::ReadSlider(host, kTables, kBlackLevel);
  const float white_level = effect_shell::ReadSlider(host, kTables, kWhiteLevel);
  setting.levels = LegalLevelsOf(black_limit, white_limit, black_level, white_level);
  // Truncates to whole pixels: a slider at 0.5 gives 2.5 and so a crop of 2.
  setting.crop = static_cast<int32_t>(5.0f * effect_shell::ReadSlider(host, kTables, kEdgePixels));
  setting.test.detect = effect_shell::ReadFlag(host, kTables, kEnableDetection);
  setting.test.clamp = effect_shell::ReadFlag(host, kTables, kClampToLimits);
  // One less than the crop, matching the border ProcessFrame repeats; crops of 0 and 1 both give
  // 0.
  setting.test.edge = setting.crop > 0 ? setting.crop - 1 : 0;
  setting.scope = effect_shell::ReadFlag(host, kTables, kCalibrationScope);
  return setting;
}

void CVideoCalibrate::ApplyLegalLimits(const ImageBuffer& source, ImageBuffer& frame,
                                       const Setting& setting, float aspect,
                                       MemoryAllocator* allocator, const FrameInfo* info) {
  ImageBuffer layer;
  // The layer is allocated only when warnings are to be painted. If that fails, painting is false,
  // the kernel gets a null layer and the frame is still corrected, without paint or icons.
  const bool painting = setting.test.detect && !setting.test.clamp &&
                        layer.Allocate(frame.width, frame.height, frame.bytes_per_pixel, allocator,
                                       frame.format, frame.top_down);
  // Pixels the kernel leaves unmarked must be zero when the layer is composited.
  if (painting) FillImage(&layer, 0);
  const LegalFlags flags =
      LegalLimitsKernel(source, frame, painting ? &layer : nullptr, setting.levels, setting.test);
  // The waveform shows the corrected picture, before any warning is drawn over it.
  ImageBuffer box;
  const bool scope = setting.scope && DrawCalibrationScope(frame, setting.test.edge, setting.levels,
                                                           aspect, allocator, info, box);
  if (painting && (flags.over || flags.under)) {
    // The layer goes on before the icons, so that warning paint cannot cover them.
    AlphaCompositeImages(&layer, &frame, &frame, 0);
    if (flags.over) DrawWarningIcon(frame, MaxWarnIcon(), 0.85f, 0.85f, aspect, allocator);
    if (flags.under) DrawWarningIcon(frame, MinWarnIcon(), 0.15f, 0.15f, aspect, allocator);
  }
  if (scope) PlaceCalibrationScope(box, frame);
}

bool CVideoCalibrate::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                   HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  const float aspect = RefreshAspect(info);
  effect_shell::CpuFrame images(host);
  // Images that cannot be attached end the call with true, unlike the null arguments above.
  if (!images.Attach(source, destination)) return true;
  const int32_t width = std::min(images.source.width, images.destination.width);
  const int32_t height = std::min(images.source.height, images.destination.height);
  ImageBuffer frame;
  // A view into the destination, so that every write to frame lands there.
  frame.AttachSubRect(images.destination, 0, 0, width, height, images.destination.top_down);
  const Setting setting = ReadSetting(host);
  ApplyLegalLimits(images.source, frame, setting, aspect, &images.allocator, info);
  // The outer p - 1 rows and columns repeat the nearest ones inside, when any are inside.
  const int32_t border = setting.crop - 1;
  // A crop of 3 repeats 2 rows and columns. Crops of 0 and 1 give -1 and 0 and are skipped, as is
  // a border that would leave no pixel inside.
  if (border > 0 && 2 * border < width && 2 * border < height)
    CopyReplicateBorder(&frame, &frame, border, border);
  return true;
}
