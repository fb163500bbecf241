// "Shaped Spotlight" on one 1920 x 1080 frame at its defaults with both blurs on, beside
// OpenCV doing the same work on one thread: the region rasterised (cv::fillPoly of the
// same outline) and feathered (cv::GaussianBlur of the tent's spread at full size), the
// frame blurred for each side (cv::GaussianBlur of the same spread) and the two sides
// mixed by the mask pixel by pixel. The report sets both beside memcpy of the frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/bench_effect.h"
#include "bench/bench_frame.h"
#include "bench/bench_jobs.h"
#include "bench/bench_report.h"
#include "effects/motion/unlisted_effects.h"
#include "imageops/curved_quad_geometry.h"

namespace {

using bench::Frame;
using bench::kHeight;
using bench::kWidth;
using bench::Run;

// Both sides blurred by "Blur" 5: a tent of 0.1 x 1920 x 0.05 = 9.6 (9 taps).
const std::vector<std::string> kSettings = {"#15=5", "#23=5"};
constexpr float kBlurSize = 0.1f * kWidth * 0.05f;
// The default feather: 0.8 x "Feather" 0.15 of the frame's height.
constexpr float kFeatherSize = 0.8f * 0.15f * kHeight;
// The default region: the frame inset by 5 % with four arcs between the edge midpoints.
constexpr float kCorners[8] = {0.05f, 0.05f, 0.95f, 0.05f, 0.05f, 0.95f, 0.95f, 0.95f};
constexpr float kCurve = 1.0f;

// The standard deviation of a tent of trunc(size) taps, from its weights.
double TentSigma(float size) {
  const int n = std::max(1, static_cast<int>(size));
  double sum = 0, moment = 0;
  const double centre = (n - 1) / 2.0;
  for (int i = 0; i < n; ++i) {
    const double w = std::min(i + 1, n - i);
    sum += w;
    moment += w * (i - centre) * (i - centre);
  }
  return std::sqrt(moment / sum);
}

// The region's outline as one polygon in pixels, as the effect draws it.
std::vector<cv::Point> OutlinePolygon() {
  PointF corner[4];
  imageops::CurvedQuadCorners(kCorners, false, corner);
  const imageops::CurvedQuadCuts q = imageops::CutCurvedQuad(corner, kCurve);
  std::vector<cv::Point> out;
  const auto arc = [&](PointF p0, PointF p1, PointF p2) {
    imageops::ForEachArcLine(p0, p1, p2, kWidth, [&](PointF, PointF b) {
      out.emplace_back(static_cast<int>(b.x * kWidth), static_cast<int>(b.y * kHeight));
    });
  };
  arc(q.a1, q.bl, q.d0);
  arc(q.d1, q.br, q.b1);
  arc(q.b0, q.tr, q.c1);
  arc(q.c0, q.tl, q.a0);
  return out;
}

void Spotlight(benchmark::State& s) {
  Frame source(kFormatBGRA8), destination(kFormatBGRA8);
  bench::EffectRun run(CreateUnlistedEffect("Shaped Spotlight"));
  run.SetValues(bench::Values(run.effect(), kSettings));
  Run(s, destination.Bytes(), [&] { run.Process(source, destination); });
}

void SpotlightCv(benchmark::State& s) {
  Frame source(kFormatBGRA8), destination(kFormatBGRA8);
  const cv::Mat in = source.Mat(CV_8UC4);
  cv::Mat out = destination.Mat(CV_8UC4);
  const std::vector<std::vector<cv::Point>> polygon{OutlinePolygon()};
  const double feather = TentSigma(kFeatherSize), blur = TentSigma(kBlurSize);
  cv::Mat mask(kHeight, kWidth, CV_8UC1), soft, inside, outside;
  Run(s, destination.Bytes(), [&] {
    mask.setTo(0);
    cv::fillPoly(mask, polygon, cv::Scalar(255));
    cv::GaussianBlur(mask, soft, cv::Size(0, 0), feather, feather, cv::BORDER_REPLICATE);
    cv::GaussianBlur(in, inside, cv::Size(0, 0), blur, blur, cv::BORDER_REPLICATE);
    cv::GaussianBlur(in, outside, cv::Size(0, 0), blur, blur, cv::BORDER_REPLICATE);
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* m = soft.ptr<uint8_t>(y);
      const uint8_t* a = inside.ptr<uint8_t>(y);
      const uint8_t* b = outside.ptr<uint8_t>(y);
      const uint8_t* alpha = in.ptr<uint8_t>(y);
      uint8_t* o = out.ptr<uint8_t>(y);
      for (int x = 0; x < kWidth; ++x) {
        const int w = m[x];
        for (int c = 0; c < 3; ++c)
          o[4 * x + c] = static_cast<uint8_t>((a[4 * x + c] * w + b[4 * x + c] * (255 - w)) / 255);
        o[4 * x + 3] = alpha[4 * x + 3];
      }
    }
  });
}

}  // namespace

BENCHMARK(Spotlight)
    ->Name("Shaped Spotlight defaults, both blurs 8u/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SpotlightCv)
    ->Name("Shaped Spotlight defaults, both blurs 8u/opencv")
    ->Unit(benchmark::kMillisecond);
