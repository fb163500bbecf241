/*
 * Keys a frame by brightness: a weighted sum of red, green and blue is compared with a threshold,
 * and the alpha is kept, scaled along a ramp or cleared, with the colour untouched. ProcessFrame
 * picks a kernel by the source's format, and each kernel runs its row function through
 * KeyWithMatte, which adds the soften passes. OnProcessFrameGPU gives the same threshold and ramp
 * to a fragment program and softens with a box blur instead. On both paths the mask view follows
 * the softening, because it is drawn from the finished alpha.
 */
#include "effects/builtin/luma_key.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/builtin/gpu_frame_work.h"
#include "effects/builtin/key_matte.h"
#include "kit/hot_loop.h"
#include "kit/prefetch.h"

namespace {

// These values index kParams, kToolTips and the five slots of a preset, so the order must match in
// all three; the 5 given to MakePresetTable is this count.
enum Param : uint32_t { kThreshold, kContrast, kSoften, kInvert, kShowMask };

constexpr BuiltinParam kParams[] = {
    {kParamFloat, "Threshold", SliderValue(0.765f), 0, 100, 1, 0, 0, 48, 30},
    {kParamFloat, "Contrast", SliderValue(1.0f), 0, 100, 1, 66, 0, 48, 30},
    {kParamFloat, "Soften", SliderValue(0.38f), 0, 100, 1, 132, 0, 48, 30},
    {kParamBool, "Invert", FlagValue(false), 0, 0, 0, 0, 95, 114, 10},
    {kParamBool, "Show Mask", FlagValue(false), 0, 0, 0, 88, 95, 114, 10},
};

constexpr const char* kPresetNames[] = {
    "Apparition",
    "Cross Fade",
    "Gray Scale",
    "Harsh Whites",
    "Key Black",
    "Key White",
    "Negative",
    "Replace Blacks",
    "Replace Whites",
    "Reset to None",
    "See Through Highlights",
    "See Through Shadows",
    "Stark Black and White",
};

struct PresetRow {
  float threshold, contrast, soften;
  bool invert, show_mask;
};

// Rows pair with kPresetNames by position. Reset to None keeps the alpha without a switch of its
// own: threshold 0 and contrast 0.0001 give k = 63 and t = -63 in the 8-bit kernel, so even black,
// with luma 0, reaches d = 63 and counts as fully kept.
constexpr PresetRow kPresetRows[] = {
    {0.55f, 0.485f, 0.905f, false, false},
    {0.5001f, 0.0001f, 0.0f, false, false},
    {0.5001f, 0.3501f, 0.0f, true, true},
    {0.54f, 0.735f, 0.0f, false, false},
    {0.341189f, 0.5f, 0.0f, false, false},
    {0.341189f, 0.41125f, 0.0f, true, false},
    {0.425f, 0.0f, 0.0f, false, true},
    {0.2151f, 0.98f, 0.28f, false, false},
    {0.5651f, 0.98f, 0.28f, true, false},
    {0.0f, 0.0001f, 0.0f, false, false},
    {0.190149f, 0.903282f, 0.69419f, true, false},
    {0.166667f, 0.610166f, 0.328159f, false, false},
    {0.5001f, 0.9801f, 0.0f, true, true},
};

constexpr auto kPresets = builtin::MakePresetTable<5>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kThreshold] = SliderValue(row.threshold);
      slot[kContrast] = SliderValue(row.contrast);
      slot[kSoften] = SliderValue(row.soften);
      slot[kInvert] = FlagValue(row.invert);
      slot[kShowMask] = FlagValue(row.show_mask);
    });

constexpr const char* kToolTips[] = {
    "Sets the sensitivity to the dark or light colors.",
    "Sets the image contrast",
    "Blurs the boundaries between processed and unprocessed image.",
    "Reverse the luma key",
    "View the image as a black and white mask",
};

// Rounds toward zero, so -63.7 gives -63; v must fit an int, as the cast is undefined outside that
// range.
int TruncToInt(float v) {
  return static_cast<int>(v);
}

// The whole threshold and ramp of the 8-bit kernel.
struct ByteThreshold {
  // t is the luma code where the ramp stands at half, k the ramp's half-width in codes.
  int t, k;
};

// Stretches the threshold by k at both ends: 0 maps to -k and 1 to 255 + k, so the slider can
// carry the whole ramp past either end of the code range. With threshold 0.5 and c 0.125, k is 31
// and t is 127 (317 x 0.5 - 31 = 127.5, truncated), so without invert luma 158 and up is kept and
// 96 and below is cleared.
ByteThreshold ByteThresholdOf(float threshold, float c) {
  const int k = TruncToInt(c * 255.0f);
  return {TruncToInt(static_cast<float>(2 * k + 255) * threshold - static_cast<float>(k)), k};
}

