// "Flying PiP" on one 1920 x 1080 8-bit frame (the studio sample), CPU path on one thread:
// a frame in the middle of the default move (the picture scaled and turned, outline and
// shadow on, no motion blur) beside the same work done with OpenCV (warpAffine bilinear
// onto a transparent canvas, a Gaussian blur of the shifted alpha for the shadow and the
// straight-alpha over) and beside memcpy; and the motion blur at its strongest, timed per
// doubling pass.

#include <benchmark/benchmark.h>

#include <chrono>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/bench_report.h"
#include "bench/builtin_effect_runs.h"
#include "effects/motion/flying_pip.h"
#include "effects/motion/flying_pip_motion_blur.h"

namespace {

using bench::kHeight;
using bench::kWidth;

constexpr double kDuration = 4.0;
constexpr double kMiddle = 2.0;

host::ComPtr<IVideoGPUEffect> MakePip() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CFlyingPiP>::Create());
}

// The defaults with the shadow on.
std::vector<ParamValue> Values() {
  const auto effect = MakePip();
  std::vector<ParamValue> values = host::ParameterSet(effect.get()).values();
  values[kPipShadowOpacity].payload.slider = 0.5f;
  return values;
}

FrameInfo MiddleFrame() {
  FrameInfo info = host::StillFrameInfo();
  info.flags |= kFrameRateValid;
  info.frame_rate = 25.0;
  info.time = kMiddle;
  info.duration = kDuration;
  info.progress = kMiddle / kDuration;
  return info;
}

void MidMove(benchmark::State& state) {
  const auto effect = MakePip();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(Values());
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = bench::StudioFrame().ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = MiddleFrame();
  bench::Run(state, static_cast<size_t>(kWidth) * kHeight * 4,
             [&] { effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info); });
}

// The placement of the middle frame as the effect computes it.
PipPlacement MiddlePlacement() {
  const auto effect = MakePip();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(Values());
  const PipSettings settings = CFlyingPiP::ReadSettings(video_host.get());
  return PlacePicture(settings, kWidth, kHeight, kWidth, kHeight, 1.0f, MiddleFrame(), true);
}

void MidMoveOpenCV(benchmark::State& state) {
  const PipPlacement p = MiddlePlacement();
  const host::Frame& studio = bench::StudioFrame();
  const cv::Mat frame(kHeight, kWidth, CV_8UC4, studio.PictureRow(0),
                      static_cast<size_t>(studio.stride()));
  const cv::Mat clip = frame(cv::Rect(p.crop_x, p.crop_y, p.clip_width, p.clip_height));
  const Matrix3 m = PlacementTransform(p);
  const cv::Mat map = (cv::Mat_<double>(2, 3) << m.m[0], m.m[3], m.m[6], m.m[1], m.m[4], m.m[7]);
  // The default shadow: 0.41 x 0.2 of the width away, blurred over 0.075 of it.
  const int shift = static_cast<int>(kWidth * 0.41 * 0.2 * 0.7071);
  const double sigma = kWidth * 0.75 * 0.1 / 3.0;
  cv::Mat canvas(kHeight, kWidth, CV_8UC4), alpha, shifted(kHeight, kWidth, CV_8UC1), shadow;
  cv::Mat inverse, k, out_alpha, colour, alpha4, out_alpha4, composed(kHeight, kWidth, CV_8UC4);
  bench::Run(state, static_cast<size_t>(kWidth) * kHeight * 4, [&] {
    canvas.setTo(cv::Scalar::all(0));
    cv::warpAffine(clip, canvas, map, canvas.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    cv::extractChannel(canvas, alpha, 3);
    shifted.setTo(0);
    alpha(cv::Rect(0, 0, kWidth - shift, kHeight - shift))
        .copyTo(shifted(cv::Rect(shift, shift, kWidth - shift, kHeight - shift)));
    cv::GaussianBlur(shifted, shadow, cv::Size(0, 0), sigma);
    // Straight-alpha over a black shadow of opacity 0.5: alpha a + s (1 - a), colour c a /
    // alpha.
    cv::subtract(cv::Scalar::all(255), alpha, inverse);
    cv::multiply(shadow, inverse, k, 0.5 / 255.0);
    cv::add(alpha, k, out_alpha);
    const cv::Mat alphas[4] = {alpha, alpha, alpha, alpha};
    const cv::Mat out_alphas[4] = {out_alpha, out_alpha, out_alpha, out_alpha};
    cv::merge(alphas, 4, alpha4);
    cv::merge(out_alphas, 4, out_alpha4);
    cv::multiply(canvas, alpha4, colour, 1.0, CV_16U);
    cv::divide(colour, out_alpha4, composed, 1.0, CV_8U);
    cv::insertChannel(out_alpha, composed, 3);
  });
}

// The motion blur alone at "Motion Blur" 100 on a frame-sized layer, reported per
// doubling pass (both halves' passes together).
void BlurPerPass(benchmark::State& state) {
  const auto effect = MakePip();
  auto* pip = static_cast<CFlyingPiP*>(effect.get());
  host::Frame layer_frame, out_frame;
  out_frame.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = bench::StudioFrame().ToHostFrame();
  HostFrame out = out_frame.ToHostFrame();
  ImageBuffer src, dst;
  src.AttachHostFrame(&in);
  dst.AttachHostFrame(&out);
  MemoryAllocator allocator(nullptr);
  const MotionBlurPlan plan = PlanMotionBlur(0.3f, 1.0f, 1.0f, kWidth);
  const int passes = plan.forward_passes + plan.backward_passes;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pip->ApplyMotionBlur(src, dst, 0.3f, 1.0f, &allocator, kWidth);
    benchmark::ClobberMemory();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / passes);
  }
  state.counters["passes"] = passes;
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

}  // namespace

BENCHMARK(MidMove)->Name("flying_pip_mid_move/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(MidMoveOpenCV)->Name("flying_pip_mid_move/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(BlurPerPass)
    ->Name("flying_pip_motion_blur_per_pass/kestrova")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
