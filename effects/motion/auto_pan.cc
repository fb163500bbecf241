/*
 * Turns the host's parameters into a start and an end view and warps the source through the view
 * that holds at the frame's time. ProcessFrame first records the aspect and the sizes, then
 * ReadMove fits both views to them, and CurrentView picks the one to draw. With "Set Up View" on
 * it instead lays two tinted areas over the source, the second on top of the first one's result.
 * The tables at the top are tied to AutoPanParam by position, and the only state kept between
 * frames is the pixel aspect.
 */
#include "effects/motion/auto_pan.h"

#include <algorithm>
#include <cmath>

#include "imageops/affine_warp.h"
#include "imageops/compositing.h"
#include "imageops/image_copies.h"

namespace {

// The position in this list is the stored value: presets holding 2 mean Smooth, and 3 means
// Linear.
constexpr const char* kVelocityNames[] = {"Ease In", "Ease Out", "Smooth", "Linear"};

constexpr ParamPayload kNone{};

// One row for each AutoPanParam, in the same order, because values are read by that index. Each
// group has two rows, the one ending in 0 opening it and the one ending in 1 closing it. Slider
// defaults are fractions of the range, so Rotate's 0.5 between -45 and 45 stands for 0.
constexpr EffectParam kParams[] = {
    {kParamBool, "Set Up View", FlagValue(false), 0, 0, 0, 0, 0, 80, 10},
    {kParamGroup, "Start", kNone, 0, 0, 0, 4, 25, -18, 30, 0},
    {kParamPoint, "Position", PointValue(0.5f, 0.5f), 0, 0, 0, 11, 45, 198, 30},
    {kParamFloat, "Rotate", SliderValue(0.5f), -45, 45, 1, 209, 45, 48, 30},
    {kParamFloat, "Zoom", SliderValue(0.0f), 0, 100, 1, 275, 45, 48, 30},
    {kParamGroup, "Start", kNone, 0, 0, 0, 0, 25, 334, 120, 1},
    {kParamGroup, "End", kNone, 0, 0, 0, 0, 150, 334, 120, 0},
    {kParamPoint, "Position", PointValue(0.5f, 0.5f), 0, 0, 0, 11, 170, 198, 30},
    {kParamFloat, "Rotate", SliderValue(0.5f), -45, 45, 1, 209, 166, 48, 30},
    {kParamFloat, "Zoom", SliderValue(0.0f), 0, 100, 1, 275, 166, 48, 30},
    {kParamGroup, "End", kNone, 0, 0, 0, 0, 150, 334, 120, 1},
    {kParamGroup, "Animation", kNone, 0, 0, 0, 0, -27, -18, 30, 0},
    {kParamChoice, "Velocity", ChoiceValue(1), 0, 0, 0, 11, 293, 110, 20, 0, kVelocityNames},
    {kParamFloat, "Start Hold", SliderValue(0.0f), 0, 10, 3, 209, 290, 48, 30},
    {kParamFloat, "End Hold", SliderValue(0.0f), 0, 10, 3, 275, 290, 32, 30},
    {kParamGroup, "Animation", kNone, 0, 0, 0, 0, 273, 334, 120, 1},
};
// Catches a row added or dropped without its enum entry, but not two rows that changed places.
static_assert(sizeof kParams / sizeof kParams[0] == kAutoPanParams);

// Paired with kPresetRows by position, so a name added or moved here needs the same change there.
constexpr const char* kPresetNames[] = {
    "Ease In",
    "Ease Out",
    "Empty",
    "From Bottom",
    "From Top Left",
    "From Top Right",
    "Left to Right",
    "Left to Right Tight",
    "Opposite Corners",
    "Reset to None",
    "Rotate Big",
    "Rotate In",
    "Swoop Down",
    "Swoop Up",
    "Tilt In",
    "Tilt Out",
    "Top to Bottom",
    "Top to Bottom Tight",
    "Twist In",
    "Zoom Out",
};

// The values are in the form the host carries, not the displayed one: a turn is neutral at 0.5,
// and an end_hold of 0.05 becomes 0.5 after kHoldScale.
struct PresetRow {
  float start_x, start_y, start_rotate, start_zoom;
  float end_x, end_y, end_rotate, end_zoom;
  int32_t velocity;
  float start_hold, end_hold;
};

constexpr PresetRow kPresetRows[] = {
    {0.50005f, 0.49995f, 0.5f, 0.0f, 0.50005f, 0.49995f, 0.5f, 0.095f, 2, 0.0f, 0.0f},
    {0.50005f, 0.49995f, 0.5f, 0.25f, 0.50005f, 0.49995f, 0.5f, 0.0f, 2, 0.0f, 0.035f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f},
    {0.51163f, 1.0f, 0.5f, 0.0f, 0.50005f, 0.49995f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.12495f, 0.12495f, 0.5f, 0.0f, 0.50005f, 0.49995f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.87505f, 0.12495f, 0.5f, 0.0f, 0.50005f, 0.49995f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.32495f, 0.49995f, 0.5f, 0.0f, 0.67505f, 0.49995f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.12495f, 0.44995f, 0.5f, 0.0f, 0.87505f, 0.44995f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.12495f, 0.12495f, 0.5f, 0.0f, 0.87505f, 0.87505f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.50005f, 0.49995f, 0.83333f, 0.0f, 0.5f, 0.42495f, 0.16667f, 0.0f, 2, 0.0f, 0.0f},
    {0.50005f, 0.49995f, 0.5f, 0.0f, 0.5f, 0.42495f, 0.58889f, 0.0f, 2, 0.0f, 0.0f},
    {0.94186f, 0.0f, 0.825f, 0.26f, 0.50005f, 0.49995f, 0.5f, 0.0f, 3, 0.0f, 0.0f},
    {0.83721f, 1.0f, 0.265f, 0.26f, 0.50005f, 0.49995f, 0.5f, 0.0f, 1, 0.0f, 0.0f},
    {0.5f, 0.49995f, 0.475f, 0.0f, 0.50005f, 0.49995f, 0.5f, 0.13f, 2, 0.0f, 0.0f},
    {0.5f, 0.49995f, 0.53333f, 0.07f, 0.50005f, 0.49995f, 0.49444f, 0.0f, 2, 0.0f, 0.0f},
    {0.5f, 0.29995f, 0.5f, 0.0f, 0.50005f, 0.70005f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.5f, 0.14995f, 0.5f, 0.0f, 0.50005f, 0.85005f, 0.5f, 0.0f, 2, 0.0f, 0.0f},
    {0.50005f, 0.49995f, 0.5f, 0.0f, 0.5f, 0.42495f, 0.0f, 1.0f, 1, 0.0f, 0.05f},
    {0.5f, 0.5f, 0.5f, 1.0f, 0.50005f, 0.49995f, 0.5f, 0.0f, 3, 0.0f, 0.0f},
};

// "Set Up View" off and the group rows 0 in every preset.
constexpr auto kPresets = effect_shell::MakePresetTable<kAutoPanParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kStartPosition] = PointValue(row.start_x, row.start_y);
      slot[kStartRotate] = SliderValue(row.start_rotate);
      slot[kStartZoom] = SliderValue(row.start_zoom);
      slot[kEndPosition] = PointValue(row.end_x, row.end_y);
      slot[kEndRotate] = SliderValue(row.end_rotate);
      slot[kEndZoom] = SliderValue(row.end_zoom);
      slot[kVelocity] = ChoiceValue(row.velocity);
      slot[kStartHold] = SliderValue(row.start_hold);
      slot[kEndHold] = SliderValue(row.end_hold);
    });

