// "Video Tuneup Plus" on 1920 x 1080 frames, CPU path on one thread: the colour twist
// without scopes on 8-bit and float frames, beside OpenCV's transform with the same
// matrix (4 x 5 over the four channels, alpha kept, one thread) and FFmpeg's
// colorchannelmixer with the same matrix (threads=1; its offsets ride on the alpha
// contributions of an opaque frame), and beside memcpy; and "All Three", the panel of the
// three scopes with the frame in a quarter, beside the same three scopes drawn one by one
// into boxes of the panel's sizes.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "bench/bench_frame.h"
#include "bench/ffmpeg_graph.h"
#include "effects/color/color_twist_plus.h"
#include "effects/color/video_scope.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"

namespace {

using bench::kHeight;
using bench::kWidth;

// "Log to Beautiful" with a turn of the hue: every term of the matrix at work.
constexpr TuneupSliders kSliders = {0.65f, 0.25f, 0.55f, 0.45f, 0.47f};

std::vector<ParamValue> Values(IVideoGPUEffect* effect, int32_t scopes) {
  std::vector<ParamValue> values = host::ParameterSet(effect).values();
  values[kContrast].payload.slider = kSliders.contrast;
  values[kContrastCenter].payload.slider = kSliders.centre;
  values[kBrightness].payload.slider = kSliders.brightness;
  values[kSaturation].payload.slider = kSliders.saturation;
  values[kHue].payload.slider = kSliders.hue;
  values[kVideoScopes].payload.choice = scopes;
  return values;
}

void Tuneup(benchmark::State& state, uint32_t format, int32_t scopes) {
  bench::Frame source(format), destination(format);
  const host::ComPtr<IVideoGPUEffect> effect(EffectObject<CColorTwistPlus>::Create());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(Values(effect.get(), scopes));
  HostFrame in{}, out{};
  source.view.ToHostFrame(&in);
  destination.view.ToHostFrame(&out);
  const FrameInfo info = host::StillFrameInfo();
  bench::Run(state, source.Bytes(),
             [&] { effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info); });
}

// The twist of the frame's matrix, on the scale of the samples.
void Twist(bool eight_bit, float twist[3][4]) {
  ColorTwistOf(TuneupMatrix(kSliders, eight_bit), twist);
}

template <int kDepth>
void TwistCv(benchmark::State& state) {
  const bool eight_bit = kDepth == CV_8U;
  bench::Frame a(eight_bit ? kFormatBGRA8 : kFormatBGRAF), b(a.view.format);
  float twist[3][4];
  Twist(eight_bit, twist);
  cv::Mat m = cv::Mat::zeros(4, 5, CV_32F);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.at<float>(i, j) = twist[i][j];
    m.at<float>(i, 4) = twist[i][3];
  }
  m.at<float>(3, 3) = 1.0f;
  cv::Mat src = a.Mat(CV_MAKETYPE(kDepth, 4)), dst = b.Mat(CV_MAKETYPE(kDepth, 4));
  bench::Run(state, a.Bytes(), [&] { cv::transform(src, dst, m); });
}

// colorchannelmixer's terms: out_r = rr r + rg g + rb b + ra a, and so on, on 0..1.
std::string MixerFilter(bool eight_bit) {
  float twist[3][4];
  Twist(eight_bit, twist);
  const double offset_scale = eight_bit ? 1.0 / 255.0 : 1.0;
  // Alpha-last channel i is blue, green, red for i = 0, 1, 2.
  const char* names[3] = {"b", "g", "r"};
  std::string filter = "colorchannelmixer=";
  for (int i = 2; i >= 0; --i)
    for (int j = 2; j >= 0; --j)
      filter += std::string(names[i]) + names[j] + "=" + std::to_string(twist[i][j]) + ":";
  for (int i = 2; i >= 0; --i)
    filter += std::string(names[i]) + "a=" + std::to_string(twist[i][3] * offset_scale) + ":";
  filter += "aa=1";
  return filter;
}

void TwistFfmpeg(benchmark::State& state, bool eight_bit) {
  bench::FfmpegGraph graph(MixerFilter(eight_bit), kWidth, kHeight,
                           eight_bit ? AV_PIX_FMT_BGRA : AV_PIX_FMT_GBRAPF32);
  if (graph.ok()) {
    AVFrame* frame = graph.input();
    if (eight_bit) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) frame->data[0][y * frame->linesize[0] + 4 * x + 3] = 255;
    } else {
      for (int p = 0; p < 4; ++p)
        for (int y = 0; y < kHeight; ++y) {
          auto* row = reinterpret_cast<float*>(frame->data[p] + y * frame->linesize[p]);
          for (int x = 0; x < kWidth; ++x)
            row[x] = p == 3 ? 1.0f : static_cast<float>((x * 7 + y * 3 + p) % 256) / 255.0f;
        }
    }
  }
  bench::RunGraph(state, graph, "the installed FFmpeg cannot mix this format's channels", true);
}

// The three scopes of the panel one by one, each into a box of its size in the panel.
void ThreeScopes(benchmark::State& state) {
  bench::Frame source(kFormatBGRA8);
  bench::Frame vector(kFormatBGRA8, 4, 718, 540), waveform(kFormatBGRA8, 4, 669, 540),
      histogram(kFormatBGRA8, 4, 669, 540);
  MemoryAllocator allocator;
  const FrameInfo info = host::StillFrameInfo();
  bench::Run(state, source.Bytes(), [&] {
    DrawScope(source.view, vector.view, &allocator, ScopeType::VectorColor, &info);
    DrawScope(source.view, waveform.view, &allocator, ScopeType::Waveform, &info);
    DrawScope(source.view, histogram.view, &allocator, ScopeType::Histogram, &info);
  });
}

BENCHMARK_CAPTURE(Tuneup, bgra8, kFormatBGRA8, kScopesNone)
    ->Name("tuneup_twist bgra8/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TwistCv<CV_8U>)->Name("tuneup_twist bgra8/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwistFfmpeg, bgra8, true)
    ->Name("tuneup_twist bgra8/ffmpeg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tuneup, bgraf, kFormatBGRAF, kScopesNone)
    ->Name("tuneup_twist bgraf/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TwistCv<CV_32F>)->Name("tuneup_twist bgraf/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TwistFfmpeg, gbrapf32, false)
    ->Name("tuneup_twist bgraf/ffmpeg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tuneup, argb8, kFormatARGB8, kScopesNone)
    ->Name("tuneup_twist argb8/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tuneup, all_three, kFormatBGRA8, kScopesAllThree)
    ->Name("tuneup_all_three bgra8/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeScopes)->Name("tuneup_all_three bgra8/three_scopes")->Unit(benchmark::kMillisecond);

}  // namespace
