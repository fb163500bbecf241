#include "effects/color/color_twist_plus.h"

#include <algorithm>
#include <cmath>

#include "effects/color/video_scope.h"
#include "imageops/compositing.h"
#include "imageops/image_copies.h"
#include "imageops/resize.h"
#include "kit/colour_twist.h"

namespace {

constexpr const char* kScopeNames[] = {"None", "Vector (color)", "Waveform", "Histogram",
                                       "All Three"};

constexpr EffectParam kParams[] = {
    {kParamFloat, "Contrast", SliderValue(0.5f), -100, 100, 1, 0, 0, 48, 30},
    {kParamFloat, "Contrast Center", SliderValue(0.5f), -100, 100, 1, 66, 0, 48, 30},
    {kParamFloat, "Brightness", SliderValue(0.5f), -100, 100, 1, 132, 0, 48, 30},
    {kParamFloat, "Saturation", SliderValue(0.5f), -100, 100, 1, 0, 100, 48, 30},
    {kParamFloat, "Hue", SliderValue(0.5f), -100, 100, 1, 66, 100, 48, 30},
    {kParamChoice, "Video Scopes", ChoiceValue(kScopesNone), 0, 0, 0, 0, 197, 100, 30, 0,
     kScopeNames},
};
static_assert(sizeof kParams / sizeof kParams[0] == kTuneupParams);

constexpr const char* kPresetNames[] = {
    "Reset to None", "2 to 1 Blacks",   "2 to 1 Brights", "A Little Tune", "B&W Bloom",
    "B&W Flat",      "B&W XP",          "Brighten",       "Darken",        "Log to Beautiful",
    "Punchy Colors", "Show All Scopes", "Show Waveform",  "Washed Out",
};

struct PresetRow {
  TuneupSliders sliders;
  int32_t scopes;
};

constexpr PresetRow kPresetRows[] = {
    {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, kScopesNone},
    {{0.575f, 0.75f, 0.5f, 0.5f, 0.5f}, kScopesNone},
    {{0.575f, 0.25f, 0.5f, 0.5f, 0.5f}, kScopesNone},
    {{0.525f, 0.675f, 0.515f, 0.515f, 0.5f}, kScopesNone},
    {{0.55f, 0.0f, 0.5f, 0.0f, 0.5f}, kScopesNone},
    {{0.425f, 0.25f, 0.5f, 0.0f, 0.5f}, kScopesNone},
    {{0.575f, 0.75f, 0.5f, 0.0f, 0.5f}, kScopesNone},
    {{0.525f, 0.5f, 0.565f, 0.405f, 0.495f}, kScopesNone},
    {{0.43f, 0.665f, 0.355f, 0.605f, 0.5f}, kScopesNone},
    {{0.65f, 0.25f, 0.5f, 0.45f, 0.5f}, kScopesNone},
    {{0.525f, 0.25f, 0.5f, 0.525f, 0.5f}, kScopesNone},
    {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, kScopesAllThree},
    {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, kScopesWaveform},
    {{0.395f, 0.26f, 0.67f, 0.245f, 0.5f}, kScopesNone},
};

constexpr auto kPresets = effect_shell::MakePresetTable<kTuneupParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kContrast] = SliderValue(row.sliders.contrast);
      slot[kContrastCenter] = SliderValue(row.sliders.centre);
      slot[kBrightness] = SliderValue(row.sliders.brightness);
      slot[kSaturation] = SliderValue(row.sliders.saturation);
      slot[kHue] = SliderValue(row.sliders.hue);
      slot[kVideoScopes] = ChoiceValue(row.scopes);
    });

constexpr uint32_t kScopePanelColor = 0xFF343434u;
// The single scope box stands this far in from the picture's bottom-right corner.
constexpr int32_t kScopeMargin = 5;

// Whether a view holds whole rows of pixels of format's size.
bool HoldsFormat(const ImageBuffer& image, uint32_t format) {
  const int32_t bytes = FourChannelPixelBytes(format);
  return bytes != 0 && image.bytes_per_pixel == bytes && image.IsUsable();
}

// Whether both views hold pixels of the size the plain copy moves for a format the twist
// does not handle (four bytes for one float, one byte for anything else), so that the
// copy stays within their rows.
bool CopyFits(const ImageBuffer& source, const ImageBuffer& destination) {
  const int32_t bytes = source.format == kFormatGrayF ? 4 : 1;
  return FourChannelPixelBytes(source.format) == 0 && source.bytes_per_pixel == bytes &&
         destination.bytes_per_pixel == bytes && source.IsUsable() && destination.IsUsable();
}