// The hold sliders travel as 0..1; times 10 they are their display values, in the unit of
// the frame's time.
constexpr float kHoldScale = 10.0f;

// One end of the move from its three parameters, fitted to cover the output.
PanView FittedView(IVideoHost* host, uint32_t position, uint32_t rotate, uint32_t zoom,
                   const PanFrame& frame) {
  const EffectTables& tables = CPanNScan::kTables;
  float x = 0.0f, y = 0.0f;
  effect_shell::ReadPoint(host, tables, position, &x, &y);
  PanView view = ViewOfParameters(x, y, effect_shell::ReadSlider(host, tables, rotate),
                                  effect_shell::ReadSlider(host, tables, zoom), frame);
  // The factor depends on the view's position, turn and zoom, so it is worked out last; changing
  // the view after this could uncover a border again.
  view.zoom *= FitFrameCoverage(view, frame);
  return view;
}

// The part of the source a view shows, tinted, over what destination holds (the source
// for the first view): a quarter-size tint warped through the view's inverse map.
void TintViewArea(const ImageBuffer& source, ImageBuffer& bottom, ImageBuffer& destination,
                  const PanView& view, const PanFrame& frame, uint32_t tint,
                  MemoryAllocator* allocator) {
  ImageBuffer small, layer;
  // A frame of fewer than four pixels across still gets a one-pixel tint.
  const int32_t width = std::max((source.width / 2) / 2, 1);
  // Two integer halvings: 1080 rows give 270, while 3 rows would give 0 and are raised to 1.
  const int32_t height = std::max((source.height / 2) / 2, 1);
  // Without both buffers the tint is left out and destination keeps what it held. The small image
  // is one flat colour, so its row order does not matter, but the layer takes the source's because
  // it is composited with it.
  if (!small.Allocate(width, height, source.bytes_per_pixel, allocator, source.format, 0) ||
      !layer.Allocate(source.width, source.height, source.bytes_per_pixel, allocator, source.format,
                      source.top_down)) {
    return;
  }
  // The 4 matches the quarter-size tint: for a 1920 x 1080 source, the 480 x 270 image stands for
  // the whole frame.
  const Matrix3 map = InverseViewMap(view, frame, 4.0f);
  FillImage(&small, tint);
  // Pixels the warp does not reach must stay transparent, or the composite would cover the picture
  // outside the view.
  FillImage(&layer, 0);
  WarpAffine(&map, &small, &layer, kWarpBilinear | kWarpSmoothEdges);
  // For the second view bottom and destination are the same buffer, so this blends in place.
  AlphaCompositeImages(&layer, &bottom, &destination, 1);
}

}  // namespace

