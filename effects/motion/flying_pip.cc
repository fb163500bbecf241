/*
 * Draws the source frame as a scaled, turned and moving picture on a transparent output, with its
 * parameter tables and presets and the CPU rendering. ProcessFrame reads the settings, has
 * PlacePicture work out the geometry for the frame's time, warps the cropped source onto a canvas,
 * adds shadow and outline, blurs the whole and crops it into the destination. The canvas is the
 * destination itself unless the placement asks for a larger one. ReadSettings and RefreshAspect
 * also serve the GPU path, so both start from the same numbers; the aspect is kept in the object
 * between calls and has to be refreshed before the motion blur reads it.
 */
#include "effects/motion/flying_pip.h"

#include <algorithm>
#include <cmath>

#include "effects/motion/drop_shadow.h"
#include "imageops/affine_warp.h"
#include "imageops/compositing.h"
#include "imageops/image_copies.h"
#include "imageops/outline.h"

namespace {

// The Velocity choice is an index into this list, in the parameter default and the preset rows
// alike: 1 is "Ease Out", 2 "Smooth", 3 "Linear". Reordering the names changes what those numbers
// select.
constexpr const char* kVelocityNames[] = {"Ease In", "Ease Out", "Smooth", "Linear"};

constexpr ParamPayload kNone{};

// The rows stand in the order of the FlyingPiPParam enumeration, through which the values are
// read. A group takes two rows of the same name, one opening and one closing it, and both count as
// parameters.
constexpr EffectParam kParams[] = {
    {kParamBool, "Disable Animation", FlagValue(false), 0, 0, 0, 1, -5, 180, 10},
    {kParamGroup, "Start Point", kNone, 0, 0, 0, 4, 0, -18, 30, 0},
    {kParamPoint, "Position", PointValue(0.49f, 0.0f), 0, 0, 0, 11, 40, 198, 30},
    {kParamFloat, "Rotation", SliderValue(0.0f), -360, 360, 1, 209, 40, 48, 30},
    {kParamFloat, "Zoom", SliderValue(0.0f), 0, 100, 1, 275, 40, 48, 30},
    {kParamGroup, "Start Point", kNone, 0, 0, 0, 0, 20, 334, 120, 1},
    {kParamGroup, "End Point (Animation)", kNone, 0, 0, 0, 4, 400, -18, 30, 0},
    {kParamPoint, "Position", PointValue(0.802326f, 0.790698f), 0, 0, 0, 11, 170, 198, 30},
    {kParamFloat, "Rotation", SliderValue(0.5f), -360, 360, 1, 209, 170, 48, 30},
    {kParamFloat, "Zoom", SliderValue(0.5f), 0, 100, 1, 275, 170, 48, 30},
    {kParamChoice, "Velocity", ChoiceValue(3), 0, 0, 0, 11, 255, 110, 20, 0, kVelocityNames},
    {kParamGroup, "End Point (Animation)", kNone, 0, 0, 0, 0, 145, 334, 168, 1},
    {kParamFloat, "Start Hold", SliderValue(0.0f), 0, 10, 3, 3, 315, 48, 30},
    {kParamFloat, "End Hold", SliderValue(0.0f), 0, 10, 3, 69, 315, 32, 30},
    {kParamFloat, "Motion Blur", SliderValue(0.0f), 0, 100, 1, 135, 315, 48, 30},
    {kParamFloat, "Aspect Ratio", SliderValue(0.675f), 0, 100, 1, 198, 315, 48, 30},
    {kParamGroup, "Outline", kNone, 0, 0, 0, 347, 106, 64, 205, 0},
    {kParamColour, "Color", ColourValue(0x00FFFFFF), 0, 0, 0, 358, 45, 48, 30},
    {kParamFloat, "Width", SliderValue(1.0f), 0, 100, 1, 358, 145, 66, 30},
    {kParamFloat, "Soften", SliderValue(0.945f), 0, 100, 1, 358, 245, 66, 30},
    {kParamFloat, "Opacity", SliderValue(1.0f), 0, 100, 1, 358, 345, 66, 30},
    {kParamGroup, "Outline", kNone, 0, 0, 0, 347, 20, 69, 421, 1},
    {kParamGroup, "Drop Shadow", kNone, 0, 0, 0, 0, 160, 0, 0, 0},
    {kParamColour, "Color", ColourValue(0x00000000), 0, 0, 0, 11, 450, 48, 30},
    {kParamFloat, "Offset", SliderValue(0.41f), 0, 100, 1, 77, 450, 66, 30},
    {kParamFloat, "Angle", SliderValue(0.729444f), 0, 360, 1, 143, 450, 66, 30},
    {kParamFloat, "Blur", SliderValue(0.75f), 0, 100, 1, 209, 450, 66, 30},
    {kParamFloat, "Opacity", SliderValue(0.0f), 0, 100, 1, 275, 450, 66, 30},
    {kParamGroup, "Drop Shadow", kNone, 0, 0, 0, 0, 425, 334, 120, 1},
};
// This catches a missing or surplus row, but not two rows that have changed places.
static_assert(sizeof kParams / sizeof kParams[0] == kFlyingPiPParams);

// Names and kPresetRows are paired by position, so an entry added or moved here needs the same
// change there.
constexpr const char* kPresetNames[] = {
    "Ease In",         "Fall Away",     "Fall In",          "Fall Left",      "Fall Right",
    "Fly from Corner", "Grow Fast",     "Grow from Bottom", "Grow from Top",  "Headline News",
    "Left Falling",    "Reset to None", "Rotate In",        "Slow Down Left", "Slow Down Right",
    "Top Left",        "Top Right",     "Traverse Bottom",  "Traverse Top",
};

// The decorations of the presets: outline width and softness, shadow angle, blur and
// opacity.
struct PresetLook {
  float outline_width, outline_soften, shadow_angle, shadow_blur, shadow_opacity;
};
// The angle is a fraction of a full turn clockwise from the top: 0.611111 is 220 degrees, a shadow
// falling to the lower left, and the 0.325 of the next look is 117 degrees, to the lower right.
// These two looks differ in nothing else.
constexpr PresetLook kRightLook{0.15f, 0.02f, 0.611111f, 0.5f, 0.5f};
constexpr PresetLook kLeftLook{0.15f, 0.02f, 0.325f, 0.5f, 0.5f};
constexpr PresetLook kAwayLook{0.25f, 0.02f, 0.325f, 0.5f, 0.5f};
// Zero outline width and zero shadow opacity leave the picture bare; the angle and blur are then
// only the values the sliders show.
constexpr PresetLook kNoLook{0.0f, 0.0f, 0.694444f, 0.75f, 0.0f};
constexpr PresetLook kUsualLook{0.25f, 0.01f, 0.325f, 0.5f, 0.5f};

// One preset in slider units, as the host would deliver them: positions and zooms are 0..1 and are
// converted only in ReadKey, and the holds are a tenth of their display values, so 0.065 stands
// for 0.65.
struct PresetRow {
  float start_x, start_y, start_rotation, start_zoom;
  float end_x, end_y, end_rotation, end_zoom;
  int32_t velocity;
  float start_hold, end_hold, motion_blur;
  PresetLook look;
};

// Position 0.5, 0.5 is the centre of the frame and zoom 0 the full size. The last two rows run x
// from 0 to 1, which ReadKey turns into a move from -1 to 1.
constexpr PresetRow kPresetRows[] = {
    {0.50005f, 0.48995f, 0.5f, 0.5f, 0.5f, 0.49495f, 0.5f, 0.375f, 2, 0.02f, 0.035f, 0.1f,
     kUsualLook},
    {0.50005f, 0.49995f, 0.5f, 0.0f, 0.5f, 0.48995f, 0.485f, 0.5f, 2, 0.0f, 0.1f, 0.1f, kAwayLook},
    {0.50005f, 0.0f, 0.5f, 0.21f, 0.5f, 0.49495f, 0.5f, 0.0f, 2, 0.0f, 0.065f, 0.1f, kUsualLook},
    {0.37495f, 0.09995f, 0.5f, 0.5f, 0.37495f, 0.90005f, 0.5f, 0.5f, 2, 0.0f, 0.065f, 0.1f,
     kUsualLook},
    {0.62505f, 0.09995f, 0.5f, 0.5f, 0.62505f, 0.90005f, 0.5f, 0.5f, 2, 0.0f, 0.065f, 0.1f,
     kUsualLook},
    {0.17495f, 0.17495f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 2, 0.0f, 0.0f, 0.1f, kUsualLook},
    {0.50005f, 0.48995f, 0.5f, 1.0f, 0.5f, 0.49495f, 0.5f, 0.075f, 1, 0.0f, 0.1f, 0.1f, kUsualLook},
    {0.5f, 0.90005f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 1, 0.0f, 0.065f, 0.1f, kUsualLook},
    {0.5f, 0.09995f, 0.5f, 1.0f, 0.5f, 0.49995f, 0.5f, 0.0f, 1, 0.0f, 0.075f, 0.1f, kUsualLook},
    {0.755814f, 0.162791f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 3, 0.0f, 0.0f, 0.1f, kRightLook},
    {0.36495f, 0.37495f, 0.5f, 0.75f, 0.36495f, 0.49995f, 0.5f, 0.75f, 3, 0.0f, 0.0f, 0.1f,
     kLeftLook},
    {0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 3, 0.0f, 0.0f, 0.1f, kNoLook},
    {0.50005f, 0.44995f, 0.465278f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 1, 0.0f, 0.06f, 0.1f, kUsualLook},
    {0.38495f, 0.37495f, 0.5f, 0.75f, 0.38495f, 0.49995f, 0.5f, 0.75f, 3, 0.0f, 0.0f, 0.1f,
     kLeftLook},
    {0.61505f, 0.37495f, 0.5f, 0.75f, 0.61505f, 0.49995f, 0.5f, 0.75f, 3, 0.0f, 0.0f, 0.1f,
     kRightLook},
    {0.36495f, 0.37495f, 0.5f, 0.75f, 0.36495f, 0.37495f, 0.5f, 0.75f, 2, 0.0f, 0.1f, 0.1f,
     kLeftLook},
    {0.61505f, 0.37495f, 0.5f, 0.75f, 0.61505f, 0.37495f, 0.5f, 0.75f, 2, 0.0f, 0.1f, 0.1f,
     kRightLook},
    {0.0f, 0.60005f, 0.5f, 0.5f, 1.0f, 0.60005f, 0.5f, 0.375f, 3, 0.0f, 0.0f, 0.235f, kUsualLook},
    {0.0f, 0.39995f, 0.5f, 0.5f, 1.0f, 0.39995f, 0.5f, 0.375f, 3, 0.0f, 0.0f, 0.235f, kUsualLook},
};

// In every preset the animation is on, the crop keeps the whole frame, the outline is an
// opaque near-white and the shadow black at a tenth of its reach; group rows hold 0.
constexpr auto kPresets = effect_shell::MakePresetTable<kFlyingPiPParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kPipDisableAnimation] = FlagValue(false);
      slot[kPipStartPosition] = PointValue(row.start_x, row.start_y);
      slot[kPipStartRotation] = SliderValue(row.start_rotation);
      slot[kPipStartZoom] = SliderValue(row.start_zoom);
      slot[kPipEndPosition] = PointValue(row.end_x, row.end_y);
      slot[kPipEndRotation] = SliderValue(row.end_rotation);
      slot[kPipEndZoom] = SliderValue(row.end_zoom);
      slot[kPipVelocity] = ChoiceValue(row.velocity);
      slot[kPipStartHold] = SliderValue(row.start_hold);
      slot[kPipEndHold] = SliderValue(row.end_hold);
      slot[kPipMotionBlur] = SliderValue(row.motion_blur);
      slot[kPipAspectRatio] = SliderValue(0.5f);
      slot[kPipOutlineColour] = ColourValue(0x00F5F5F5);
      slot[kPipOutlineWidth] = SliderValue(row.look.outline_width);
      slot[kPipOutlineSoften] = SliderValue(row.look.outline_soften);
      slot[kPipOutlineOpacity] = SliderValue(1.0f);
      slot[kPipShadowColour] = ColourValue(0x00000000);
      // PlaceDropShadow multiplies this by 0.2 of the width, so at width 1000 and square pixels
      // the shadow lies 20 pixels away.
      slot[kPipShadowOffset] = SliderValue(0.1f);
      slot[kPipShadowAngle] = SliderValue(row.look.shadow_angle);
      slot[kPipShadowBlur] = SliderValue(row.look.shadow_blur);
      slot[kPipShadowOpacity] = SliderValue(row.look.shadow_opacity);
    });

