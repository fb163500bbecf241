/*
 * Rebuilds a frame's alpha in a fixed order, reshape, blur, invert, on the CPU or the GPU, then
 * joins it with the source's colour or shows it as grey. Both paths read the same Settings and
 * turn them into sizes with AlphaProcessorSizesOf; the CPU path uses the element sizes, the GPU
 * path the radius, and both the blur sizes. Matte moves the CPU steps between two one-channel
 * images, and the GPU path does the same with two scratch textures and an index. Premultiplying
 * comes last because it needs the finished alpha.
 */
#include "effects/builtin/alpha_processor.h"

#include <algorithm>
#include <utility>

#include "effects/builtin/builtin_programs.h"
#include "effects/builtin/frame_geometry.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"
#include "imageops/channel_arithmetic.h"
#include "imageops/compositing.h"
#include "imageops/convolution_filters.h"
#include "imageops/image_copies.h"
#include "imageops/morphology.h"

namespace {

// These values index kParams and the payload slots of a preset, and kToolTips follows the same
// order, so a new setting goes into each of them at the same place.
enum Param : uint32_t { kGrow, kBlur, kInvert, kPremultiply, kTestMask };

constexpr BuiltinParam kParams[] = {
    {kParamFloat, "Grow", SliderValue(0.4f), -100, 100, 1, 0, 0, 66, 30},
    {kParamFloat, "Blur", SliderValue(0.5f), 0, 100, 1, 66, 0, 66, 30},
    {kParamBool, "Invert", FlagValue(false), 0, 0, 0, 132, 0, 132, 10},
    {kParamBool, "Premultiply", FlagValue(false), 0, 0, 0, 132, 30, 132, 10},
    {kParamBool, "Test Mask", FlagValue(false), 0, 0, 0, 132, 60, 132, 10},
};
constexpr size_t kParamCount = sizeof kParams / sizeof kParams[0];

constexpr const char* kPresetNames[] = {
    "Black and White Mask", "Black Halo",  "Clean Chromakey", "Cutout",
    "Overlapping Cutout",   "Premultiply", "Reset to None",   "Transparent Edges",
};

struct PresetRow {
  float grow, blur;
  bool invert, premultiply, test_mask;
};

// One row for each name in kPresetNames, in the same order. A blur of 0.0001 is off, because
// AlphaProcessorSizesOf tests for more than that value. A grow of 0.5001 is on the growing side,
// but on a frame 1920 pixels wide it asks for 0.04 pixels and gets the smallest element, 1 x 1.
constexpr PresetRow kPresetRows[] = {
    {0.5f, 0.316165f, false, false, true},   {0.8f, 0.77f, false, false, false},
    {0.3801f, 0.2651f, false, false, false}, {0.5f, 0.1001f, true, false, false},
    {0.0f, 0.0f, true, false, false},        {0.5001f, 0.0001f, false, true, false},
    {0.5001f, 0.0001f, false, false, false}, {0.08f, 0.0f, false, false, false},
};
constexpr auto kPresets = builtin::MakePresetTable<kParamCount>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      slot[kGrow] = SliderValue(row.grow);
      slot[kBlur] = SliderValue(row.blur);
      slot[kInvert] = FlagValue(row.invert);
      slot[kPremultiply] = FlagValue(row.premultiply);
      slot[kTestMask] = FlagValue(row.test_mask);
    });

constexpr const char* kToolTips[] = {
    "Sets the size of the alpha mask",
    "Sets how sharp the alpha mask is",
    "Inverts the alpha mask",
    "Blends transparent edges of alpha channel with background",
    "Shows the image as a black and white mask",
};

// The settings of one frame, read in the order the host expects them.
struct Settings {
  float blur, grow;
  bool invert, premultiply, test_mask;
};

// Separate statements fix the order of the reads: blur comes before grow although its index is
// higher.
Settings ReadSettings(IVideoHost* host) {
  Settings s;
  s.blur = builtin::ReadSlider(host, CAlphaProcessor::kTables, kBlur);
  s.grow = builtin::ReadSlider(host, CAlphaProcessor::kTables, kGrow);
  s.invert = builtin::ReadFlag(host, CAlphaProcessor::kTables, kInvert);
  s.premultiply = builtin::ReadFlag(host, CAlphaProcessor::kTables, kPremultiply);
  s.test_mask = builtin::ReadFlag(host, CAlphaProcessor::kTables, kTestMask);
  return s;
}

