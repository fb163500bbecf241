#include "effects/builtin/touch_up.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "effects/builtin/frame_geometry.h"
#include "effects/shell/gpu_scratch.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/pass_programs.h"
#include "imageops/format_conversion.h"
#include "imageops/image_copies.h"
#include "kit/bilateral_filter.h"
#include "kit/image_memory.h"

namespace {

enum Param : uint32_t { kSmoothing };

constexpr BuiltinParam kParams[] = {
    {kParamFloat, "Smoothing", SliderValue(0.2f), 0, 100, 1, 0, 0, 198, 30},
};

constexpr const char* kPresetNames[] = {"Blemish Be Gone!", "Painted", "Reset to None", "Subtle"};

constexpr ParamPayload kPresetValues[] = {
    SliderValue(0.485f),
    SliderValue(1.0f),
    SliderValue(0.0f),
    SliderValue(0.20000002f),
};
static_assert(sizeof kPresetValues / sizeof kPresetValues[0] ==
              sizeof kPresetNames / sizeof kPresetNames[0]);

constexpr const char* kToolTips[] = {"Sets degree of image smoothing"};

// The copy pass: the source in the alpha-last working order.
constexpr char kCopyFragment[] = R"(#version 120
uniform sampler2D Texture0_texture;
uniform int SwapChannelsSrc;
varying vec2 texCoord0;
void main() {
  vec4 c = texture2D(Texture0_texture, texCoord0);
  gl_FragColor = SwapChannelsSrc == 1 ? c.grab : c;
}
)";

// The filter strength of one frame: s = Smoothing x 0.7, for both terms.
float SmoothingOf(IVideoHost* host) {
  return builtin::ReadSlider(host, CSmootherKV1OpenGL::kTables, kSmoothing) * 0.7f;
}

float SigmaSquared(float smoothing) {
  const float sigma = smoothing * 40.0f + 0.05f;
  return sigma * sigma;
}

int32_t RaisedToOdd(int32_t n) {
  return n % 2 == 0 ? n + 1 : n;
}

// A view the channel loop can read or write: four channels of one of the sample kinds,
// whole rows.
bool IsSmoothable(const ImageBuffer& image) {
  switch (image.format) {
    case kFormatBGRA8:
    case kFormatARGB8:
      return image.bytes_per_pixel == 4 && image.IsUsable();
    case kFormatBGRAF:
    case kFormatARGBF:
      return image.bytes_per_pixel == 16 && image.IsUsable();
    default:
      return false;
  }
}

// The source's alpha into the destination's, when both hold one sample kind.
void CopyAlpha(const ImageBuffer& source, ImageBuffer& destination) {
  if (!IsSmoothable(source) || !IsSmoothable(destination) ||
      source.bytes_per_pixel != destination.bytes_per_pixel) {
    return;
  }
  CopyChannel(&source, &destination, source.AlphaIndex(), destination.AlphaIndex());
}

struct FreeAligned {
  void operator()(void* block) const { kit::FreeAligned(block); }
};

}  // namespace

const BuiltinTables CSmootherKV1OpenGL::kTables = {
    effect_identity::kSmootherKV1OpenGL, kParams, kPresetNames, kPresetValues, kToolTips,
};

SmoothingWindow SmoothingWindowFor(int32_t lines, bool field_based) {
  const float x =
      static_cast<float>(field_based ? 2 : 1) * static_cast<float>(lines) * 0.004166666883975267f;
  const float p = x >= 1.0f ? std::pow(x, 0.9f) : std::pow(x, 0.3f);
  const int32_t width = RaisedToOdd(static_cast<int32_t>(p * 7.0f));
  return {width, field_based ? RaisedToOdd(width / 2) : width};
}

bool CSmootherKV1OpenGL::SmoothChannelsBilateral(const ImageBuffer& source,
                                                 ImageBuffer& destination, float value_smoothing,
                                                 float position_smoothing, uint8_t field_based,
                                                 MemoryAllocator* allocator) {
  if (!IsSmoothable(source) || !IsSmoothable(destination) || source.format != destination.format)
    return false;
  const int32_t width = std::min(source.width, destination.width);
  const int32_t height = std::min(source.height, destination.height);
  const SmoothingWindow window = SmoothingWindowFor(height, field_based != 0);
  const int32_t kw = window.width, kh = window.height;

  // An 8-bit source in the working order is filtered where it lies; any other gets an 8-bit
  // copy. The filter reads each channel in place and sees the frame's edge pixels past its
  // edges.
  ImageBuffer bytes, smoothed;
  if (!smoothed.Allocate(width, height, 4, allocator, kFormatBGRA8, 0)) return false;
  const ImageBuffer* from = &source;
  if (source.format != kFormatBGRA8) {
    if (!bytes.Allocate(width, height, 4, allocator, kFormatBGRA8, 0) ||
        !ConvertFormat(&source, &bytes)) {
      return false;
    }
    from = &bytes;
  }

  int size = 0;
  if (kit::BilateralFilterBufferSize(width, height, kw, kh, &size) != kit::kOk) return false;
  const std::unique_ptr<void, FreeAligned> buffer(kit::AllocateAligned(static_cast<size_t>(size)));
  if (buffer == nullptr ||
      kit::InitBilateralFilter(width, height, kw, kh, SigmaSquared(value_smoothing),
                               SigmaSquared(position_smoothing), 1, buffer.get()) != kit::kOk) {
    return false;
  }

  for (int32_t c = 0; c < 3; ++c) {
    if (kit::BilateralFilter(from->data + c, from->stride, smoothed.data + c, smoothed.stride,
                             width, height, kw, kh, 4, buffer.get()) != kit::kOk) {
      return false;
    }
  }
  CopyChannel(from, &smoothed, 3, 3);
  return destination.format == kFormatBGRA8 ? CopyImage(&smoothed, &destination)
                                            : ConvertFormat(&smoothed, &destination);
}