// The hold sliders travel as 0..1; times 10 they are their display values, in the unit of
// the frame's time.
constexpr float kHoldScale = 10.0f;

// Converts one placement from slider units. Positions become -1..1 with 0 at the centre, so the
// default start of 0.49, 0 becomes -0.02, -1. Zoom works backwards, shrinking the picture as it
// grows: 0 gives scale 1, 0.5 gives 0.6 and 1 gives 0.2, so the scale does not reach 0 within the
// slider's range. The rotation stays a raw slider value.
PipKey ReadKey(IVideoHost* host, uint32_t position, uint32_t rotation, uint32_t zoom) {
  const EffectTables& tables = CFlyingPiP::kTables;
  float px = 0.0f, py = 0.0f;
  effect_shell::ReadPoint(host, tables, position, &px, &py);
  PipKey key;
  key.x = 2.0f * px - 1.0f;
  key.y = 2.0f * py - 1.0f;
  key.rotation = effect_shell::ReadSlider(host, tables, rotation);
  key.scale = 1.0f - 0.8f * effect_shell::ReadSlider(host, tables, zoom);
  return key;
}

// 0x00BBGGRR as FillImage's 0xAARRGGBB, alpha 0.
uint32_t FillColour(uint32_t colour) {
  // Red and blue change places and green stays: 0x00123456 becomes 0x00563412. The top byte is
  // dropped, so the fill is transparent whatever the parameter held there.
  return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

}  // namespace