// The 8-bit key of one row of pixels, each a 32-bit word with its samples at the given
// bit positions: the colour is kept and the alpha scaled by a factor of 256ths, 256
// meaning "alpha kept". Written without branches over whole words so that it vectorizes,
// and walked in blocks that ask for the lines ahead of them: the frame is read and written
// once, and the key costs less than waiting for it.
KIT_HOT_WIDE void KeyRow8(const uint8_t* __restrict src, uint8_t* __restrict dst, int width,
                          int b_shift, int g_shift, int r_shift, int a_shift, int threshold, int k,
                          bool invert) {
  // d x 128 and k are small integers: the float quotient truncates as the integer
  // division does. k < 1 takes no ramp, so its quotient is never used.
  const float ramp = static_cast<float>(std::max(k, 1));
  // All ones when inverted: (v ^ flip) - flip is then -v, and v otherwise.
  const int flip = -static_cast<int>(invert);
  // Clears the alpha byte only; the three colour bytes pass through bit for bit.
  const uint32_t keep = ~(0xFFu << a_shift);
  kit::InPrefetchedBlocks(src, 4, dst, 4, width, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      uint32_t word;
      // memcpy reads the word without asking for alignment. The shifts stand for byte positions,
      // which holds on little-endian machines: byte 3 is at bit 24.
      std::memcpy(&word, src + 4 * i, sizeof word);
      const float b = static_cast<float>((word >> b_shift) & 0xFF);
      const float g = static_cast<float>((word >> g_shift) & 0xFF);
      const float r = static_cast<float>((word >> r_shift) & 0xFF);
      const int a = static_cast<int>((word >> a_shift) & 0xFF);
      // The weights add up to 0.859, so white comes out as 219 and not 255; with k = 0 a threshold
      // of 220 clears every pixel unless inverted.
      const int y = TruncToInt(0.504f * g + 0.257f * r + 0.098f * b);
      const int d = ((y - threshold) ^ flip) - flip;
      // With k = 31 and d = 10, 1280 / 31 truncates to 41 and the factor is 169, which takes an
      // alpha of 200 to 132.
      const int ramped = std::clamp(TruncToInt(static_cast<float>(d * 128) / ramp) + 128, 0, 255);
      // d >= k is tested first, so with k = 0 a d of 0 is kept and a negative one cleared. Kept
      // pixels need 256, since a factor of 255 would turn an alpha of 255 into 254.
      const int factor = d >= k ? 256 : (k < 1 ? 0 : ramped);
      word = (word & keep) | (static_cast<uint32_t>((a * factor) >> 8) << a_shift);
      std::memcpy(dst + 4 * i, &word, sizeof word);
    }
  });
}

// The four numbers are sample positions within a pixel, fixed at compile time for each channel
// order. Unlike in the 8-bit row, luma and alpha are neither truncated nor held to a range, so a
// kept alpha above 1 survives.
template <int kB, int kG, int kR, int kA>
void KeyRowFloat(const float* __restrict src, float* __restrict dst, int width, float threshold,
                 float c, bool invert) {
  for (int i = 0; i < width; ++i) {
    const float* s = src + 4 * i;
    float* o = dst + 4 * i;
    const float y = 0.504f * s[kG] + 0.257f * s[kR] + 0.098f * s[kB];
    const float d = invert ? threshold - y : y - threshold;
    const float a = s[kA];
    float alpha = a;
    // The negated test keeps a NaN luma out of the kept case, and c <= 0 is caught before it could
    // divide. With c = 0.125 and d = 0.0625 the alpha is multiplied by 0.75.
    if (!(d >= c)) alpha = c <= 0.0f ? 0.0f : a * std::clamp(0.5f * d / c + 0.5f, 0.0f, 1.0f);
    o[kB] = s[kB];
    o[kG] = s[kG];
    o[kR] = s[kR];
    o[kA] = alpha;
  }
}

// The soften passes that follow the key.
builtin::MatteWork MatteWorkOf(float soften, const imageops::Area& area) {
  builtin::MatteWork work;
  // The erosion sizes stay 0, so the alpha is softened without being shrunk, and a count of 0 lets
  // KeyWithMatte key straight into the destination.
  work.passes = builtin::SoftenPasses(soften, area.height);
  return work;
}

