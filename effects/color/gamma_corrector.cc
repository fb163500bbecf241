/*
 * Holds the parameter and preset tables, places the scope box for both the CPU and the GPU path,
 * and runs the CPU path. A CPU frame is gamma corrected from source to destination first; the
 * scope is then measured on that destination and blended over its corner. The pixel aspect sets
 * the box width, so it is refreshed before a box is placed.
 */
#include "effects/color/gamma_corrector.h"

#include <algorithm>
#include <cmath>

#include "effects/color/gamma_power.h"
#include "effects/color/video_scope.h"
#include "imageops/compositing.h"

namespace {

// The position is the choice value, so this order has to match the cases of ScopeOfGammaChoice and
// the scope numbers in kPresetRows.
constexpr const char* kScopeNames[] = {"Off", "Waveform", "RGB Parade", "Histogram"};

constexpr EffectParam kParams[] = {
    {kParamFloat, "Expand", SliderValue(1.0f), 0.25f, 1.0f, 3, 0, 0, 66, 30},
    {kParamFloat, "Compress", SliderValue(0.0f), 1.0f, 4.0f, 3, 66, 0, 66, 30},
    {kParamChoice, "Video Scope", ChoiceValue(0), 0, 0, 0, 0, 95, 116, 30, 0, kScopeNames},
};
// Checks the count only; the rows must also stand in the order of GammaCorrectorParam.
static_assert(sizeof kParams / sizeof kParams[0] == kGammaCorrectorParams);

constexpr const char* kPresetNames[] = {
    "Reset to None",   "Gamma Drop",    "Gamma Lift",         "Show Histogram",
    "Show RGB Parade", "Show Waveform", "Slight Compression", "Slight Expansion",
};

struct PresetRow {
  float expand, compress;
  int32_t scope;
};

// Rows pair with kPresetNames by position. The numbers are slider positions, not powers: Compress
// at 0.066667 gives 1 + 3 x 0.066667 = 1.2, Expand at 0.733333 gives 0.25 + 0.75 x 0.733333 = 0.8.
constexpr PresetRow kPresetRows[] = {
    {1.0f, 0.0f, 0}, {1.0f, 0.1f, 1}, {0.6f, 0.0f, 1},      {1.0f, 0.0f, 3},
    {1.0f, 0.0f, 2}, {1.0f, 0.0f, 1}, {1.0f, 0.066667f, 0}, {0.733333f, 0.0f, 0},
};

constexpr auto kPresets = effect_shell::MakePresetTable<kGammaCorrectorParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kGammaExpand] = SliderValue(row.expand);
      slot[kGammaCompress] = SliderValue(row.compress);
      slot[kGammaVideoScope] = ChoiceValue(row.scope);
    });

constexpr int32_t kBoxMargin = 5;

// The box's width and height for a frame whose smaller side, as each path measures it, is
// base: trunc(trunc(ratio x height) x aspect) on the CPU, trunc(ratio x base x aspect / 2)
// on the GPU. False when it is empty or wider than limit.
bool BoxSize(ScopeType type, float aspect, int32_t base, bool gpu, int32_t limit, int32_t* width,
             int32_t* height) {
  const float ratio = GetScopeAspect(type);
  *height = base / 2;
  // With ratio 2, aspect 1 and an odd base of 1081 both heights are 540, but the CPU width is 1080
  // and the GPU width 1081. The negated bounds below also refuse a NaN width.
  const float wide = gpu ? ratio * static_cast<float>(base) * aspect * 0.5f
                         : std::trunc(ratio * static_cast<float>(*height)) * aspect;
  // Compared before the conversion, so that no aspect can make it overflow.
  if (ratio <= 0.0f || *height < 1 || !(wide >= 1.0f) || !(wide <= static_cast<float>(limit)))
    return false;
  *width = static_cast<int32_t>(wide);
  return true;
}

}  // namespace

const EffectTables CGammaCorrector::kTables = {
    effect_identity::kGammaCorrector, kParams, kPresetNames, kPresets.values, {},
};

ScopeType ScopeOfGammaChoice(int32_t choice) {
  switch (choice) {
    case 1:
      return ScopeType::Waveform;
    case 2:
      return ScopeType::RgbParade;
    case 3:
      return ScopeType::Histogram;
    default:
      return ScopeType::Off;
  }
}

bool GammaScopeBoxCPU(int32_t width, int32_t height, bool top_down, ScopeType type, float aspect,
                      RegionRect* box) {
  // A height of 9 still fits (4 + 5), 8 does not (4 + 5 > 8). On false the box may be partly
  // filled and must not be used.
  if (!BoxSize(type, aspect, height, false, width - kBoxMargin, &box->width, &box->height) ||
      box->height + kBoxMargin > height) {
    return false;
  }
  box->x = width - box->width - kBoxMargin;
  // In a frame of 1080 rows a box of 540 starts at row 535 top-down, at row 5 otherwise.
  box->y = top_down ? height - box->height - kBoxMargin : kBoxMargin;
  return true;
}

bool GammaScopeBoxGPU(int32_t width, int32_t height, ScopeType type, float aspect,
                      RegionRect* box) {
  // The smaller side keeps the box height within the frame, and the limit keeps x from going below
  // 0.
  if (!BoxSize(type, aspect, std::min(width, height), true, width, &box->width, &box->height))
    return false;
  box->x = width - box->width;
  box->y = 0;
  return true;
}

float CGammaCorrector::ReadGamma(IVideoHost* host) {
  // The GPU path maps the two sliders itself, so a change to the mapping has to be made there too.
  return GammaOfSliders(effect_shell::ReadSlider(host, kTables, kGammaExpand),
                        effect_shell::ReadSlider(host, kTables, kGammaCompress));
}

ScopeType CGammaCorrector::ReadScope(IVideoHost* host) {
  return ScopeOfGammaChoice(effect_shell::ReadChoice(host, kTables, kGammaVideoScope));
}

float CGammaCorrector::RefreshAspect(const FrameInfo* info) {
  ComputePixelAspect(&pixel_aspect_, info, true);
  return pixel_aspect_.aspect;
}

bool CGammaCorrector::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                   HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  const float aspect = RefreshAspect(info);
  effect_shell::CpuFrame images(host);
  // From here on the result is true, even when no scope can be drawn: the corrected picture then
  // stands without one.
  if (!images.Attach(source, destination)) return true;
  const int32_t width = std::min(images.source.width, images.destination.width);
  const int32_t height = std::min(images.source.height, images.destination.height);
  ApplyGamma(images.source, images.destination, width, height, ReadGamma(host));

  RegionRect box;
  const ScopeType type = ReadScope(host);
  ImageBuffer& picture = images.destination;
  if (!IsGammaLayout(picture) ||
      !GammaScopeBoxCPU(width, height, picture.top_down != 0, type, aspect, &box)) {
    return true;
  }
  ImageBuffer scope;
  if (!scope.Allocate(box.width, box.height, picture.bytes_per_pixel, &images.allocator,
                      picture.format, picture.top_down)) {
    return true;
  }
  // The scope measures the whole corrected picture, as on the GPU, before its box covers
  // the corner.
  ImageBuffer whole, corner;
  whole.AttachSubRect(picture, 0, 0, width, height, 0);
  corner.AttachSubRect(picture, box.x, box.y, box.width, box.height, 0);
  DrawScope(whole, scope, &images.allocator, type, info);
  // The corner is both backdrop and target, so the blend lands in the destination frame.
  AlphaCompositeImages(&scope, &corner, &corner, false);
  return true;
}