// An element is held to twice the frame's size plus one, where its middle row or column
// spans the whole frame from any pixel: only pixel aspects no picture has get there, and
// the cap keeps their work bounded.
int32_t ElementSize(float size, int32_t frame_size) {
  // The fraction is dropped, so a size below 1 becomes 0, which Matte::Make takes as no reshaping.
  // A frame size of 1920 allows at most 3841.
  return builtin::TruncWithin(size, 0, 2 * frame_size + 1);
}

// The matte of the CPU path: the source's alpha through grow or shrink, blur and
// invert, in a one-channel work image of the source's sample type.
class Matte {
 public:
  // False when a work image or the memory of a step cannot be had.
  bool Make(const ImageBuffer& source, int32_t width, int32_t height,
            const AlphaProcessorSizes& sizes, bool invert, MemoryAllocator* allocator) {
    const bool is_float = source.format == kFormatBGRAF || source.format == kFormatARGBF;
    const uint32_t gray = is_float ? kFormatGrayF : kFormatGray8;
    const int32_t sample = is_float ? 4 : 1;
    if (!p_.Allocate(width, height, sample, allocator, gray, source.top_down) ||
        !q_.Allocate(width, height, sample, allocator, gray, source.top_down)) {
      return false;
    }
    // From here on the matte is channel 0 of a one-channel image, wherever the source format keeps
    // its alpha.
    CopyChannel(&source, &p_, source.AlphaIndex(), 0);

    // The matte moves between the two work images only when a step changes it: a step
    // that is off leaves it where it is, which is the copy the step stands for.
    matte_ = &p_;
    ImageBuffer* free = &q_;
    // An element without width or height reshapes nothing.
    if (sizes.element_width > 0 && sizes.element_height > 0) {
      const bool reshaped =
          sizes.grow
              ? DilateElliptic(matte_, free, sizes.element_width, sizes.element_height, allocator)
              : ErodeElliptic(matte_, free, sizes.element_width, sizes.element_height, allocator);
      if (!reshaped) return false;
      // The step wrote its result into the free image, so the roles change only after it has
      // succeeded.
      std::swap(matte_, free);
    }
    // A blur the matte is too small for keeps the reshaped matte.
    if (sizes.blur_width > 0.0f && TentBlurTakes(width, height)) {
      if (!TentBlur(matte_, free, sizes.blur_width, sizes.blur_height, allocator, false))
        return false;
      std::swap(matte_, free);
    }
    if (invert) InvertImage(matte_, matte_);
    return true;
  }

  // Holds the finished matte only after Make has returned true, and the reference lasts as long as
  // this object.
  const ImageBuffer& image() const { return *matte_; }

 private:
  ImageBuffer p_, q_;
  ImageBuffer* matte_ = &p_;
};

// The GPU programs, by their slot in the frame's scratch.
enum Program { kCopyIn, kTestMaskView, kInvertAlpha, kBlurHorizontal, kBlurVertical, kComposite };

constexpr char kInvertFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
varying vec2 texCoord0;
void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  gl_FragColor = vec4(c.rgb, 1.0 - c.a);
}
)";

constexpr char kTestMaskFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
varying vec2 texCoord0;
void main() {
  float matte = texture2D(Texture0_texture, texCoord0).a;
  gl_FragColor = vec4(matte, matte, matte, 1.0);
}
)";

// The source's colour, alpha last, with the matte's alpha; the colour times that alpha
// when "multiply" is 0.
constexpr char kCompositeFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform sampler2D Texture1_texture;
uniform int SwapChannels;
uniform int multiply;
varying vec2 texCoord0;
varying vec2 texCoord1;
void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  if (SwapChannels == 1) c = c.grab;
  float matte = texture2D(Texture1_texture, texCoord1).a;
  vec3 rgb = multiply == 0 ? c.rgb * matte : c.rgb;
  gl_FragColor = vec4(rgb, matte);
}
)";

}  // namespace

const BuiltinTables CAlphaProcessor::kTables = {
    effect_identity::kAlphaProcessor, kParams, kPresetNames, kPresets.values, kToolTips,
};

