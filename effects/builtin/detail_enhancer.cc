#include "effects/builtin/detail_enhancer.h"

#include <algorithm>
#include <cmath>

#include "effects/builtin/builtin_programs.h"
#include "effects/builtin/frame_geometry.h"
#include "effects/builtin/key_matte.h"
#include "effects/builtin/picture_order.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/pass_programs.h"
#include "imageops/convolution_filters.h"
#include "imageops/image_copies.h"
#include "kit/hot_loop.h"

namespace {

enum Param : uint32_t { kDefinition, kStrength };

constexpr BuiltinParam kParams[] = {
    {kParamFloat, "Definition", SliderValue(0.5f), 0, 100, 1, 0, 0, 198, 30},
    {kParamFloat, "Strength", SliderValue(0.5f), 0, 100, 1, 66, 0, 198, 30},
};

constexpr const char* kPresetNames[] = {"Contrast", "Intense", "Reset to None",
                                        "Sharpen",  "Stark",   "Strong"};

constexpr ParamPayload kPresetValues[] = {
    SliderValue(0.099999994f), SliderValue(1.0f),        SliderValue(0.885f),
    SliderValue(1.0f),         SliderValue(0.0f),        SliderValue(0.0f),
    SliderValue(0.08500001f),  SliderValue(0.45499998f), SliderValue(0.17000002f),
    SliderValue(1.0f),         SliderValue(0.755f),      SliderValue(0.46499997f),
};
static_assert(sizeof kPresetValues / sizeof kPresetValues[0] ==
              2 * sizeof kPresetNames / sizeof kPresetNames[0]);

constexpr const char* kToolTips[] = {
    "Sets the boldness of the enhanced lines",
    "Sets intensity of image",
};

// Strength is read before Definition, as the host expects.
struct Settings {
  float k, d;
};

Settings ReadSettings(IVideoHost* host) {
  const float strength = builtin::ReadSlider(host, CUnsharpMask::kTables, kStrength);
  const float definition = builtin::ReadSlider(host, CUnsharpMask::kTables, kDefinition);
  return {strength * 2.0f, definition + 0.01f};
}

// One row of 8-bit pixels: B[x] = x K / 10000 (the kernel's table, computed in place so
// that the row loop needs no look-up), out = ClampToByte(in + B[in] - B[blur]); the
// alpha sample keeps the source's value.
KIT_HOT_WIDE void SharpenRow8(const uint8_t* __restrict in, const uint8_t* __restrict blur,
                              uint8_t* __restrict out, int32_t samples, uint32_t k, int32_t alpha) {
  for (int32_t i = 0; i < samples; ++i) {
    const uint32_t s = in[i];
    const int32_t v =
        static_cast<int32_t>(s + s * k / 10000u) - static_cast<int32_t>(blur[i] * k / 10000u);
    const uint8_t sharpened = static_cast<uint8_t>(std::clamp(v, 0, 255));
    out[i] = (i & 3) == alpha ? in[i] : sharpened;
  }
}

// One row of float pixels: Clamp01((k + 1) in - k blur); the alpha keeps the source's.
__attribute__((target_clones("avx2", "default"))) void SharpenRowFloat(const float* __restrict in,
                                                                       const float* __restrict blur,
                                                                       float* __restrict out,
                                                                       int32_t samples, float k,
                                                                       int32_t alpha) {
  const float k1 = k + 1.0f;
  for (int32_t i = 0; i < samples; ++i) {
    const float x = k1 * in[i] - k * blur[i];
    const float sharpened = x > 1.0f ? 1.0f : (x >= 0.0f ? x : 0.0f);
    out[i] = (i & 3) == alpha ? in[i] : sharpened;
  }
}

int32_t FieldFactor(uint8_t field_based) {
  return field_based != 0 ? 2 : 1;
}

// The per-sample rule over one row of the blurred source.
struct SharpenRows {
  const ImageBuffer* source;
  const ImageBuffer* destination;
  int32_t samples, alpha;
  float k;
  uint32_t table_k;

  template <bool kFloat>
  void Row(int32_t y, const void* blur) const {
    if constexpr (kFloat) {
      SharpenRowFloat(reinterpret_cast<const float*>(source->Row(y)),
                      static_cast<const float*>(blur),
                      reinterpret_cast<float*>(destination->Row(y)), samples, k, alpha);
    } else {
      SharpenRow8(source->Row(y), static_cast<const uint8_t*>(blur), destination->Row(y), samples,
                  table_k, alpha);
    }
  }

