// "Pixelator" on 1920 x 1080 frames of four 8-bit or four float channels, beside the same
// job by OpenCV (the oval mask drawn and softened by a tent as two box filters, the blocks
// as an area resize down and a nearest resize up, the two blended by the mask). FFmpeg's
// pixelize does less: the whole frame in blocks, with no oval, no soft edge and no blend
// (a planar frame of the same samples). It is listed as a job of its own, "pixelize", so
// that the pixelator's ratio is the one against the peer doing its work.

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

namespace {

using bench::Depth;
using bench::Frame;
using bench::kDepths;
using bench::kHeight;
using bench::kWidth;
using bench::Run;

// One setting and the oval, block and edge sizes it gives on the benchmark frame.
struct Job {
  const char* name;
  std::vector<std::string> settings;
  int cx, cy, rx, ry, block, edge;
};

// Each implementation runs for 0.3 s at least.
constexpr double kMinTime = 0.3;

void RegisterJob(const Depth& d, const Job& job) {
  const std::string name = std::string("pixelator ") + d.name + " " + job.name;
  bench::RegisterEffectRun(name, "Pixelator", d.format, job.settings, kMinTime);
  bench::Register(
      name, "opencv",
      [d, job](benchmark::State& s) {
        Frame a(d.format), b(d.format);
        cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type);
        cv::Mat mask(kHeight, kWidth, CV_8U), soft(kHeight, kWidth, CV_8U), tmp, weight, inverse;
        cv::Mat small, blocks;
        const int first = (job.edge + 1) / 2, second = job.edge % 2 ? first : job.edge / 2 + 1;
        const cv::Size grid((kWidth + job.block - 1) / job.block,
                            (kHeight + job.block - 1) / job.block);
        Run(s, b.Bytes(), [&] {
          mask.setTo(0);
          cv::ellipse(mask, cv::Point(job.cx, job.cy), cv::Size(job.rx, job.ry), 0, 0, 360,
                      cv::Scalar(255), cv::FILLED);
          cv::blur(mask, tmp, cv::Size(first, first), cv::Point(-1, -1), cv::BORDER_REPLICATE);
          cv::blur(tmp, soft, cv::Size(second, second), cv::Point(-1, -1), cv::BORDER_REPLICATE);
          soft.convertTo(weight, CV_32F, 1.0 / 255.0);
          cv::subtract(cv::Scalar(1.0), weight, inverse);
          cv::resize(src, small, grid, 0, 0, cv::INTER_AREA);
          cv::resize(small, blocks, src.size(), 0, 0, cv::INTER_NEAREST);
          cv::blendLinear(blocks, src, weight, inverse, dst);
        });
      },
      kMinTime);
  bench::Register(
      std::string("pixelize whole frame ") + d.name + " " + job.name, "ffmpeg",
      [d, job](benchmark::State& s) {
        const std::string size = std::to_string(job.block);
        const AVPixelFormat planar =
            d.format == kFormatBGRA8 ? AV_PIX_FMT_GBRAP : AV_PIX_FMT_GBRAPF32;
        bench::FfmpegGraph graph("pixelize=w=" + size + ":h=" + size, kWidth, kHeight, planar);
        bench::RunGraph(s, graph, "the installed FFmpeg has no pixelize filter for these samples");
      },
      kMinTime);
}

const bool kRegistered = [] {
  const Job jobs[] = {
      {"default", {}, 981, 576, 511, 431, 81, 151},
      {"max",
       {"Center=0.4883721,0.4651163", "Width=100", "Height=100", "Block Size=100"},
       938,
       576,
       1248,
       702,
       162,
       151},
      {"left face",
       {"Center=0.24418604,0.39534885", "Width=34.5", "Height=53", "Block Size=50.5"},
       478,
       650,
       430,
       372,
       81,
       151},
  };
  for (const Depth& d : kDepths)
    for (const Job& job : jobs) RegisterJob(d, job);
  return true;
}();

}  // namespace