// The source's colours through the frame's matrix into the destination over their
// common size, the source's alpha kept; false when the source's format has no twist (its
// pixels are then copied as they are) or a view's pixels do not match its format (nothing
// is written).
bool Correct(const ImageBuffer& source, ImageBuffer& destination, const TuneupSliders& sliders) {
  const uint32_t format = source.format;
  if (!HoldsFormat(source, format) || !HoldsFormat(destination, format)) {
    if (CopyFits(source, destination)) CopyImage(&source, &destination);
    return false;
  }
  const int32_t width = std::min(source.width, destination.width);
  const int32_t height = std::min(source.height, destination.height);
  const bool eight_bit = FourChannelPixelBytes(format) == 4;
  const bool alpha_first = format == kFormatARGB8 || format == kFormatARGBF;
  float twist[3][4];
  ColorTwistOf(TuneupMatrix(sliders, eight_bit), twist);
  if (eight_bit) {
    kit::ColorTwistBytes(source.data, source.stride, destination.data, destination.stride, width,
                         height, twist, alpha_first);
  } else {
    kit::ColorTwistFloatsClamped(source.data, source.stride, destination.data, destination.stride,
                                 width, height, twist, alpha_first);
  }
  return true;
}

// The size of the box of a scope drawn over a width x height frame: half the frame's
// width or height, the other side from the scope's aspect and the pixel aspect; false when
// no box fits into the frame.
bool ScopeBoxSize(ScopeType type, int32_t width, int32_t height, float pixel_aspect,
                  int32_t* box_width, int32_t* box_height) {
  const float a = GetScopeAspect(type);
  if (!(a > 0.0f) || width < 1 || height < 1) return false;
  float w = 0.0f, h = 0.0f;
  if (a > static_cast<float>(width) / static_cast<float>(height)) {
    w = static_cast<float>(width / 2);
    h = std::trunc(w / a);
  } else {
    h = static_cast<float>(height / 2);
    w = std::trunc(h * pixel_aspect * a);
  }
  if (!(w >= 1.0f && w <= static_cast<float>(width) && h >= 1.0f)) return false;
  *box_width = static_cast<int32_t>(w);
  *box_height = static_cast<int32_t>(h);
  return true;
}

// The scope of the measured image in a box of its own (destination's format, bottom row
// first); false when no box fits or none can be allocated.
bool DrawScopePanel(const ImageBuffer& measured, ImageBuffer& box, MemoryAllocator* allocator,
                    ScopeType type, const FrameInfo* info, float pixel_aspect) {
  int32_t width = 0, height = 0;
  if (!ScopeBoxSize(type, measured.width, measured.height, pixel_aspect, &width, &height) ||
      !box.Allocate(width, height, measured.bytes_per_pixel, allocator, measured.format, 0)) {
    return false;
  }
  DrawScope(measured, box, allocator, type, info);
  return true;
}

// One scope composed over the bottom-right corner of the picture (common size width x
// height), kScopeMargin pixels in; left out when it does not fit.
void DrawCornerScope(ImageBuffer& destination, int32_t width, int32_t height, ScopeType type,
                     const FrameInfo* info, float pixel_aspect, MemoryAllocator* allocator) {
  ImageBuffer box;
  if (!DrawScopePanel(destination, box, allocator, type, info, pixel_aspect)) return;
  const int32_t x = width - box.width - kScopeMargin;
  const int32_t y = destination.top_down ? height - box.height - kScopeMargin : kScopeMargin;
  if (x < 0 || y < 0 || y + box.height > height) return;
  ImageBuffer corner;
  corner.AttachSubRect(destination, x, y, box.width, box.height, 0);
  AlphaCompositeImages(&box, &corner, &corner, false);
  if (destination.top_down) FlipVertical(&corner);
}

