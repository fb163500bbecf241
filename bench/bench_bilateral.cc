// The kit's Gaussian bilateral filter of a one-channel 8-bit 1920 x 1080 image beside
// OpenCV's cv::bilateralFilter and FFmpeg's "bilateral" filter, at the window and sigmas
// that the smoothing effect derives for a 1080-line frame: a 27 x 27 window and
// sigma = Smoothing x 0.7 x 40 + 0.05 for both terms (default Smoothing 0.2 and the
// strongest, 1). Then the whole CPU frame of "Touch Up" on a 1920 x 1080 8-bit frame
// beside OpenCV doing the same work: the three colour planes split off, each filtered
// alone, and merged back with the alpha; and beside FFmpeg's filter on the three colour
// planes of the frame in planar form. A frame of these takes most of a second: each runs
// for two seconds, so that one slow frame does not make the ratio.
//
// The image is a photograph-like plane: smooth gradients and soft shapes with a little
// noise, so that most neighbours lie within the range weight (a plane of pure noise would
// let every filter do almost nothing). Both see a replicated border past the edges; OpenCV
// copies the plane into a bordered one inside the call. OpenCV's window is the disc
// inscribed in the square, 529 of its 729 pixels; ours is the whole square.

#include <cmath>
#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_effect.h"
#include "bench/bench_frame.h"
#include "bench/bench_report.h"
#include "bench/ffmpeg_graph.h"
#include "kit/bilateral_filter.h"
#include "kit/image_memory.h"

namespace {

using bench::kHeight;
using bench::kWidth;

constexpr int kWindow = 27;

float SigmaOf(float smoothing) {
  return smoothing * 0.7f * 40.0f + 0.05f;
}

cv::Mat PhotoLikePlane() {
  cv::Mat plane(kHeight, kWidth, CV_8UC1);
  std::mt19937 random(11);
  std::normal_distribution<float> noise(0.0f, 4.0f);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float base = 110.0f + 60.0f * std::sin(x * 0.004f) * std::cos(y * 0.006f);
      const float dx = x - 900.0f, dy = y - 500.0f;
      const float disc = dx * dx + dy * dy < 300.0f * 300.0f ? 50.0f : 0.0f;
      const float stripe = (x / 160 + y / 120) % 2 == 0 ? 20.0f : 0.0f;
      const float v = base + disc + stripe + noise(random);
      plane.at<uint8_t>(y, x) = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0), 255)));
    }
  }
  return plane;
}

const cv::Mat& Plane() {
  static const cv::Mat plane = PhotoLikePlane();
  return plane;
}

void KitBilateral(benchmark::State& state, float smoothing) {
  const float sigma = SigmaOf(smoothing);
  cv::Mat out(kHeight, kWidth, CV_8UC1);
  int size = 0;
  kit::BilateralFilterBufferSize(kWidth, kHeight, kWindow, kWindow, &size);
  void* buffer = kit::AllocateAligned(static_cast<size_t>(size));
  if (buffer == nullptr || kit::InitBilateralFilter(kWidth, kHeight, kWindow, kWindow,
                                                    sigma * sigma, sigma * sigma, 1, buffer) != 0) {
    state.SkipWithError("no work buffer");
    kit::FreeAligned(buffer);
    return;
  }
  for (auto _ : state) {
    kit::BilateralFilter(Plane().data, static_cast<int>(Plane().step), out.data,
                         static_cast<int>(out.step), kWidth, kHeight, kWindow, kWindow, 1, buffer);
    benchmark::DoNotOptimize(out.data);
  }
  kit::FreeAligned(buffer);
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight);
}

void OpenCvBilateral(benchmark::State& state, float smoothing) {
  const double sigma = SigmaOf(smoothing);
  cv::Mat out;
  for (auto _ : state) {
    cv::bilateralFilter(Plane(), out, kWindow, sigma, sigma, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(out.data);
  }
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight);
}

// FFmpeg's filter is a recursive approximation whose cost does not depend on a window, so
// it is listed as a job of its own: it does not compute the same result, and the ratio of
// the windowed jobs is the one against OpenCV. Its sigmaR is on the 0..1 scale; planes is
// the bit mask of the planes it smooths.
std::string BilateralFilter(float sigma, int planes) {
  char filters[96];
  std::snprintf(filters, sizeof filters, "bilateral=sigmaS=%g:sigmaR=%g:planes=%d", sigma,
                sigma / 255.0, planes);
  return filters;
}

// One picture through FFmpeg's filter per iteration; fill writes the picture into the
// frame's planes.
template <typename Fill>
void RunFfmpeg(benchmark::State& state, float smoothing, AVPixelFormat format, int planes,
               Fill fill) {
  bench::FfmpegGraph graph(BilateralFilter(SigmaOf(smoothing), planes), kWidth, kHeight, format);
  if (graph.ok()) fill(graph.input());
  bench::RunGraph(state, graph, "the installed FFmpeg has no working bilateral filter");
}

void FfmpegBilateral(benchmark::State& state, float smoothing) {
  RunFfmpeg(state, smoothing, AV_PIX_FMT_GRAY8, 1, [](AVFrame* in) {
    for (int y = 0; y < kHeight; ++y)
      std::copy_n(Plane().ptr<uint8_t>(y), kWidth, in->data[0] + y * in->linesize[0]);
  });
}