template <int kB, int kG, int kR, int kA>
bool KeyPixels8(const ImageBuffer& source, ImageBuffer& destination, float threshold, float c,
                float soften, bool invert, MemoryAllocator* allocator) {
  imageops::Area area;
  // Views that share no usable area count as done, not failed: the kernel leaves the destination
  // alone and the frame goes on.
  if (!builtin::KeyWorkArea(source, destination, 1, &area)) return true;
  const ByteThreshold key = ByteThresholdOf(threshold, c);
  return builtin::KeyWithMatte(&destination, area, MatteWorkOf(soften, area), allocator,
                               [&](ImageBuffer& target) {
                                 for (int32_t y = 0; y < area.height; ++y) {
                                   KeyRow8(source.Row(y), target.Row(y), area.width, 8 * kB, 8 * kG,
                                           8 * kR, 8 * kA, key.t, key.k, invert);
                                 }
                               });
}

template <int kB, int kG, int kR, int kA>
bool KeyPixelsFloat(const ImageBuffer& source, ImageBuffer& destination, float threshold, float c,
                    float soften, bool invert, MemoryAllocator* allocator) {
  imageops::Area area;
  if (!builtin::KeyWorkArea(source, destination, 4, &area)) return true;
  // The same stretch as in ByteThresholdOf, on a 0 to 1 scale and without truncation: threshold
  // 0.5 and c 0.125 give t = 0.5, with the ramp from 0.375 to 0.625.
  const float t = (2.0f * c + 1.0f) * threshold - c;
  return builtin::KeyWithMatte(
      &destination, area, MatteWorkOf(soften, area), allocator, [&](ImageBuffer& target) {
        for (int32_t y = 0; y < area.height; ++y) {
          KeyRowFloat<kB, kG, kR, kA>(reinterpret_cast<const float*>(source.Row(y)),
                                      reinterpret_cast<float*>(target.Row(y)), area.width, t, c,
                                      invert);
        }
      });
}

// The key program: per pixel what the CPU kernel of the source's kind computes, reading
// the source in its channel order and writing alpha last. 8-bit sources (nByteKey 1) take
// the 8-bit kernel's integer steps: the luma truncated to a whole code against the whole
// threshold vByteKey.x over the ramp of vByteKey.y codes, the alpha scaled in 256ths
// (held in floats, exact at these sizes). Float sources take the float kernel.
constexpr char kKeyFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int SwapChannelsSrc;
uniform int nInvert;
uniform float fThreshold;
uniform float fStrength;
uniform int nByteKey;
uniform vec2 vByteKey;
varying vec2 texCoord0;

float Trunc(float v) {
  return v < 0.0 ? ceil(v) : floor(v);
}

float ByteAlpha(vec4 c) {
  vec4 s = floor(c * 255.0 + 0.5);
  float t = vByteKey.x, k = vByteKey.y;
  float y = Trunc(0.504 * s.g + 0.257 * s.r + 0.098 * s.b);
  float d = nInvert == 1 ? t - y : y - t;
  if (d >= k) return s.a;
  if (k < 1.0) return 0.0;
  // d x 128 / k truncated toward zero; |d x 128| and k are small whole numbers.
  float q = Trunc(d * 128.0 / k);
  if (abs((q + sign(d)) * k) <= abs(d * 128.0)) q += sign(d);
  if (abs(q * k) > abs(d * 128.0)) q -= sign(d);
  float a = clamp(q + 128.0, 0.0, 255.0);
  return floor(s.a * a / 256.0);
}

void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  if (SwapChannelsSrc == 1) c = c.grab;
  if (nByteKey == 1) {
    gl_FragColor = vec4(c.rgb, ByteAlpha(c) / 255.0);
    return;
  }
  float y = 0.504 * c.g + 0.257 * c.r + 0.098 * c.b;
  float d = nInvert == 1 ? fThreshold - y : y - fThreshold;
  float alpha = c.a;
  if (!(d >= fStrength)) {
    alpha = fStrength <= 0.0 ? 0.0 : c.a * clamp(0.5 * d / fStrength + 0.5, 0.0, 1.0);
  }
  gl_FragColor = vec4(c.rgb, alpha);
}
)";

// Contrast 1 gives a ramp of 0, a hard cut, and contrast 0 the widest at 0.25, or 63 codes for
// 8-bit pixels.
float StrengthOf(float contrast) {
  return (1.0f - contrast) * 0.25f;
}

}  // namespace

const BuiltinTables CLumaKey::kTables = {
    effect_identity::kLumaKey, kParams, kPresetNames, kPresets.values, kToolTips,
};

bool LumaKeyPixels_BGRA8(const ImageBuffer& source, ImageBuffer& destination, float threshold,
                         float strength, float soften, bool invert, MemoryAllocator* allocator) {
  return KeyPixels8<0, 1, 2, 3>(source, destination, threshold, strength, soften, invert,
                                allocator);
}

bool LumaKeyPixels_ARGB8(const ImageBuffer& source, ImageBuffer& destination, float threshold,
                         float strength, float soften, bool invert, MemoryAllocator* allocator) {
  return KeyPixels8<3, 2, 1, 0>(source, destination, threshold, strength, soften, invert,
                                allocator);
}