AlphaProcessorSizes AlphaProcessorSizesOf(float grow, float blur, int32_t width, int32_t height,
                                          float aspect, bool field_based) {
  AlphaProcessorSizes sizes;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float a = aspect;
  const float field = field_based ? 2.0f : 1.0f;
  const float half = field_based ? 0.5f : 1.0f;
  if (grow < 0.5f) {
    // s falls from 4 at grow 0 to 0 at 0.5, so the element reaches at most a tenth of the frame
    // height before aspect and fields are applied.
    const float s = 4.0f - 8.0f * grow;
    // For field frames the width is doubled here, where the growing branch halves the height
    // instead: at aspect 1 the element comes out about twice as wide as high either way.
    sizes.element_width = ElementSize(h * s * 0.025f * a * field, width);
    sizes.element_height = ElementSize((h / a) * s * 0.025f * a, height);
    sizes.radius = builtin::TruncWithin(std::max(1.0f, field * (0.1f - 0.2f * grow) * h * a), 1,
                                        2 * std::max(width, height) + 1);
  } else if (grow > 0.5f) {
    sizes.grow = true;
    const float v = (w / a) * (grow - 0.5f) * 0.2f;
    sizes.element_width = ElementSize(std::max(1.0f, a * v), width);
    sizes.element_height = ElementSize(std::max(1.0f, v * half), height);
    sizes.radius =
        builtin::TruncWithin(field * std::max(1.0f, v * half), 1, 2 * std::max(width, height) + 1);
  }
  if (blur > 0.0001f) {
    const float b = (h / a) * blur * 0.1f * a * field;
    // A blur that is on has at least 3 taps each way. At 1080 lines and aspect 1, blur 0.5 gives
    // 54 x 54, and for field frames 108 x 54.
    sizes.blur_width = std::max(3.0f, a * b);
    sizes.blur_height = std::max(3.0f, b * half);
  }
  return sizes;
}

// Returns false when pixels are missing or memory runs out, and true without writing anything when
// the frame cannot be attached or its format is not one of the four handled here.
bool CAlphaProcessor::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                   HostFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr || source->pixels == nullptr ||
      destination->pixels == nullptr) {
    return false;
  }
  builtin::CpuFrame frame(host);
  const float aspect = builtin::FrameAspect(info);
  const Settings settings = ReadSettings(host);
  if (!frame.Attach(source, destination)) return true;
  const uint32_t format = frame.source.format;
  if (format != kFormatBGRA8 && format != kFormatARGB8 && format != kFormatBGRAF &&
      format != kFormatARGBF) {
    return true;
  }
  const int32_t width = std::min(frame.source.width, frame.destination.width);
  const int32_t height = std::min(frame.source.height, frame.destination.height);
  const AlphaProcessorSizes sizes = AlphaProcessorSizesOf(
      settings.grow, settings.blur, width, height, aspect, builtin::IsFieldFrame(info));

  // The matte is made before the destination is written: a frame whose matte cannot be
  // made (memory runs out) leaves the destination as the host gave it.
  Matte matte;
  if (!matte.Make(frame.source, width, height, sizes, settings.invert, &frame.allocator))
    return false;
  if (settings.test_mask) {
    AlphaToColor(&matte.image(), &frame.destination);
    return true;
  }
  CopyImage(&frame.source, &frame.destination);
  // Goes after CopyImage, which would otherwise put the source's alpha back over the matte.
  CopyChannel(&matte.image(), &frame.destination, 0, frame.destination.AlphaIndex());
  // Multiplies by the alpha the destination now holds, which is why the matte must be in place
  // first.
  if (settings.premultiply) Premultiply(&frame.destination, &frame.destination);
  return true;
}

bool CAlphaProcessor::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  return builtin::InitializeGPUPrograms(this, host, caps, {PlainProgram(kInvertFragment)});
}