const EffectTables CFlyingPiP::kTables = {
    effect_identity::kFlyingPiP, kParams, kPresetNames, kPresets.values, {},
};

// Values that need scaling are scaled here, once, for both rendering paths; the rest stay slider
// values and are scaled where they are used.
PipSettings CFlyingPiP::ReadSettings(IVideoHost* host) {
  using effect_shell::ReadColour;
  using effect_shell::ReadSlider;
  PipSettings s;
  s.start = ReadKey(host, kPipStartPosition, kPipStartRotation, kPipStartZoom);
  s.end = ReadKey(host, kPipEndPosition, kPipEndRotation, kPipEndZoom);
  s.aspect_ratio = ReadSlider(host, kTables, kPipAspectRatio);
  s.velocity = effect_shell::ReadChoice(host, kTables, kPipVelocity);
  s.start_hold = ReadSlider(host, kTables, kPipStartHold) * kHoldScale;
  s.end_hold = ReadSlider(host, kTables, kPipEndHold) * kHoldScale;
  // Halved here, so the full slider passes 0.5 to the outline builders; they must not be given the
  // raw slider value.
  s.outline_width = ReadSlider(host, kTables, kPipOutlineWidth) * 0.5f;
  s.outline_soften = ReadSlider(host, kTables, kPipOutlineSoften);
  s.outline_opacity = ReadSlider(host, kTables, kPipOutlineOpacity);
  s.outline_colour = ReadColour(host, kTables, kPipOutlineColour);
  s.shadow_colour = ReadColour(host, kTables, kPipShadowColour);
  s.shadow_offset = ReadSlider(host, kTables, kPipShadowOffset);
  s.shadow_angle = ReadSlider(host, kTables, kPipShadowAngle);
  s.shadow_blur = ReadSlider(host, kTables, kPipShadowBlur);
  s.shadow_opacity = ReadSlider(host, kTables, kPipShadowOpacity);
  s.disable_animation = effect_shell::ReadFlag(host, kTables, kPipDisableAnimation);
  s.motion_blur = ReadSlider(host, kTables, kPipMotionBlur);
  return s;
}