bool CSmootherKV1OpenGL::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                                      HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || source == nullptr || source->pixels == nullptr || destination == nullptr ||
      destination->pixels == nullptr) {
    return false;
  }
  builtin::CpuFrame frame(host);
  const float s = SmoothingOf(host);
  if (!frame.Attach(source, destination)) return true;
  // Views the smoothing cannot take get only the source's alpha. A smoothing that fails
  // (memory runs out) leaves the destination as the host gave it: the frame failed.
  const bool smoothable = IsSmoothable(frame.source) && IsSmoothable(frame.destination) &&
                          frame.source.format == frame.destination.format;
  if (smoothable &&
      !SmoothChannelsBilateral(frame.source, frame.destination, s, s,
                               builtin::IsFieldFrame(info) ? 1 : 0, &frame.allocator)) {
    return false;
  }
  CopyAlpha(frame.source, frame.destination);
  return true;
}

bool CSmootherKV1OpenGL::OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t) {
  // The frame path's two programs: the copy into the working order and the bilateral pass.
  return builtin::InitializeGPUPrograms(
      this, host, caps, {PlainProgram(kCopyFragment), pass_programs::BilateralFragment()});
}

namespace {

// The GPU frame's copy program and two working textures, released however the frame ends.
class GpuSmoothingWork {
 public:
  explicit GpuSmoothingWork(GPUHelper* helper) : helper_(helper) {}
  ~GpuSmoothingWork() {
    helper_->set_bound_binder(nullptr);
    helper_->ReleaseProgram(copy_);
    for (GPUFrame& texture : textures_)
      if (texture.texture != nullptr) helper_->ReleaseTexture(&texture);
  }
  GpuSmoothingWork(const GpuSmoothingWork&) = delete;
  GpuSmoothingWork& operator=(const GpuSmoothingWork&) = delete;

  bool Prepare(const GPUFrame* source) {
    if (!helper_->CreateProgram(copy_, pass_programs::CommonVertex(), PlainProgram(kCopyFragment)))
      return false;
    for (GPUFrame& texture : textures_)
      if (!helper_->CreateTexture(&texture, source->width, source->height, source->format))
        return false;
    return true;
  }

  // The source into the first texture, in the alpha-last order.
  bool CopyIn(const GPUFrame* source) {
    if (!helper_->BindRenderTarget(&textures_[0], false)) return false;
    if (IGLContext* blend = helper_->blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
    if (!copy_.BeginPass(static_cast<int32_t>(helper_->target_width()),
                         static_cast<int32_t>(helper_->target_height()))) {
      return false;
    }
    helper_->set_bound_binder(&copy_);
    copy_.SetInt("SwapChannelsSrc", IsSwappedFormat(source->format) ? 1 : 0);
    if (source->texture != nullptr) source->texture->SetFilter(GL_NEAREST);
    const bool drawn = helper_->DrawQuad(source);
    helper_->set_bound_binder(nullptr);
    return drawn;
  }

  GPUFrame* first() { return &textures_[0]; }
  GPUFrame* second() { return &textures_[1]; }

 private:
  GPUHelper* helper_;
  ShaderParamHelper copy_;
  GPUFrame textures_[2] = {};
};

}  // namespace

bool CSmootherKV1OpenGL::OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source,
                                           const GPUFrame*, GPUFrame* destination,
                                           const FrameInfo* info) {
  if (source == nullptr || destination == nullptr) return false;
  const float s = SmoothingOf(host);
  GpuSmoothingWork work(this);
  if (!work.Prepare(source)) return false;
  SetupView(10.0f, 10.0f);
  // A pass that fails leaves the working texture undefined: the destination is then not
  // written, and the host learns that the frame was not rendered.
  if (!work.CopyIn(source)) return false;
  GPUPassHelper passes(this);
  // The blur weighs the alpha like a colour channel; the source's alpha is put back, as
  // the CPU path keeps it.
  if (!passes.BilateralBlur(work.first(), work.second(), s, s, 0,
                            builtin::IsFieldFrame(info) ? 5 : 7) ||
      !passes.CopyAlphaToChannel(work.first(), work.second(), 0, 3)) {
    return false;
  }
  return builtin::OutputResult(this, work.second(), source, destination);
}