bool LumaKeyPixels_BGRA32F(const ImageBuffer& source, ImageBuffer& destination, float threshold,
                           float strength, float soften, bool invert, MemoryAllocator* allocator) {
  return KeyPixelsFloat<0, 1, 2, 3>(source, destination, threshold, strength, soften, invert,
                                    allocator);
}

bool LumaKeyPixels_ARGB32F(const ImageBuffer& source, ImageBuffer& destination, float threshold,
                           float strength, float soften, bool invert, MemoryAllocator* allocator) {
  return KeyPixelsFloat<3, 2, 1, 0>(source, destination, threshold, strength, soften, invert,
                                    allocator);
}

bool CLumaKey::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                            HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || destination == nullptr || info == nullptr)
    return false;
  builtin::CpuFrame frame(host);
  const float threshold = builtin::ReadSlider(host, kTables, kThreshold);
  const float c = StrengthOf(builtin::ReadSlider(host, kTables, kContrast));
  const float soften = builtin::ReadSlider(host, kTables, kSoften);
  const bool invert = builtin::ReadFlag(host, kTables, kInvert);
  const bool show_mask = builtin::ReadFlag(host, kTables, kShowMask);
  if (!frame.Attach(source, destination)) return true;

  MemoryAllocator* allocator = &frame.allocator;
  // A kernel that runs out of memory leaves the destination as the host gave it.
  bool keyed = true;
  switch (frame.source.format) {
    case kFormatBGRA8:
      keyed = LumaKeyPixels_BGRA8(frame.source, frame.destination, threshold, c, soften, invert,
                                  allocator);
      break;
    case kFormatARGB8:
      keyed = LumaKeyPixels_ARGB8(frame.source, frame.destination, threshold, c, soften, invert,
                                  allocator);
      break;
    case kFormatBGRAF:
      keyed = LumaKeyPixels_BGRA32F(frame.source, frame.destination, threshold, c, soften, invert,
                                    allocator);
      break;
    case kFormatARGBF:
      keyed = LumaKeyPixels_ARGB32F(frame.source, frame.destination, threshold, c, soften, invert,
                                    allocator);
      break;
    // Other formats run no kernel and still succeed; ShowMask returns early for them as well.
    default:
      break;
  }
  // The mask view works in place on the destination's new alpha, so it may follow only a key that
  // succeeded.
  if (!keyed) return false;
  if (show_mask) builtin::ShowMask(&frame.destination);
  return true;
}

bool CLumaKey::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  return builtin::InitializeGPUPrograms(
      this, host, caps, {PlainProgram(kKeyFragment), builtin::GpuFrameWork::MaskViewFragment()});
}

bool CLumaKey::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                 GPUFrame* destination, const FrameInfo* info) {
  if (destination == nullptr) return false;
  const float threshold = builtin::ReadSlider(host, kTables, kThreshold);
  const float c = StrengthOf(builtin::ReadSlider(host, kTables, kContrast));
  const float soften = builtin::ReadSlider(host, kTables, kSoften);
  const bool invert = builtin::ReadFlag(host, kTables, kInvert);
  const bool show_mask = builtin::ReadFlag(host, kTables, kShowMask);
  const bool progressive = info->field_code == 3;
  // The blur scales with the lines that both frames have, much as the CPU path takes its pass
  // count from the common area.
  const float lines = static_cast<float>(std::min(source->height, destination->height));

  builtin::GpuFrameWork work(this);
  if (!work.Prepare(source, PlainProgram(kKeyFragment))) return false;
  work.BeginKeyPass(source);
  ShaderParamHelper& program = work.key_program();
  program.SetInt("nInvert", invert ? 1 : 0);
  program.SetFloat("fThreshold", (2.0f * c + 1.0f) * threshold - c);
  program.SetFloat("fStrength", c);
  // The byte threshold is worked out for float sources too; nByteKey alone decides which branch of
  // the program runs.
  const bool bytes = source->format == kFormatBGRA8 || source->format == kFormatARGB8;
  program.SetInt("nByteKey", bytes ? 1 : 0);
  const ByteThreshold key = ByteThresholdOf(threshold, c);
  if (program.MarkUniformSet("vByteKey")) {
    program.program()->SetFloat2("vByteKey", static_cast<float>(key.t), static_cast<float>(key.k));
  }
  work.DrawKeyPass(source);

  // With soften 0.38 and 1080 progressive lines this is 26. A field frame gets 53, and Finish
  // halves that for the height, so it blurs about twice as wide but still 26 high.
  const int32_t blur = TruncToInt(std::sqrt(soften) * 0.04f * lines * (progressive ? 1.0f : 2.0f));
  work.Finish(source, destination, blur, progressive, show_mask);
  return true;
}
