/*
 * Copies the source to the destination, outlines the chosen region there and composes a scope of
 * that region over a corner. ProcessFrame drives the CPU path: ReadSetting turns host values into
 * a pixel region and a scope type, the geometry functions size and place the box, and the box is
 * drawn in its own buffer before it is composed. The parameter and preset tables above it are tied
 * together by index, so their orders must change together.
 */
#include "effects/color/region_scope.h"

#include "effects/color/clipped_composite.h"
#include "effects/color/region_outline.h"
#include "effects/color/video_scope.h"
#include "imageops/image_copies.h"

namespace {

constexpr const char* kScopeNames[] = {
    "Vector - Classic", "Vector - Color", "Vector - Sat", "RGB Parade",
    "Waveform",         "Histogram",      "Off",
};

constexpr ParamPayload kNone{};
// Shared by the parameter table and the first preset, which keeps the two in step.
constexpr float kDefaultX = 0.406977f;
constexpr float kDefaultY = 0.558140f;

// Rows follow the order of RegionScopeParam, whose values index this table.
constexpr EffectParam kParams[] = {
    {kParamGroup, "Target Region", kNone},
    {kParamPoint, "Position", PointValue(kDefaultX, kDefaultY)},
    {kParamFloat, "Width", SliderValue(0.15f), 1, 100, 1},
    {kParamFloat, "Height", SliderValue(0.15f), 1, 100, 1},
    {kParamGroup, "Target Region", kNone, 0, 0, 0, 0, 0, 0, 0, 1},
    {kParamChoice, "Video Scope", ChoiceValue(1), 0, 0, 0, 0, 0, 0, 0, 0, kScopeNames},
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(sizeof kParams / sizeof kParams[0] == kRegionScopeParams);

// Paired by position with kPresetRows.
constexpr const char* kPresetNames[] = {
    "Analyze Small Region", "Ignore Letterbox Bars", "Ignore Pillarbox Bars",
    "Inspect Lower Region", "Inspect Total Image",   "Inspect Upper Region",
    "Reset to None",
};

struct PresetRow {
  float x, y, width, height;
  int32_t scope;
};

// Position and size are fractions of the frame, the last value an index into kScopeNames. The
// second row on a 1080-row frame measures 810 rows starting at row 135, full width, with scope 4,
// "Waveform".
constexpr PresetRow kPresetRows[] = {
    {kDefaultX, kDefaultY, 0.15f, 0.15f, 1},
    {0.5f, 0.5f, 1.0f, 0.75f, 4},
    {0.5f, 0.5f, 0.75f, 1.0f, 4},
    {0.5f, 0.75f, 1.0f, 0.5f, 4},
    {0.5f, 0.5f, 1.0f, 1.0f, 1},
    {0.5f, 0.25f, 1.0f, 0.5f, 4},
    {0.5f, 0.5f, 1.0f, 1.0f, 6},
};

// The two group slots are not written here, as they carry no value.
constexpr auto kPresets = effect_shell::MakePresetTable<kRegionScopeParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kRegionPosition] = PointValue(row.x, row.y);
      slot[kRegionWidth] = SliderValue(row.width);
      slot[kRegionHeight] = SliderValue(row.height);
      slot[kRegionVideoScope] = ChoiceValue(row.scope);
    });

// The box composed over the part of the frame it covers; a top-down frame shows it turned
// over, since the box was drawn with its rows bottom-up.
void CompositeScopeBox(ImageBuffer& box, ImageBuffer& frame, const RegionRect& place) {
  const RegionRect covered = CompositeClipped(box, frame, place);
  if (frame.top_down == 0 || covered.width < 1) return;
  ImageBuffer part;
  part.AttachSubRect(frame, covered.x, covered.y, covered.width, covered.height, 0);
  FlipVertical(&part);
}

}  // namespace

const EffectTables CSnifferScope::kTables = {
    effect_identity::kSnifferScope, kParams, kPresetNames, kPresets.values, {},
};

CSnifferScope::Setting CSnifferScope::ReadSetting(IVideoHost* host, int32_t width, int32_t height,
                                                  bool top_down) {
  const float fraction_width = effect_shell::ReadSlider(host, kTables, kRegionWidth);
  const float fraction_height = effect_shell::ReadSlider(host, kTables, kRegionHeight);
  float x = 0.0f, y = 0.0f;
  effect_shell::ReadPoint(host, kTables, kRegionPosition, &x, &y);
  Setting setting;
  setting.region = TargetRegion(width, height, x, y, fraction_width, fraction_height, top_down);
  // The index is cast directly, so kScopeNames must keep the order of ScopeType's values.
  setting.type = static_cast<ScopeType>(effect_shell::ReadChoice(host, kTables, kRegionVideoScope));
  return setting;
}

bool CSnifferScope::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                 HostFrame* destination, const FrameInfo* info) {
  // Missing arguments are the one case reported as failure; the later early exits return true.
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  const float aspect = RefreshAspect(info);
  effect_shell::CpuFrame images(host);
  if (!images.Attach(source, destination)) return true;
  ImageBuffer& frame = images.destination;
  const Setting setting =
      ReadSetting(host, images.source.width, images.source.height, images.source.top_down != 0);
  // Copied before the scope type is tested, so that Off still delivers the picture.
  CopyImage(&images.source, &frame);
  if (static_cast<int32_t>(setting.type) >= static_cast<int32_t>(ScopeType::Off)) return true;

  const RegionRect& region = setting.region;
  ImageBuffer region_view;
  // The view is taken from the source, not from frame, so the green outline drawn next is not
  // measured by the scope.
  region_view.AttachSubRect(images.source, region.x, region.y, region.width, region.height,
                            images.source.top_down);
  DrawRegionOutline(frame, region);
  // An empty size or a failed allocation ends the work here, with the copied picture and its
  // outline already in the frame.
  const RegionRect size = ScopeBoxSize(setting.type, frame.width, frame.height, aspect);
  ImageBuffer box;
  if (size.width < 1 || size.height < 1 ||
      !box.Allocate(size.width, size.height, frame.bytes_per_pixel, &images.allocator, frame.format,
                    0)) {
    return true;
  }
  // Transparent where a source the scope cannot read leaves the box undrawn.
  FillImage(&box, 0);
  DrawScope(region_view, box, &images.allocator, setting.type, info);
  // Composed after the outline, so the box lies on top where the two meet.
  CompositeScopeBox(box, frame,
                    PlaceScopeBox(frame.width, frame.height, region, size.width, size.height));
  return true;
}