// Stores the new aspect in the member and returns it through aspect(), so the caller gets the
// guarded value. Each frame has to call this before its motion blur, which otherwise works with
// the aspect of an earlier frame.
float CFlyingPiP::RefreshAspect(const FrameInfo* info) {
  ComputePixelAspect(&pixel_aspect_, info, true);
  return aspect();
}

// The guard sits at the read, and the member may hold an unusable value. Go through this method
// rather than the field: DrawMotionBlurGPU divides by the result, so it must not be 0.
float CFlyingPiP::aspect() const {
  const float a = pixel_aspect_.aspect;
  return std::isfinite(a) && a > 0.0f ? a : 1.0f;
}

bool CFlyingPiP::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                              HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  // Refreshed ahead of the placement, which takes the aspect as an argument.
  const float frame_aspect = RefreshAspect(info);
  effect_shell::CpuFrame images(host);
  if (!images.Attach(source, destination)) return false;
  ImageBuffer& dst = images.destination;
  MemoryAllocator* alloc = &images.allocator;
  const PipSettings settings = ReadSettings(host);
  // The placement gets both the full source size, from which the crop is cut, and the size common
  // to source and destination.
  const PipPlacement p = PlacePicture(
      settings, images.source.width, images.source.height, std::min(images.source.width, dst.width),
      std::min(images.source.height, dst.height), frame_aspect, *info, images.source.top_down != 0);
  // Leaves the output transparent instead of half drawn. It can only be used once dst is attached.
  auto fail = [&] {
    FillImage(&dst, 0);
    return false;
  };

  ImageBuffer clip;
  clip.AttachSubRect(images.source, static_cast<uint32_t>(p.crop_x),
                     static_cast<uint32_t>(p.crop_y), static_cast<uint32_t>(p.clip_width),
                     static_cast<uint32_t>(p.clip_height), images.source.top_down);
  // Declared outside the condition because canvas may refer to it until the end of the function.
  ImageBuffer allocated_canvas;
  if (p.enlarged && !allocated_canvas.Allocate(p.canvas_width, p.canvas_height, dst.bytes_per_pixel,
                                               alloc, dst.format, dst.top_down)) {
    return fail();
  }
  ImageBuffer& canvas = p.enlarged ? allocated_canvas : dst;

  const bool shadow = settings.shadow_on() && p.decorations_visible;
  const bool outline = settings.outline_on() && p.decorations_visible;
  // With one decoration this holds that decoration; with both it holds the picture, while the
  // canvas takes the shadow. Without any it stays unallocated.
  ImageBuffer layer;
  if ((shadow || outline) && !layer.Allocate(canvas.width, canvas.height, canvas.bytes_per_pixel,
                                             alloc, canvas.format, canvas.top_down)) {
    return fail();
  }
  // With both decorations the picture must stay out of the canvas, since BuildDropShadow clears
  // and overwrites the image it writes to.
  ImageBuffer& picture = shadow && outline ? layer : canvas;
  // Toward the outline's colour, so that the smooth edge of the warp blends into it.
  FillImage(&picture, outline ? FillColour(settings.outline_colour) : 0);
  const Matrix3 map = PlacementTransform(p);
  if (!WarpAffine(&map, &clip, &picture, kWarpBicubic | kWarpSmoothEdges)) return fail();

  if (shadow && !outline) {
    // The shadow is built from the finished picture into layer, then the picture is laid over it,
    // with the canvas as both upper input and result.
    if (!BuildDropShadow(canvas, layer, info, alloc, settings.shadow_offset, settings.shadow_angle,
                         settings.shadow_blur, settings.shadow_colour, settings.shadow_opacity) ||
        !CompositeOver(&canvas, &layer, &canvas)) {
      return fail();
    }
  } else if (outline && !shadow) {
    if (!BuildOutline(&canvas, &layer, info, alloc, settings.outline_colour, settings.outline_width,
                      settings.outline_soften, settings.outline_opacity) ||
        !CompositeOver(&canvas, &layer, &canvas)) {
      return fail();
    }
  } else if (outline && shadow) {
    // The shadow is cast by the picture without its outline.
    ImageBuffer edge, framed;
    // The order matters: the shadow goes into the canvas first, clearing whatever it held, then
    // the outline is built from the same untouched picture. The picture over its outline gives
    // framed, and framed over the shadow ends up in the canvas. The chain stops at the first step
    // that fails.
    if (!BuildDropShadow(layer, canvas, info, alloc, settings.shadow_offset, settings.shadow_angle,
                         settings.shadow_blur, settings.shadow_colour, settings.shadow_opacity) ||
        !edge.Allocate(layer.width, layer.height, layer.bytes_per_pixel, alloc, layer.format,
                       layer.top_down) ||
        !framed.Allocate(layer.width, layer.height, layer.bytes_per_pixel, alloc, layer.format,
                         layer.top_down) ||
        !BuildOutline(&layer, &edge, info, alloc, settings.outline_colour, settings.outline_width,
                      settings.outline_soften, settings.outline_opacity) ||
        !CompositeOver(&layer, &edge, &framed) || !CompositeOver(&framed, &canvas, &canvas)) {
      return fail();
    }
  }

  ImageBuffer blurred;
  if (p.blurred()) {
    if (!blurred.Allocate(canvas.width, canvas.height, canvas.bytes_per_pixel, alloc, canvas.format,
                          canvas.top_down)) {
      return false;
    }
    // The blur runs on the finished composite, so outline and shadow smear along with the picture.
    // It is given p.width, not the canvas width, so that an enlarged canvas does not lengthen the
    // smear.
    ApplyMotionBlur(canvas, blurred, p.motion_angle, p.effective_blur, alloc, p.width);
  }
  const ImageBuffer& result = p.blurred() ? blurred : canvas;
  if (p.enlarged) {
    // A destination larger than the source is transparent beyond the frame.
    if (dst.width > p.width || dst.height > p.height) FillImage(&dst, 0);
    // left and low are where the frame begins within the larger canvas. The size is held to what
    // remains beyond them: with a canvas 2120 wide, left 100 and a destination of 1920, the
    // smaller of 1920 and 2020 is copied.
    CopyImageRect(&result, p.left, p.low, std::min(dst.width, result.width - p.left),
                  std::min(dst.height, result.height - p.low), &dst, 0, 0);
  } else if (p.blurred()) {
    // Here the canvas is dst itself, so only a blurred result, which lives in its own image, needs
    // copying back; without blur the output is already in place.
    CopyImage(&blurred, &dst);
  }
  return true;
}