  template <bool kFloat>
  static void Take(void* context, int32_t y, const void* blur) {
    static_cast<const SharpenRows*>(context)->Row<kFloat>(y, blur);
  }
};

// The kernel shared by the four formats: the early exits copy the source; otherwise the
// tent blur G of the source, then the per-sample rule row by row, which writes the
// source's alpha too. False, the destination unwritten, when the blur's memory cannot be
// had.
template <bool kFloat>
bool Sharpen(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
             uint8_t field_based, MemoryAllocator* allocator) {
  const int sample_bytes = kFloat ? 4 : 1;
  imageops::Area area;
  if (!builtin::KeyWorkArea(source, destination, sample_bytes, &area)) return true;
  // A frame too small for the blur stays a plain copy.
  if (!(d > 0.0f) || !(k > 0.0f) || !TentBlurTakes(area.width, area.height)) {
    CopyImage(&source, &destination);
    return true;
  }
  const int32_t r = DetailBlurTaps(d, area.height);
  const float kernel_width = static_cast<float>(FieldFactor(field_based) * r);
  const float kernel_height = static_cast<float>(r);
  SharpenRows rule{&source,
                   &destination,
                   4 * area.width,
                   source.AlphaIndex(),
                   k,
                   static_cast<uint32_t>(k * 10000.0f)};
  // The rule reads no blurred alpha, so the blur may take the alpha along: that spares
  // the filters their channel masks and the alpha copy. A blur that fails passes no row.
  ImageBuffer blur;
  if (!ImagesOverlap(source, destination)) {
    // Each row of G is used once, as soon as it is made: G needs to be only one row.
    ImageBuffer view;
    view.AttachSubRect(source, 0, 0, area.width, area.height, source.top_down);
    return blur.Allocate(area.width, 1, source.bytes_per_pixel, allocator, source.format, 0) &&
           TentBlurRows(&view, kernel_width, kernel_height, blur.data, &SharpenRows::Take<kFloat>,
                        &rule);
  }
  if (!blur.Allocate(area.width, area.height, source.bytes_per_pixel, allocator, source.format,
                     kFloat ? source.top_down : 0) ||
      !TentBlur(&source, &blur, kernel_width, kernel_height, allocator, true)) {
    return false;
  }
  for (int32_t y = 0; y < area.height; ++y) rule.Row<kFloat>(y, blur.Row(y));
  return true;
}

// The enhance program: fBlend.x x source + fBlend.y x blurred on the colour, both read in
// their channel orders and written alpha last, clamped to 0..1; the source's alpha.
constexpr char kEnhanceFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform sampler2D Texture1_texture;
uniform int SwapChannelsSrc0;
uniform int SwapChannelsSrc1;
uniform vec2 fBlend;
varying vec2 texCoord0;
varying vec2 texCoord1;
void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  vec4 b = texture2D(Texture1_texture, texCoord1);
  if (SwapChannelsSrc0 == 1) c = c.grab;
  if (SwapChannelsSrc1 == 1) b = b.grab;
  gl_FragColor = vec4(clamp(fBlend.x * c.rgb + fBlend.y * b.rgb, 0.0, 1.0), c.a);
}
)";

enum Program { kBlurHorizontal, kBlurVertical, kEnhance };

}  // namespace

const BuiltinTables CUnsharpMask::kTables = {
    effect_identity::kUnsharpMask, kParams, kPresetNames, kPresetValues, kToolTips,
};

int32_t DetailBlurTaps(float d, int32_t height) {
  const float t = d * 0.5f + 0.1f;
  int32_t r = builtin::TruncWithin(static_cast<double>(t) * height * static_cast<double>(0.3f), 0,
                                   builtin::kMaxTentTaps);
  if (r % 2 != 0) ++r;
  return std::max(r, 2);
}

uint8_t ClampToByte(int32_t x) {
  return static_cast<uint8_t>(std::clamp(x, 0, 255));
}

float Clamp01(float x) {
  return x > 1.0f ? 1.0f : (x >= 0.0f ? x : 0.0f);
}

bool SharpenPixels_BGRA8(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
                         uint8_t field_based, MemoryAllocator* allocator) {
  return Sharpen<false>(source, destination, k, d, field_based, allocator);
}

