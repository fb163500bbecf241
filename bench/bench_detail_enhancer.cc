// "Detail Enhancer" on 1920 x 1080 frames of four 8-bit or four float channels, beside the
// same unsharp masking by OpenCV (the same tent through a separable filter, or as two box
// filters, then addWeighted) and by FFmpeg's unsharp filter (its largest square matrix,
// 13 x 13, on a 4:4:4 frame of the same size; 8-bit only).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_effect.h"
#include "bench/bench_frame.h"
#include "bench/bench_jobs.h"
#include "bench/ffmpeg_graph.h"
#include "effects/builtin/detail_enhancer.h"
#include "imageops/convolution_filters.h"

namespace {

using bench::Depth;
using bench::Frame;
using bench::kDepths;
using bench::Run;

struct Job {
  const char* name;
  std::vector<std::string> settings;
  float definition, strength;
};

// Each implementation runs for 0.3 s at least.
constexpr double kMinTime = 0.3;

void RegisterJob(const Depth& d, const Job& job) {
  const std::string name = std::string("detail enhancer ") + d.name + " " + job.name;
  const int n = DetailBlurTaps(job.definition + 0.01f, bench::kHeight);
  const double k = job.strength * 2.0;
  bench::RegisterEffectRun(name, "Detail Enhancer", d.format, job.settings, kMinTime);
  bench::Register(
      name, "opencv",
      [d, n, k](benchmark::State& s) {
        Frame a(d.format), b(d.format), t(d.format);
        std::vector<float> taps(static_cast<size_t>(n));
        MakeTentKernel(taps.data(), n);
        const cv::Mat kernel(1, n, CV_32F, taps.data());
        cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type), blur = t.Mat(d.cv_type);
        Run(s, b.Bytes(), [&] {
          cv::sepFilter2D(src, blur, -1, kernel, kernel, cv::Point(-1, -1), 0,
                          cv::BORDER_REPLICATE);
          cv::addWeighted(src, k + 1.0, blur, -k, 0.0, dst);
        });
      },
      kMinTime);
  // A tent of n taps (n even) is a box of n / 2 taps after one of n / 2 + 1.
  bench::Register(
      name, "opencv box x2",
      [d, n, k](benchmark::State& s) {
        Frame a(d.format), b(d.format), t(d.format), u(d.format);
        cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type), tmp = t.Mat(d.cv_type),
                blur = u.Mat(d.cv_type);
        Run(s, b.Bytes(), [&] {
          cv::blur(src, tmp, cv::Size(n / 2 + 1, n / 2 + 1), cv::Point(-1, -1),
                   cv::BORDER_REPLICATE);
          cv::blur(tmp, blur, cv::Size(n / 2, n / 2), cv::Point(-1, -1), cv::BORDER_REPLICATE);
          cv::addWeighted(src, k + 1.0, blur, -k, 0.0, dst);
        });
      },
      kMinTime);
  if (d.format != kFormatBGRA8) return;
  bench::Register(
      name, "ffmpeg",
      [k](benchmark::State& s) {
        const std::string amount = std::to_string(k);
        bench::FfmpegGraph graph("unsharp=13:13:" + amount + ":13:13:" + amount, bench::kWidth,
                                 bench::kHeight, AV_PIX_FMT_YUV444P);
        bench::RunGraph(s, graph, "the installed FFmpeg has no unsharp filter");
      },
      kMinTime);
}

const bool kRegistered = [] {
  const Job jobs[] = {
      {"default (tent 116)", {}, 0.5f, 0.5f},
      {"definition 0 (tent 34)", {"Definition=0"}, 0.0f, 0.5f},
      {"definition 1 (tent 196)", {"Definition=100"}, 1.0f, 0.5f},
  };
  for (const Depth& d : kDepths)
    for (const Job& job : jobs) RegisterJob(d, job);
  return true;
}();

}  // namespace
