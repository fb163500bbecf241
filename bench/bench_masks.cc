// Shape mattes on one 1920 x 1080 frame beside OpenCV doing the same job: rasterising the
// curved four-corner region (cv::fillPoly of the same outline), feathering it
// (cv::GaussianBlur of the tent's spread, or a ramp over cv::distanceTransform), the
// whole "Garbage Matte" frame (matte built, feathered and applied) against OpenCV's
// rasterise-and-feather alone, and the flood fill against cv::floodFill.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/bench_frame.h"
#include "bench/bench_report.h"
#include "framework/image_buffer.h"
#include "imageops/imageops.h"
#include "kit/flood_fill.h"
#include "kit/work_buffer.h"

namespace {

using bench::Frame;
using bench::kHeight;
using bench::kWidth;
using bench::Run;

// The region: a skewed quadrilateral well inside the frame.
constexpr float kCorners[8] = {0.12f, 0.1f, 0.85f, 0.18f, 0.08f, 0.92f, 0.9f, 0.8f};
constexpr float kCurve = 0.5f;

PointF Lerp(PointF a, PointF b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The outline the matte draws, as one polygon in pixels (rows in memory order of a
// top-down frame): the edges cut at t and 1 - t, the corners as quadratic arcs.
std::vector<cv::Point> OutlinePolygon() {
  PointF c[4];
  for (int i = 0; i < 4; ++i) c[i] = {kCorners[2 * i], 1.0f - kCorners[2 * i + 1]};
  const PointF tl = c[0], tr = c[1], bl = c[2], br = c[3];
  const float t = kCurve * 0.5f;
  std::vector<cv::Point> out;
  const auto add = [&](PointF p) {
    out.emplace_back(static_cast<int>(p.x * kWidth), static_cast<int>(p.y * kHeight));
  };
  const auto arc = [&](PointF p0, PointF p1, PointF p2) {
    const float legs = std::hypot((p1.x - p0.x) * kWidth, (p1.y - p0.y) * kWidth) +
                       std::hypot((p2.x - p1.x) * kWidth, (p2.y - p1.y) * kWidth);
    const int n = static_cast<int>(std::max(0.1f * legs, 2.0f));
    for (int i = 0; i <= n; ++i) add(QuadraticBezierPoint(p0, p1, p2, static_cast<float>(i) / n));
  };
  arc(Lerp(tl, bl, 1 - t), bl, Lerp(bl, br, t));
  arc(Lerp(bl, br, 1 - t), br, Lerp(tr, br, 1 - t));
  arc(Lerp(tr, br, t), tr, Lerp(tl, tr, 1 - t));
  arc(Lerp(tl, tr, t), tl, Lerp(tl, bl, t));
  return out;
}

// The blur size of a feather on this frame (square pixels, progressive).
float BlurSize(float feather) {
  return static_cast<float>(kHeight) * feather * 0.4f;
}

// The Gaussian with the spread of the tent the feather uses: a tent of n taps has the
// variance n^2 / 24.
double TentSigma(float size) {
  int n = std::min(static_cast<int>(size), 1000);
  while (n % 4 != 2) ++n;
  return n / std::sqrt(24.0);
}

constexpr std::size_t kMaskBytes = static_cast<std::size_t>(kWidth) * kHeight;

// ---- Rasterising the region

template <uint32_t kFrameFormat>
void Rasterise(benchmark::State& s) {
  const bool floats = kFrameFormat == kFormatBGRAF;
  Frame frame(kFrameFormat);
  ImageBuffer mask;
  Run(s, kMaskBytes * (floats ? 4 : 1), [&] {
    BuildCurvedQuadMask(&frame.view, &mask, nullptr, nullptr, kCorners, kCurve, 0, true);
  });
}

template <int kType>
void RasteriseCv(benchmark::State& s) {
  cv::Mat mask(kHeight, kWidth, kType);
  const std::vector<std::vector<cv::Point>> polygon{OutlinePolygon()};
  Run(s, mask.total() * mask.elemSize(), [&] {
    mask.setTo(0);
    cv::fillPoly(mask, polygon, cv::Scalar(kType == CV_8UC1 ? 255 : 1));
  });
}

// ---- Feathering a hard matte

template <uint32_t kMaskFormat, int kFeatherPercent>
void Feather(benchmark::State& s) {
  const int bpp = kMaskFormat == kFormatGray8 ? 1 : 4;
  Frame frame(bpp == 1 ? kFormatBGRA8 : kFormatBGRAF);
  Frame hard(kMaskFormat), soft(kMaskFormat);
  BuildCurvedQuadMask(&frame.view, &hard.view, nullptr, nullptr, kCorners, kCurve, 0, true);
  const float size = std::max(BlurSize(kFeatherPercent / 100.0f), 3.0f);
  Run(s, kMaskBytes * bpp,
      [&] { FeatherMask(&hard.view, &soft.view, size, size, nullptr, false); });
}

template <int kType, int kFeatherPercent>
void FeatherGaussianCv(benchmark::State& s) {
  cv::Mat hard(kHeight, kWidth, kType, cv::Scalar(0)), soft;
  cv::fillPoly(hard, std::vector<std::vector<cv::Point>>{OutlinePolygon()},
               cv::Scalar(kType == CV_8UC1 ? 255 : 1));
  const double sigma = TentSigma(std::max(BlurSize(kFeatherPercent / 100.0f), 3.0f));
  Run(s, hard.total() * hard.elemSize(),
      [&] { cv::GaussianBlur(hard, soft, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT); });
}

// A ramp of the blur's half width inward from the edge, over the Euclidean distance.
template <int kFeatherPercent>
void FeatherDistanceCv(benchmark::State& s) {
  cv::Mat hard(kHeight, kWidth, CV_8UC1, cv::Scalar(0)), distance, soft;
  cv::fillPoly(hard, std::vector<std::vector<cv::Point>>{OutlinePolygon()}, cv::Scalar(255));
  const double ramp = std::max(BlurSize(kFeatherPercent / 100.0f), 3.0f) * 0.5;
  Run(s, hard.total(), [&] {
    cv::distanceTransform(hard, distance, cv::DIST_L2, cv::DIST_MASK_5);
    distance.convertTo(soft, CV_8U, 255.0 / ramp);
  });
}

// ---- The whole CPU frame of the matte effect: build, feather and apply

template <uint32_t kFrameFormat, int kFeatherPercent>
void MatteFrame(benchmark::State& s) {
  const bool floats = kFrameFormat == kFormatBGRAF;
  Frame src(kFrameFormat), dst(kFrameFormat);
  Run(s, kMaskBytes * (floats ? 16 : 4), [&] {
    ImageBuffer mask;
    BuildCurvedQuadMask(&src.view, &mask, nullptr, nullptr, kCorners, kCurve,
                        kFeatherPercent / 100.0f, true);
    ApplyMask(&src.view, &mask, &dst.view, nullptr);
  });
}

template <int kType, int kFeatherPercent>
void MatteFrameCv(benchmark::State& s) {
  cv::Mat mask(kHeight, kWidth, kType), soft;
  const std::vector<std::vector<cv::Point>> polygon{OutlinePolygon()};
  const double sigma = TentSigma(std::max(BlurSize(kFeatherPercent / 100.0f), 3.0f));
  Run(s, kMaskBytes * (kType == CV_8UC1 ? 4 : 16), [&] {
    mask.setTo(0);
    cv::fillPoly(mask, polygon, cv::Scalar(kType == CV_8UC1 ? 255 : 1));
    cv::GaussianBlur(mask, soft, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
  });
}

// ---- Flood fill of the region's outside from a corner

void Flood(benchmark::State& s) {
  Frame frame(kFormatBGRA8), hard(kFormatGray8);
  BuildCurvedQuadMask(&frame.view, &hard.view, nullptr, nullptr, kCorners, kCurve, 0, true);
  std::size_t bytes = 0;
  kit::FloodFillBufferSize(kWidth, kHeight, &bytes);
  kit::WorkBuffer<uint8_t> buffer(bytes);
  uint8_t value = 1;
  Run(s, kMaskBytes, [&] {
    kit::FloodFill4(hard.view.data, hard.view.stride, kWidth, kHeight, 0, 0, value, nullptr,
                    buffer.get());
    value = value == 1 ? 2 : 1;
  });
}

void FloodCv(benchmark::State& s) {
  cv::Mat hard(kHeight, kWidth, CV_8UC1, cv::Scalar(0));
  cv::fillPoly(hard, std::vector<std::vector<cv::Point>>{OutlinePolygon()}, cv::Scalar(255));
  uint8_t value = 1;
  Run(s, hard.total(), [&] {
    cv::floodFill(hard, cv::Point(0, 0), cv::Scalar(value), nullptr, cv::Scalar(0), cv::Scalar(0),
                  4 | cv::FLOODFILL_FIXED_RANGE);
    value = value == 1 ? 2 : 1;
  });
}

}  // namespace

#define JOB(job, fn) BENCHMARK(fn)->Name(job "/kestrova")->Unit(benchmark::kMillisecond)
#define PEER(job, fn) BENCHMARK(fn)->Name(job "/opencv")->Unit(benchmark::kMillisecond)

JOB("Rasterise curved quad 8u", Rasterise<kFormatBGRA8>);
PEER("Rasterise curved quad 8u", RasteriseCv<CV_8UC1>);
JOB("Rasterise curved quad 32f", Rasterise<kFormatBGRAF>);
PEER("Rasterise curved quad 32f", RasteriseCv<CV_32FC1>);
JOB("Feather 8u S=43", (Feather<kFormatGray8, 10>));
PEER("Feather 8u S=43", (FeatherGaussianCv<CV_8UC1, 10>));
BENCHMARK(FeatherDistanceCv<10>)->Name("Feather 8u S=43/opencv-dt")->Unit(benchmark::kMillisecond);
JOB("Feather 8u S=216", (Feather<kFormatGray8, 50>));
PEER("Feather 8u S=216", (FeatherGaussianCv<CV_8UC1, 50>));
BENCHMARK(FeatherDistanceCv<50>)->Name("Feather 8u S=216/opencv-dt")->Unit(benchmark::kMillisecond);
JOB("Feather 32f S=216", (Feather<kFormatGrayF, 50>));
PEER("Feather 32f S=216", (FeatherGaussianCv<CV_32FC1, 50>));
JOB("Matte frame 8u feather 0.1", (MatteFrame<kFormatBGRA8, 10>));
PEER("Matte frame 8u feather 0.1", (MatteFrameCv<CV_8UC1, 10>));
JOB("Matte frame 8u feather 0.5", (MatteFrame<kFormatBGRA8, 50>));
PEER("Matte frame 8u feather 0.5", (MatteFrameCv<CV_8UC1, 50>));
JOB("Matte frame 8u feather 2", (MatteFrame<kFormatBGRA8, 200>));
PEER("Matte frame 8u feather 2", (MatteFrameCv<CV_8UC1, 200>));
JOB("Matte frame 32f feather 0.5", (MatteFrame<kFormatBGRAF, 50>));
PEER("Matte frame 32f feather 0.5", (MatteFrameCv<CV_32FC1, 50>));
JOB("FloodFill4 8u outside", Flood);
PEER("FloodFill4 8u outside", FloodCv);
