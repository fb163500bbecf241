// "Alpha Processor" on 1920 x 1080 frames of four 8-bit or four float channels, beside
// OpenCV doing the same matte work on the alpha plane: the same elliptical element for the
// grow or shrink, the same tent (and a Gaussian of the same width) for the blur, with the
// plane taken out of the frame and put back.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_effect.h"
#include "bench/bench_frame.h"
#include "bench/bench_jobs.h"
#include "effects/builtin/alpha_processor.h"
#include "imageops/convolution_filters.h"

namespace {

using bench::Depth;
using bench::Frame;
using bench::kDepths;
using bench::Run;

struct Job {
  const char* name;
  std::vector<std::string> settings;
  float grow, blur;  // as stored, for the peer's sizes
};

// The peer's matte work between taking the alpha plane out and putting it back.
enum class Blur { kTent, kGaussian };

void RegisterJob(const Depth& d, const Job& job) {
  const std::string name = std::string("alpha processor ") + d.name + " " + job.name;
  bench::RegisterEffectRun(name, "Alpha Processor", d.format, job.settings, 0.3);
  const AlphaProcessorSizes sizes =
      AlphaProcessorSizesOf(job.grow, job.blur, bench::kWidth, bench::kHeight, 1.0f, false);
  for (Blur kind : {Blur::kTent, Blur::kGaussian}) {
    if (kind == Blur::kGaussian && sizes.blur_width == 0.0f) continue;
    bench::Register(
        name, kind == Blur::kTent ? "opencv" : "opencv gauss",
        [d, sizes, kind](benchmark::State& s) {
          Frame a(d.format), b(d.format);
          cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type);
          cv::Mat alpha(src.size(), d.cv_plane), reshaped(src.size(), d.cv_plane),
              blurred(src.size(), d.cv_plane);
          const cv::Mat element =
              sizes.element_height > 0
                  ? cv::getStructuringElement(cv::MORPH_ELLIPSE,
                                              cv::Size(sizes.element_width, sizes.element_height))
                  : cv::Mat();
          const int nx = static_cast<int>(sizes.blur_width),
                    ny = static_cast<int>(sizes.blur_height);
          std::vector<float> kx(static_cast<size_t>(std::max(nx, 1))),
              ky(static_cast<size_t>(std::max(ny, 1)));
          MakeTentKernel(kx.data(), nx);
          MakeTentKernel(ky.data(), ny);
          const cv::Mat kernel_x(1, nx, CV_32F, kx.data()), kernel_y(1, ny, CV_32F, ky.data());
          Run(s, b.Bytes(), [&] {
            cv::extractChannel(src, alpha, 3);
            cv::Mat* matte = &alpha;
            if (!element.empty()) {
              if (sizes.grow)
                cv::dilate(alpha, reshaped, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
              else
                cv::erode(alpha, reshaped, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
              matte = &reshaped;
            }
            if (nx > 0) {
              if (kind == Blur::kTent) {
                cv::sepFilter2D(*matte, blurred, -1, kernel_x, kernel_y, cv::Point(-1, -1), 0,
                                cv::BORDER_REPLICATE);
              } else {
                cv::GaussianBlur(*matte, blurred, cv::Size(nx | 1, ny | 1), 0, 0,
                                 cv::BORDER_REPLICATE);
              }
              matte = &blurred;
            }
            src.copyTo(dst);
            cv::insertChannel(*matte, dst, 3);
          });
        },
        0.3);
  }
}

const bool kRegistered = [] {
  const Job jobs[] = {
      {"default (erode 21x21, tent 54)", {}, 0.4f, 0.5f},
      {"shrink 0.45 (erode 10x10)", {"Grow=-10", "Blur=0"}, 0.45f, 0.0f},
      {"shrink 1 (erode 108x108)", {"Grow=-100", "Blur=0"}, 0.0f, 0.0f},
      {"grow 1 (dilate 192x192)", {"Grow=100", "Blur=0"}, 1.0f, 0.0f},
      {"blur 0.1 (tent 10)", {"Grow=0", "Blur=10"}, 0.5f, 0.1f},
      {"blur 1 (tent 108)", {"Grow=0", "Blur=100"}, 0.5f, 1.0f},
  };
  for (const Depth& d : kDepths)
    for (const Job& job : jobs) RegisterJob(d, job);
  return true;
}();

}  // namespace