// Runs the CPU steps as passes: copy in, reshape, blur, invert, then a composite or the mask view.
// Textures 0 and 1 take turns as input and output, and a step that is off leaves current alone.
bool CAlphaProcessor::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                                        GPUFrame* destination, const FrameInfo* info) {
  if (source == nullptr || destination == nullptr || source->texture == nullptr ||
      destination->texture == nullptr) {
    return false;
  }
  const float aspect = builtin::FrameAspect(info);
  const Settings settings = ReadSettings(host);
  const int32_t width = std::min(source->width, destination->width);
  const int32_t height = std::min(source->height, destination->height);
  const bool field_based = builtin::IsFieldFrame(info);
  const AlphaProcessorSizes sizes =
      AlphaProcessorSizesOf(settings.grow, settings.blur, width, height, aspect, field_based);

  builtin::GpuScratch scratch(this);
  // The copy-in pass swaps a source with alpha first into this order, so the later passes can take
  // the matte from .a without knowing the source's format.
  const uint32_t work_format = UnswappedFormat(source->format);
  const ProgramDescriptor common = pass_programs::CommonVertex();
  const ProgramDescriptor two_stage = pass_programs::TwoStageVertex();
  if (!scratch.MakeTexture(0, width, height, work_format) ||
      !scratch.MakeTexture(1, width, height, work_format) ||
      !scratch.MakeProgram(kCopyIn, common, pass_programs::CopyFragment()) ||
      !scratch.MakeProgram(kTestMaskView, common, PlainProgram(kTestMaskFragment)) ||
      !scratch.MakeProgram(kInvertAlpha, common, PlainProgram(kInvertFragment)) ||
      !scratch.MakeProgram(kBlurHorizontal, common, builtin::TentBlurHorizontalFragment()) ||
      !scratch.MakeProgram(kBlurVertical, common, builtin::TentBlurVerticalFragment()) ||
      !scratch.MakeProgram(kComposite, two_stage, PlainProgram(kCompositeFragment))) {
    return false;
  }
  SetupView(10.0f, 10.0f);

  // The common area of the source, from its first pixel.
  GPUFrame picture = *source;
  picture.width = width;
  picture.height = height;
  const int swap = IsSwappedFormat(source->format) ? 1 : 0;

  // Index of the working texture that holds the matte; 1 - current is the free one to write next.
  int current = 0;
  scratch.BeginPass(kCopyIn, scratch.texture(0)).SetInt("SwapChannels", swap);
  DrawQuad(&picture);
  scratch.EndPass();

  // The destination serves as the passes' temporary texture when it can stand in for the
  // working ones; otherwise a third working texture does.
  GPUFrame* temporary = destination;
  if (!GPUPassHelper::IsSameSizeAndKind(destination, scratch.texture(0))) {
    if (!scratch.MakeTexture(2, width, height, work_format)) return false;
    temporary = scratch.texture(2);
  }

  // A pass that reports failure leaves current as it is, and the frame goes on with the matte
  // unreshaped.
  if (sizes.radius > 0 &&
      GPUPassHelper(this).GrowShrinkAlpha(scratch.texture(current), scratch.texture(1 - current),
                                          sizes.radius, field_based, 0, sizes.grow, temporary)) {
    current = 1 - current;
  }
  if (sizes.blur_width > 0.0f) {
    const int32_t taps_x = builtin::TruncWithin(sizes.blur_width, 0, builtin::kMaxTentTaps);
    const int32_t taps_y = builtin::TruncWithin(sizes.blur_height, 0, builtin::kMaxTentTaps);
    // The result lands in the free texture, with temporary in use between the two directions,
    // hence the switch of current below.
    SeparableBlur(taps_x, taps_y, scratch.texture(current), temporary, scratch.texture(1 - current),
                  &scratch.program(kBlurHorizontal), &scratch.program(kBlurVertical));
    set_bound_binder(nullptr);
    current = 1 - current;
  }
  if (settings.invert) {
    scratch.BeginPass(kInvertAlpha, scratch.texture(1 - current));
    DrawQuad(scratch.texture(current));
    scratch.EndPass();
    current = 1 - current;
  }

  // The last pass cannot write the texture it reads, so it takes the free one, and Output carries
  // that to the destination.
  GPUFrame* result = scratch.texture(1 - current);
  if (settings.test_mask) {
    scratch.BeginPass(kTestMaskView, result);
    DrawQuad(scratch.texture(current));
  } else {
    ShaderParamHelper& composite = scratch.BeginPass(kComposite, result);
    composite.SetInt("multiply", settings.premultiply ? 0 : 1);
    composite.SetInt("SwapChannels", swap);
    // Colour is read from the source again and not from the working texture, because the blur
    // programs blur every channel and not only alpha.
    DrawQuad2(&picture, scratch.texture(current));
  }
  scratch.EndPass();
  scratch.Output(result, source, destination);
  return true;
}
