// "Gradient Fill Pro" on one 1920 x 1080 8-bit frame, CPU path on one thread: at its
// defaults without shadow beside FFmpeg's gradients source blended over the frame
// (threads=1), and with a shadow beside the same plus OpenCV's GaussianBlur of the alpha;
// the same two frames on the GPU path through the headless context; and each pixel kernel
// on its own on 8-bit and on float frames, beside memcpy (the report's ratios).

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_frame.h"
#include "bench/bench_report.h"
#include "bench/builtin_effect_runs.h"
#include "bench/ffmpeg_graph.h"
#include "effects/motion/gradient_fill.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"

namespace {

using bench::kHeight;
using bench::kWidth;
using namespace gradient_fill;

constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 4;

std::vector<ParamValue> Values(bool shadow) {
  const host::ComPtr<IVideoGPUEffect> effect(EffectObject<CGradientFillMonster>::Create());
  std::vector<ParamValue> values = host::ParameterSet(effect.get()).values();
  if (shadow) values[kShadowOpacity].payload.slider = 0.75f;
  return values;
}

void Effect(benchmark::State& state, bool shadow) {
  const host::ComPtr<IVideoGPUEffect> effect(EffectObject<CGradientFillMonster>::Create());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(Values(shadow));
  const bench::Frame source(kFormatBGRA8);
  HostFrame in{};
  source.view.ToHostFrame(&in);
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  bench::Run(state, kFrameBytes,
             [&] { effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info); });
}

// The same frame on the GPU path through the headless context, upload and read-back
// included.
void EffectGPU(benchmark::State& state, bool shadow) {
  bench::EffectRun run(EffectObject<CGradientFillMonster>::Create());
  run.SetValues(Values(shadow));
  bench::RunEffectGPUOf(state, run);
}

void Plain(benchmark::State& s) {
  Effect(s, false);
}
void Shadowed(benchmark::State& s) {
  Effect(s, true);
}
void PlainGPU(benchmark::State& s) {
  EffectGPU(s, false);
}
void ShadowedGPU(benchmark::State& s) {
  EffectGPU(s, true);
}

// The same gradient (white at a tenth of the height to black at nine tenths) over the
// frame.
const std::string kPeerGraph =
    "gradients=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
    ":c0=white:c1=black:nb_colors=2:x0=" + std::to_string(kWidth / 2) +
    ":y0=" + std::to_string(kHeight / 10) + ":x1=" + std::to_string(kWidth / 2) +
    ":y1=" + std::to_string(kHeight * 9 / 10) +
    ":speed=0.00001,format=bgra[g];[in][g]blend=all_mode=normal";

void PlainFFmpeg(benchmark::State& state) {
  bench::FfmpegGraph graph(kPeerGraph, kWidth, kHeight, AV_PIX_FMT_BGRA);
  bench::RunGraph(state, graph, "FFmpeg has no gradients source or blend filter");
}

// The peer's shadow: its gradient and blend, then the alpha blurred over the shadow's
// radius (0.75 x 0.1 x the width).
void ShadowedPeer(benchmark::State& state) {
  bench::FfmpegGraph graph(kPeerGraph, kWidth, kHeight, AV_PIX_FMT_BGRA);
  if (!graph.ok()) {
    state.SkipWithError("FFmpeg has no gradients source or blend filter");
    return;
  }
  const cv::Mat alpha(kHeight, kWidth, CV_8U, cv::Scalar(200));
  cv::Mat blurred(kHeight, kWidth, CV_8U);
  const double sigma = 0.75 * 0.1 * kWidth / 2.0;
  for (auto _ : state) {
    graph.Process();
    cv::GaussianBlur(alpha, blurred, cv::Size(0, 0), sigma);
    benchmark::ClobberMemory();
  }
  bench::SetFrameBytes(state, kFrameBytes);
}

// The kernels on 8-bit frames (with 8-bit masks) or float ones (with float masks).
uint32_t MaskFormat(uint32_t format) {
  return format == kFormatBGRAF ? kFormatGrayF : kFormatGray8;
}
size_t FrameBytes(uint32_t format) {
  return format == kFormatBGRAF ? 4 * kFrameBytes : kFrameBytes;
}

void Gradient(benchmark::State& state, uint32_t format) {
  bench::Frame layer(format);
  const GradientEnd first{960, 108, 0xFFFFFF}, second{960, 972, 0x000000};
  bench::Run(state, FrameBytes(format),
             [&] { BuildGradientLayer(1.0f, &layer.view, nullptr, nullptr, first, second); });
}

// Ends off both axes: every pixel of a row takes its own t.
void DiagonalGradient(benchmark::State& state, uint32_t format) {
  bench::Frame layer(format);
  const GradientEnd first{200, 108, 0xFFFFFF}, second{1700, 972, 0x000000};
  bench::Run(state, FrameBytes(format),
             [&] { BuildGradientLayer(1.0f, &layer.view, nullptr, nullptr, first, second); });
}

void Tint(benchmark::State& state, uint32_t format) {
  bench::Frame picture(format), source(format), opacity(MaskFormat(format)),
      blend(MaskFormat(format));
  bench::Run(state, FrameBytes(format), [&] {
    BlendTintLayer(&picture.view, &source.view, &opacity.view, &blend.view, true, true);
  });
}

void Combine(benchmark::State& state, uint32_t format) {
  bench::Frame source(format), destination(format), solid(format), transparent(format);
  bench::Run(state, FrameBytes(format), [&] {
    CombineTintLayers(&source.view, &destination.view, &solid.view, &transparent.view, true);
  });
}

void Compose(benchmark::State& state, uint32_t format) {
  bench::Frame destination(format), solid(format), transparent(format), shadow(format);
  bench::Run(state, FrameBytes(format), [&] {
    ComposeShadowTarget(&destination.view, &solid.view, &transparent.view, &shadow.view,
                        kSolidOverShadowOverTransparent);
  });
}

}  // namespace

BENCHMARK(Plain)->Name("gradient_fill_plain/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFFmpeg)
    ->Name("gradient_fill_plain/ffmpeg-gradients-blend")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainGPU)->Name("gradient_fill_plain_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
BENCHMARK(Shadowed)->Name("gradient_fill_shadow/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(ShadowedGPU)->Name("gradient_fill_shadow_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
BENCHMARK(ShadowedPeer)
    ->Name("gradient_fill_shadow/ffmpeg-opencv-blur")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gradient, bytes, kFormatBGRA8)
    ->Name("gradient_kernels gradient/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DiagonalGradient, bytes, kFormatBGRA8)
    ->Name("gradient_kernels gradient-diagonal/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tint, bytes, kFormatBGRA8)
    ->Name("gradient_kernels tint/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Combine, bytes, kFormatBGRA8)
    ->Name("gradient_kernels combine/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Compose, bytes, kFormatBGRA8)
    ->Name("gradient_kernels compose/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gradient, floats, kFormatBGRAF)
    ->Name("gradient_kernels_float gradient/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DiagonalGradient, floats, kFormatBGRAF)
    ->Name("gradient_kernels_float gradient-diagonal/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tint, floats, kFormatBGRAF)
    ->Name("gradient_kernels_float tint/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Combine, floats, kFormatBGRAF)
    ->Name("gradient_kernels_float combine/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Compose, floats, kFormatBGRAF)
    ->Name("gradient_kernels_float compose/kestrova")
    ->Unit(benchmark::kMillisecond);