bool SharpenPixels_ARGB8(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
                         uint8_t field_based, MemoryAllocator* allocator) {
  return Sharpen<false>(source, destination, k, d, field_based, allocator);
}

bool SharpenPixels_BGRA32F(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
                           uint8_t field_based, MemoryAllocator* allocator) {
  return Sharpen<true>(source, destination, k, d, field_based, allocator);
}

bool SharpenPixels_ARGB32F(const ImageBuffer& source, ImageBuffer& destination, float k, float d,
                           uint8_t field_based, MemoryAllocator* allocator) {
  return Sharpen<true>(source, destination, k, d, field_based, allocator);
}

bool CUnsharpMask::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || source->pixels == nullptr ||
      destination->pixels == nullptr) {
    return false;
  }
  builtin::CpuFrame frame(host);
  const Settings settings = ReadSettings(host);
  if (!frame.Attach(source, destination)) return true;
  const uint8_t field_based = builtin::IsFieldFrame(info) ? 1 : 0;
  MemoryAllocator* allocator = &frame.allocator;
  // The kernels write the source's alpha with the colour, so no separate alpha copy
  // follows; views they cannot work on are left unwritten. The blur's tent has an even
  // number of taps and so leans one way: it runs over the picture top-down.
  using Kernel =
      bool (*)(const ImageBuffer&, ImageBuffer&, float, float, uint8_t, MemoryAllocator*);
  Kernel kernel = nullptr;
  switch (frame.source.format) {
    case kFormatBGRA8:
      kernel = &SharpenPixels_BGRA8;
      break;
    case kFormatARGB8:
      kernel = &SharpenPixels_ARGB8;
      break;
    case kFormatBGRAF:
      kernel = &SharpenPixels_BGRA32F;
      break;
    case kFormatARGBF:
      kernel = &SharpenPixels_ARGB32F;
      break;
    default:
      return true;
  }
  // A kernel that runs out of memory fails the frame.
  return builtin::ProcessTopDown(
      frame.source, frame.destination, allocator, [&](const ImageBuffer& from, ImageBuffer& to) {
        return kernel(from, to, settings.k, settings.d, field_based, allocator);
      });
}

bool CUnsharpMask::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  return builtin::InitializeGPUPrograms(this, host, caps, {builtin::TentBlurHorizontalFragment()});
}

bool CUnsharpMask::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                     GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr || source->texture == nullptr ||
      destination->texture == nullptr) {
    return false;
  }
  const Settings settings = ReadSettings(host);
  const int32_t r = DetailBlurTaps(settings.d, std::min(source->height, destination->height));
  const int32_t m = builtin::IsFieldFrame(info) ? 2 : 1;

  builtin::GpuScratch scratch(this);
  const ProgramDescriptor common = pass_programs::CommonVertex();
  if (!scratch.MakeProgram(kBlurHorizontal, common, builtin::TentBlurHorizontalFragment()) ||
      !scratch.MakeProgram(kBlurVertical, common, builtin::TentBlurVerticalFragment()) ||
      !scratch.MakeProgram(kEnhance, pass_programs::TwoStageVertex(),
                           PlainProgram(kEnhanceFragment)) ||
      !scratch.MakeTexture(0, source->width, source->height, source->format) ||
      !scratch.MakeTexture(1, source->width, source->height, source->format)) {
    return false;
  }
  SetupView(10.0f, 10.0f);
  GPUFrame* t0 = scratch.texture(0);
  GPUFrame* t1 = scratch.texture(1);
  SeparableBlur(std::min(m * r, builtin::kMaxTentTaps), r, source, t0, t1,
                &scratch.program(kBlurHorizontal), &scratch.program(kBlurVertical));
  set_bound_binder(nullptr);

  ShaderParamHelper& enhance = scratch.BeginPass(kEnhance, t0);
  enhance.SetInt("SwapChannelsSrc0", IsSwappedFormat(source->format) ? 1 : 0);
  enhance.SetInt("SwapChannelsSrc1", IsSwappedFormat(t1->format) ? 1 : 0);
  if (enhance.MarkUniformSet("fBlend"))
    enhance.program()->SetFloat2("fBlend", settings.k + 1.0f, -settings.k);
  DrawQuad2(source, t1);
  scratch.EndPass();
  scratch.Output(t0, source, destination);
  return true;
}