// The panel of all three scopes over the top half (vectorscope right, waveform left) and
// the bottom right quarter (histogram), the frame scaled into the bottom left quarter,
// copied over the destination; rows count from the first in memory, so that a top-down
// destination shows the layout mirrored with each scope upright.
void DrawAllThree(ImageBuffer& destination, int32_t width, int32_t height, const FrameInfo* info,
                  float pixel_aspect, MemoryAllocator* allocator) {
  ImageBuffer panel;
  if (!panel.Allocate(width, height, destination.bytes_per_pixel, allocator, destination.format,
                      0)) {
    return;
  }
  FillImage(&panel, kScopePanelColor);
  const int32_t half_height = static_cast<int32_t>(height * 0.5);
  const struct {
    ScopeType type;
    double centre;
    int32_t y;
  } boxes[] = {
      {ScopeType::VectorColor, 0.75, 0},
      {ScopeType::Waveform, 0.25, 0},
      {ScopeType::Histogram, 0.75, half_height},
  };
  for (const auto& place : boxes) {
    ImageBuffer box;
    if (!DrawScopePanel(destination, box, allocator, place.type, info, pixel_aspect)) continue;
    const int32_t x = static_cast<int32_t>(width * place.centre - box.width * 0.5);
    if (x < 0 || x + box.width > width || place.y + box.height > height) continue;
    ImageBuffer view;
    view.AttachSubRect(panel, x, place.y, box.width, box.height, 0);
    CopyImage(&box, &view);
    if (destination.top_down) FlipVertical(&view);
  }
  const int32_t quarter_width = static_cast<int32_t>(width * 0.5);
  if (quarter_width >= 1 && half_height >= 1) {
    ImageBuffer quarter;
    quarter.AttachSubRect(panel, 0, half_height, quarter_width, half_height, 0);
    ResizeImage(&destination, &quarter);
  }
  CopyImage(&panel, &destination);
}

}  // namespace

const EffectTables CColorTwistPlus::kTables = {
    effect_identity::kColorTwistPlus, kParams, kPresetNames, kPresets.values, {},
};

ColorMatrix TuneupMatrix(const TuneupSliders& sliders, bool eight_bit) {
  const float d = sliders.contrast - 0.04f;
  const float k = d * d * 3.8f + 0.2f;
  const float b =
      eight_bit ? 512.0f * sliders.brightness - 256.0f : 2.0f * sliders.brightness - 1.0f;
  const double centre = -((0.5 - static_cast<double>(sliders.centre)) - 0.5);
  const float c = static_cast<float>(eight_bit ? centre * 255.0 : centre);
  const float s = 3.0f * std::pow(sliders.saturation, 1.58496f);
  const float h = 180.0f - 360.0f * sliders.hue;
  ColorMatrix m = IdentityColorMatrix();
  PreMultiplyColorMatrix(m, OffsetColorMatrix(c));
  PreMultiplyColorMatrix(m, ScaleColorMatrix(k));
  PreMultiplyColorMatrix(m, OffsetColorMatrix(-c));
  PreMultiplyColorMatrix(m, OffsetColorMatrix(b));
  PreMultiplyColorMatrix(m, SaturateColorMatrix(s));
  HueRotateColorMatrix(m, h);
  return m;
}

ScopeType TuneupScopeType(int32_t choice) {
  switch (choice) {
    case kScopesVector:
      return ScopeType::VectorColor;
    case kScopesWaveform:
      return ScopeType::Waveform;
    case kScopesHistogram:
      return ScopeType::Histogram;
    default:
      return ScopeType::Off;
  }
}

TuneupSliders CColorTwistPlus::ReadSliders(IVideoHost* host) {
  TuneupSliders sliders;
  sliders.contrast = effect_shell::ReadSlider(host, kTables, kContrast);
  sliders.centre = effect_shell::ReadSlider(host, kTables, kContrastCenter);
  sliders.brightness = effect_shell::ReadSlider(host, kTables, kBrightness);
  sliders.saturation = effect_shell::ReadSlider(host, kTables, kSaturation);
  sliders.hue = effect_shell::ReadSlider(host, kTables, kHue);
  return sliders;
}

float CColorTwistPlus::RefreshAspect(const FrameInfo* info) {
  ComputePixelAspect(&pixel_aspect_, info, true);
  const float aspect = pixel_aspect_.aspect;
  return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
}

bool CColorTwistPlus::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                   HostFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr || source->pixels == nullptr ||
      destination->pixels == nullptr) {
    return false;
  }
  const float pixel_aspect = RefreshAspect(info);
  effect_shell::CpuFrame images(host);
  if (!images.Attach(source, destination)) return false;
  const bool corrected = Correct(images.source, images.destination, ReadSliders(host));

  ImageBuffer& frame = images.destination;
  const int32_t scopes = effect_shell::ReadChoice(host, kTables, kVideoScopes);
  if (scopes == kScopesNone || !HoldsFormat(frame, frame.format)) return corrected;
  const int32_t width = std::min(images.source.width, frame.width);
  const int32_t height = std::min(images.source.height, frame.height);
  if (scopes == kScopesAllThree) {
    DrawAllThree(frame, width, height, info, pixel_aspect, &images.allocator);
  } else if (const ScopeType type = TuneupScopeType(scopes); type != ScopeType::Off) {
    DrawCornerScope(frame, width, height, type, info, pixel_aspect, &images.allocator);
  }
  return corrected;
}
