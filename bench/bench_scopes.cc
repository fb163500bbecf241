// The video scopes of a 1920 x 1080 frame into a scope box a third of the frame high, each
// type beside FFmpeg's filter of the same kind (one thread): the vectorscopes beside
// "vectorscope" over the frame's colours, the luma waveform beside "waveform" over its
// luma plane, the RGB parade beside the parade of "waveform" over its three colour planes,
// and the histogram beside "histogram" over the colour planes. FFmpeg's filters are given
// their planar input ready made and, as they stand, draw smaller pictures than ours
// (256-level plots, not scaled) and no graticule, where our panels compose a graticule
// and scale the canvas into the box; so each type is also timed beside its FFmpeg filter
// with a graticule (where the filter has one: not the histogram) and a bicubic scale to
// the box's size ("ffmpeg_boxed"), the same job as ours. The GPU renderers on the
// headless GL context (llvmpipe on a machine without a GPU) are timed beside the CPU
// panels of the same type, read-back and glFinish included.

#include <GL/gl.h>

#include <memory>
#include <string>

#include "bench/bench_frame.h"
#include "bench/ffmpeg_graph.h"
#include "effects/color/video_scope.h"
#include "effects/color/video_scope_gpu.h"
#include "host/gpu/gl_context_object.h"
#include "host/gpu/headless_gl.h"
#include "host/gpu/video_gpu_host.h"

namespace {

using bench::kHeight;
using bench::kWidth;

constexpr int32_t kBoxHeight = kHeight / 3;

int32_t BoxWidth(ScopeType type) {
  return static_cast<int32_t>(GetScopeAspect(type) * kBoxHeight);
}

FrameInfo WholeFrame() {
  FrameInfo info{};
  info.field_code = 3;
  return info;
}

void CpuScope(benchmark::State& state, ScopeType type) {
  bench::Frame source(kFormatBGRA8);
  bench::Frame target(kFormatBGRA8, 4, BoxWidth(type), kBoxHeight);
  MemoryAllocator allocator;
  const FrameInfo info = WholeFrame();
  bench::Run(state, source.Bytes(),
             [&] { DrawScope(source.view, target.view, &allocator, type, &info); });
}

void FfmpegScope(benchmark::State& state, const char* filters, AVPixelFormat format) {
  bench::FfmpegGraph graph(filters, kWidth, kHeight, format);
  bench::RunGraph(state, graph, "the installed FFmpeg cannot build this scope filter");
}

// The filter followed by a bicubic scale of its picture to the scope box of the type.
void FfmpegBoxedScope(benchmark::State& state, const char* filters, AVPixelFormat format,
                      ScopeType type) {
  const std::string boxed = std::string(filters) + ",scale=" + std::to_string(BoxWidth(type)) +
                            ":" + std::to_string(kBoxHeight) + ":flags=bicubic";
  FfmpegScope(state, boxed.c_str(), format);
}

// The GL stack and the frame as a texture, made once.
struct GpuScopes {
  std::unique_ptr<host::HeadlessGL> gl;
  std::unique_ptr<host::GLContextObject> context;
  std::unique_ptr<host::VideoGPUHost> host;
  GPUHelper helper;
  GPUFrame source{};
  std::string error;

  GpuScopes() {
    gl = host::HeadlessGL::Create(&error);
    if (gl == nullptr) return;
    context = std::make_unique<host::GLContextObject>();
    host = std::make_unique<host::VideoGPUHost>(context.get());
    helper.Attach(host.get(), context.get());
    const bench::Frame frame(kFormatBGRA8);
    host->CreateTexture(context.get(), &source, nullptr, kWidth, kHeight, kFormatBGRA8,
                        frame.view.data, frame.view.stride, 0);
  }
};

GpuScopes* Scopes() {
  static GpuScopes* scopes = new GpuScopes();
  return scopes->gl != nullptr && scopes->source.texture != nullptr ? scopes : nullptr;
}

void GpuScope(benchmark::State& state, ScopeType type) {
  GpuScopes* s = Scopes();
  if (s == nullptr) {
    state.SkipWithError("no GL context");
    return;
  }
  GPUFrame scope{};
  s->host->CreateTexture(s->context.get(), &scope, nullptr, BoxWidth(type), kBoxHeight,
                         kFormatBGRA8, nullptr, 0, 0);
  s->helper.SetupView(static_cast<float>(BoxWidth(type)), static_cast<float>(kBoxHeight));
  MemoryAllocator allocator;
  const FrameInfo info = WholeFrame();
  const float aspect = 1.0f;
  bench::Run(state, static_cast<size_t>(kWidth) * kHeight * 4, [&] {
    if (IsVectorScope(type)) {
      RenderVectorScopeGPU(&s->source, &scope, &s->helper, &allocator, type, &info, &aspect);
    } else if (type == ScopeType::Histogram) {
      RenderHistogramScopeGPU(&s->source, &scope, &s->helper, &allocator);
    } else {
      RenderWaveformScopeGPU(&s->source, &scope, &s->helper, &allocator, type, -1, -1);
    }
    glFinish();
  });
  s->host->ReleaseTexture(&scope);
}

#define KESTROVA_SCOPE_BENCH(job, type, filters, boxed, format)                                  \
  BENCHMARK_CAPTURE(CpuScope, job, type)->Name(#job "/kestrova")->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(FfmpegScope, job, filters, format)                                           \
      ->Name(#job "/ffmpeg")                                                                     \
      ->Unit(benchmark::kMillisecond);                                                           \
  BENCHMARK_CAPTURE(FfmpegBoxedScope, job, boxed, format, type)                                  \
      ->Name(#job "/ffmpeg_boxed")                                                               \
      ->Unit(benchmark::kMillisecond);                                                           \
  BENCHMARK_CAPTURE(GpuScope, job, type)                                                         \
      ->Name(#job "_gpu/kestrova")                                                               \
      ->Unit(benchmark::kMillisecond);                                                           \
  BENCHMARK_CAPTURE(CpuScope, job, type)->Name(#job "_gpu/cpu")->Unit(benchmark::kMillisecond)

KESTROVA_SCOPE_BENCH(scope_vector_classic, ScopeType::VectorClassic, "vectorscope=mode=gray",
                     "vectorscope=mode=gray:graticule=green", AV_PIX_FMT_YUV444P);
KESTROVA_SCOPE_BENCH(scope_vector_color, ScopeType::VectorColor, "vectorscope=mode=color3",
                     "vectorscope=mode=color3:graticule=green", AV_PIX_FMT_YUV444P);
KESTROVA_SCOPE_BENCH(scope_vector_sat, ScopeType::VectorSat, "vectorscope=mode=color4",
                     "vectorscope=mode=color4:graticule=green", AV_PIX_FMT_YUV444P);
KESTROVA_SCOPE_BENCH(scope_rgb_parade, ScopeType::RgbParade, "waveform=display=parade:components=7",
                     "waveform=display=parade:components=7:graticule=green", AV_PIX_FMT_GBRP);
KESTROVA_SCOPE_BENCH(scope_waveform, ScopeType::Waveform, "waveform=display=overlay:components=1",
                     "waveform=display=overlay:components=1:graticule=green", AV_PIX_FMT_YUV444P);
KESTROVA_SCOPE_BENCH(scope_histogram, ScopeType::Histogram, "histogram=components=7",
                     "histogram=components=7", AV_PIX_FMT_GBRP);
#undef KESTROVA_SCOPE_BENCH

}  // namespace