const EffectTables CPanNScan::kTables = {
    effect_identity::kPanNScan, kParams, kPresetNames, kPresets.values, {},
};

// Needs a completely filled frame, since the fit of both ends depends on its sizes and aspect. The
// two ends are fitted separately, so one may be enlarged while the other keeps its zoom.
PanMove CPanNScan::ReadMove(IVideoHost* host, const PanFrame& frame) {
  PanMove move;
  move.start = FittedView(host, kStartPosition, kStartRotate, kStartZoom, frame);
  move.end = FittedView(host, kEndPosition, kEndRotate, kEndZoom, frame);
  move.velocity = effect_shell::ReadChoice(host, kTables, kVelocity);
  // A slider at 0.35 gives a hold of 3.5.
  move.start_hold = effect_shell::ReadSlider(host, kTables, kStartHold) * kHoldScale;
  move.end_hold = effect_shell::ReadSlider(host, kTables, kEndHold) * kHoldScale;
  return move;
}

bool CPanNScan::ReadSetUpView(IVideoHost* host) {
  return effect_shell::ReadFlag(host, kTables, kSetUpView);
}

// Updates pixel_aspect_, which is why it is a member while the parameter readers are static.
float CPanNScan::RefreshAspect(const FrameInfo* info) {
  return effect_shell::RefreshPixelAspect(&pixel_aspect_, info);
}

bool CPanNScan::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                             HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  PanFrame frame;
  frame.aspect = RefreshAspect(info);
  effect_shell::CpuFrame images(host);
  if (!images.Attach(source, destination)) return true;
  // The view is worked out for the area both images share: a 1920 x 1080 source and a 1280 x 720
  // destination give 1280 x 720. The full source size is kept beside it for the maps.
  frame.width = std::min(images.source.width, images.destination.width);
  frame.height = std::min(images.source.height, images.destination.height);
  frame.source_width = images.source.width;
  frame.source_height = images.source.height;
  frame.top_down = images.source.top_down != 0;
  const PanMove move = ReadMove(host, frame);

  if (!ReadSetUpView(host)) {
    // Here the map goes from the source to the output; TintViewArea uses the inverse, since it
    // shows where a view lies in the source.
    const Matrix3 map = ViewMap(CurrentView(move, *info), frame);
    // Transparent black where the view leaves the frame; a view that covers the whole
    // output (as the fitted ends do) writes every pixel itself.
    if (!WarpCoversDestination(&map, &images.source, &images.destination))
      FillImage(&images.destination, 0);
    WarpAffine(&map, &images.source, &images.destination, kWarpBicubic | kWarpSmoothEdges);
    return true;
  }
  // The first call composites over the source and the second over the destination, so the order
  // matters: the end view's tint lies on top where the two areas overlap.
  FillImage(&images.destination, 0);
  TintViewArea(images.source, images.source, images.destination, move.start, frame, kStartViewTint,
               &images.allocator);
  TintViewArea(images.source, images.destination, images.destination, move.end, frame, kEndViewTint,
               &images.allocator);
  return true;
}
