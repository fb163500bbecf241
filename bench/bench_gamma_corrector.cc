// "Gamma Corrector" on one 1920 x 1080 frame without a scope, CPU path on one thread, at
// the power of "Gamma Drop" (1.3): 8-bit (the studio sample) beside OpenCV's LUT over all
// four channels and FFmpeg's lutrgb with the power as its expression (threads=1), float
// beside OpenCV's pow over all four channels; and the 8-bit frame on the GPU path through
// the headless context (llvmpipe here), upload and read-back included.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "bench/bench_frame.h"
#include "bench/bench_report.h"
#include "bench/builtin_effect_runs.h"
#include "bench/ffmpeg_graph.h"
#include "effects/color/gamma_corrector.h"
#include "effects/color/gamma_power.h"
#include "host/gpu/gpu_session.h"

namespace {

using bench::kHeight;
using bench::kWidth;

constexpr float kExpand = 1.0f;
constexpr float kCompress = 0.1f;
// The peers take this one power while the effect takes the two sliders, so both sides follow from
// the same two constants: a changed slider also changes the table, the FFmpeg expression and the
// OpenCV exponent.
const float kGamma = GammaOfSliders(kExpand, kCompress);

host::ComPtr<IVideoGPUEffect> MakeGamma() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CGammaCorrector>::Create());
}

// Starts from the effect's own parameter list, so entries other than the two set here keep what
// ParameterSet reports. kGammaExpand and kGammaCompress serve as indices into that list.
std::vector<ParamValue> Values() {
  const auto effect = MakeGamma();
  std::vector<ParamValue> values = host::ParameterSet(effect.get()).values();
  values[kGammaExpand].payload.slider = kExpand;
  values[kGammaCompress].payload.slider = kCompress;
  return values;
}

// Effect, host and output are made before bench::Run, so the lambda holds the ProcessFrame call
// alone. The output takes the size and format of in, whose pixels must stay alive for the whole
// run.
void RunCPU(benchmark::State& state, const HostFrame& in, uint32_t format) {
  const auto effect = MakeGamma();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(Values());
  host::Frame destination;
  destination.Allocate(in.width, in.height, format, host::RowOrder::kTopDown);
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  bench::Run(state, static_cast<size_t>(in.width) * in.height * in.bytes_per_pixel,
             [&] { effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info); });
}

void Bytes(benchmark::State& s) {
  RunCPU(s, bench::StudioFrame().ToHostFrame(), kFormatBGRA8);
}

void Floats(benchmark::State& s) {
  const bench::Frame source(kFormatBGRAF);
  HostFrame in{};
  source.view.ToHostFrame(&in);
  RunCPU(s, in, kFormatBGRAF);
}

void BytesOpenCV(benchmark::State& state) {
  const host::Frame& studio = bench::StudioFrame();
  const cv::Mat source(kHeight, kWidth, CV_8UC4, studio.PictureRow(0),
                       static_cast<size_t>(studio.stride()));
  // One single-channel row of 256 entries: cv::LUT looks up each of the four channels in this same
  // table. It is built once, outside the measured lambda.
  cv::Mat table(1, 256, CV_8U);
  BuildGammaTable(kGamma, table.ptr<uint8_t>());
  cv::Mat destination(kHeight, kWidth, CV_8UC4);
  bench::Run(state, static_cast<size_t>(kWidth) * kHeight * 4,
             [&] { cv::LUT(source, table, destination); });
}

void BytesFFmpeg(benchmark::State& state) {
  // The backslash keeps FFmpeg from reading the comma inside pow as the end of the filter. val is
  // scaled to 0..1, raised and scaled back: at 1.3, 128 gives (128/255)^1.3 * 255, about 104.
  const std::string power = "pow(val/255\\," + std::to_string(kGamma) + ")*255";
  bench::FfmpegGraph graph("lutrgb=r=" + power + ":g=" + power + ":b=" + power, kWidth, kHeight,
                           AV_PIX_FMT_BGRA);
  bench::RunGraph(state, graph, "FFmpeg has no lutrgb filter for BGRA frames");
}

void FloatsOpenCV(benchmark::State& state) {
  const bench::Frame source(kFormatBGRAF);
  const cv::Mat in = source.Mat(CV_32FC4);
  cv::Mat destination(kHeight, kWidth, CV_32FC4);
  bench::Run(state, source.Bytes(), [&] { cv::pow(in, kGamma, destination); });
}

void BytesGPU(benchmark::State& state) {
  std::string error;
  // Made on the first call and kept for later ones, since the benchmark library may call this
  // function several times while it settles the iteration count.
  static std::unique_ptr<host::GPUSession> session = host::GPUSession::Create(&error);
  if (session == nullptr) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  const auto effect = MakeGamma();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(Values());
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  for (auto _ : state) {
    if (!session->Render(effect.get(), video_host.get(), bench::StudioFrame(), &destination,
                         host::StillFrameInfo(), &error)) {
      // SkipWithError does not leave the loop by itself, hence the break; the withdrawal of the
      // services below still runs.
      state.SkipWithError(error.c_str());
      break;
    }
  }
  // Takes the session's services back while video_host is still alive. The type is spelled out
  // because a template cannot deduce it from nullptr.
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

}  // namespace

BENCHMARK(Bytes)->Name("gamma_8bit/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(BytesOpenCV)->Name("gamma_8bit/opencv-lut")->Unit(benchmark::kMillisecond);
BENCHMARK(BytesFFmpeg)->Name("gamma_8bit/ffmpeg-lutrgb")->Unit(benchmark::kMillisecond);
BENCHMARK(Floats)->Name("gamma_float/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(FloatsOpenCV)->Name("gamma_float/opencv-pow")->Unit(benchmark::kMillisecond);
// The CPU run is registered again under the GPU job's name, so the two times stand side by side.
BENCHMARK(Bytes)->Name("gamma_8bit_gpu/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(BytesGPU)->Name("gamma_8bit_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