// A colour frame of the photograph-like plane: blue the plane, green and red the plane
// moved and turned, so that the three channels differ; opaque.
const bench::Frame& PhotoLikeFrame() {
  static bench::Frame frame(kFormatBGRA8);
  [[maybe_unused]] static const bool drawn = [] {
    const cv::Mat& plane = Plane();
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = frame.view.Row(y);
      for (int x = 0; x < kWidth; ++x) {
        row[4 * x] = plane.at<uint8_t>(y, x);
        row[4 * x + 1] = plane.at<uint8_t>(kHeight - 1 - y, x);
        row[4 * x + 2] = static_cast<uint8_t>(255 - plane.at<uint8_t>(y, kWidth - 1 - x));
        row[4 * x + 3] = 255;
      }
    }
    return true;
  }();
  return frame;
}

void TouchUpFrame(benchmark::State& state, const char* smoothing) {
  bench::EffectRun effect("Touch Up", {smoothing});
  bench::Frame destination(kFormatBGRA8);
  bench::Run(state, destination.Bytes(), [&] { effect.Process(PhotoLikeFrame(), destination); });
}

void OpenCvTouchUpFrame(benchmark::State& state, float smoothing) {
  const double sigma = SigmaOf(smoothing);
  const cv::Mat in = PhotoLikeFrame().Mat(CV_8UC4);
  cv::Mat out;
  std::vector<cv::Mat> planes, smoothed(4);
  for (auto _ : state) {
    cv::split(in, planes);
    for (int c = 0; c < 3; ++c)
      cv::bilateralFilter(planes[c], smoothed[c], kWindow, sigma, sigma, cv::BORDER_REPLICATE);
    smoothed[3] = planes[3];
    cv::merge(smoothed, out);
    benchmark::DoNotOptimize(out.data);
  }
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

// The colour planes of the frame as planar G, B, R, A; the filter smooths the first three.
void FfmpegTouchUpFrame(benchmark::State& state, float smoothing) {
  RunFfmpeg(state, smoothing, AV_PIX_FMT_GBRAP, 7, [](AVFrame* in) {
    const bench::Frame& frame = PhotoLikeFrame();
    constexpr int kChannelOfPlane[4] = {1, 0, 2, 3};
    for (int p = 0; p < 4; ++p)
      for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = frame.view.Row(y);
        uint8_t* plane = in->data[p] + y * in->linesize[p];
        for (int x = 0; x < kWidth; ++x) plane[x] = row[4 * x + kChannelOfPlane[p]];
      }
  });
}

// Touch Up on tall frames, whose window follows the height: 91 x 91 at 4096 lines, 1093 x
// 1093 at 65535. The taps of a window past the frame's edges read its edge pixels and
// count as one per window row, so a pixel costs the part of its window inside the frame:
// the 1-pixel column filters 1 x 1093 taps per pixel, not 1093 x 1093. No peer has a
// bilateral filter that finishes windows like these in a comparable time, so they stand
// alone, as the figures of the cost.
void TouchUpTallFrame(benchmark::State& state, int width, int height) {
  const bench::Frame source(kFormatBGRA8, 0, width, height);
  bench::Frame destination(kFormatBGRA8, 0, width, height);
  bench::EffectRun effect("Touch Up", {"Smoothing=20"});
  bench::Run(state, destination.Bytes(), [&] { effect.Process(source, destination); });
}

}  // namespace

BENCHMARK_CAPTURE(KitBilateral, default, 0.2f)
    ->Name("bilateral_27x27_default/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvBilateral, default, 0.2f)
    ->Name("bilateral_27x27_default/opencv")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FfmpegBilateral, default, 0.2f)
    ->Name("bilateral_recursive_default/ffmpeg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KitBilateral, strongest, 1.0f)
    ->Name("bilateral_27x27_strongest/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvBilateral, strongest, 1.0f)
    ->Name("bilateral_27x27_strongest/opencv")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FfmpegBilateral, strongest, 1.0f)
    ->Name("bilateral_recursive_strongest/ffmpeg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchUpFrame, default, "Smoothing=20")
    ->Name("touch_up_frame_default/kestrova")
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvTouchUpFrame, default, 0.2f)
    ->Name("touch_up_frame_default/opencv")
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchUpFrame, strongest, "Smoothing=100")
    ->Name("touch_up_frame_strongest/kestrova")
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvTouchUpFrame, strongest, 1.0f)
    ->Name("touch_up_frame_strongest/opencv")
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FfmpegTouchUpFrame, default, 0.2f)
    ->Name("touch_up_frame_recursive_default/ffmpeg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FfmpegTouchUpFrame, strongest, 1.0f)
    ->Name("touch_up_frame_recursive_strongest/ffmpeg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchUpTallFrame, 256x4096, 256, 4096)
    ->Name("touch_up_frame_256x4096_default/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchUpTallFrame, 1x65535, 1, 65535)
    ->Name("touch_up_frame_1x65535_default/kestrova")
    ->Unit(benchmark::kMillisecond);
