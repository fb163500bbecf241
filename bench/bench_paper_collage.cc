// "Paper Collage" on one 1920 x 1080 8-bit frame (the studio sample), CPU path on one
// thread at its defaults and at its heaviest preset ("Dark": eight layers, the longest
// shadow of the eight-layer presets), beside memcpy and beside the OpenCV operations that
// do the same stages (grey, the blur as two box passes, the slicing lookup, per layer a
// threshold, a 3 x 3 dilate of the shifted shadow mask and the two composites: the hard
// paint as a masked fill, the soft shadow as a weighted blend); and the GPU path on the
// headless context (llvmpipe here), read-back included, also without the blur (Rounding
// 0) to show the blur's share.

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/bench_report.h"
#include "bench/builtin_effect_runs.h"
#include "effects/builtin/paper_collage.h"

namespace {

using bench::kHeight;
using bench::kWidth;

std::vector<ParamValue> PresetValues(const char* preset) {
  const host::ComPtr<IVideoGPUEffect> effect(FindBuiltinEffect("Paper Collage")->create());
  std::vector<ParamValue> values = bench::Values(effect.get(), {});
  for (uint32_t p = 0; const char* name = effect->GetPresetName(p); ++p) {
    if (std::string(name) != preset) continue;
    for (uint32_t k = 0; k < values.size(); ++k) effect->GetPresetValue(p, k, &values[k].payload);
  }
  return values;
}

// The OpenCV stages of one collage of n layers, blur taps s and shadow distance d.
void OpenCVStages(benchmark::State& state, int n, int s, int d) {
  const cv::Mat source(kHeight, kWidth, CV_8UC4, bench::StudioFrame().PictureRow(0),
                       static_cast<size_t>(bench::StudioFrame().stride()));
  cv::Mat grey, blurred, levels, canvas(kHeight, kWidth, CV_8UC4), mask, shadow, weights, rest;
  cv::Mat table(1, 256, CV_8U);
  for (int i = 0; i < 256; ++i)
    table.at<uint8_t>(i) = static_cast<uint8_t>(i * n / 256 * 255 / (n - 1));
  const int box = (s + 1) / 2;
  const cv::Mat colour(kHeight, kWidth, CV_8UC4, cv::Scalar(20, 20, 20, 255));
  cv::Mat shifted = cv::Mat::zeros(kHeight, kWidth, CV_8U);
  for (auto _ : state) {
    cv::cvtColor(source, grey, cv::COLOR_BGRA2GRAY);
    cv::blur(grey, blurred, cv::Size(box, box), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    cv::blur(blurred, blurred, cv::Size(box, box), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    cv::LUT(blurred, table, levels);
    canvas.setTo(cv::Scalar(127, 127, 127, 255));
    for (int i = 0; i < n; ++i) {
      cv::threshold(levels, mask, i * 255 / (n - 1) - 1, 255, cv::THRESH_BINARY);
      if (d != 0) {
        mask(cv::Rect(0, 0, kWidth - d, kHeight))
            .copyTo(shifted(cv::Rect(d, 0, kWidth - d, kHeight)));
        cv::dilate(shifted, shadow, cv::Mat());
        shadow.convertTo(weights, CV_32F, 1.0 / 255.0);
        cv::subtract(cv::Scalar::all(1.0), weights, rest);
        cv::blendLinear(colour, canvas, weights, rest, canvas);
      }
      canvas.setTo(cv::Scalar(40 * i, 30 * i, 20 * i, 255), mask);
    }
    benchmark::ClobberMemory();
  }
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

void Defaults(benchmark::State& s) {
  bench::RunEffect(s, "Paper Collage", {});
}
void DefaultsOpenCV(benchmark::State& s) {
  OpenCVStages(s, 5, 162, 16);
}
void Dark(benchmark::State& s) {
  bench::RunEffectWithValues(s, "Paper Collage", PresetValues("Dark"));
}
void DarkOpenCV(benchmark::State& s) {
  OpenCVStages(s, 8, 113, 20);
}
void DefaultsGPU(benchmark::State& s) {
  bench::RunEffectGPU(s, "Paper Collage", {});
}
void NoRoundingGPU(benchmark::State& s) {
  bench::RunEffectGPU(s, "Paper Collage", {"Rounding=0"});
}
void DarkGPU(benchmark::State& s) {
  bench::RunEffectGPUWithValues(s, "Paper Collage", PresetValues("Dark"));
}

}  // namespace

BENCHMARK(Defaults)->Name("paper_collage_default/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultsOpenCV)->Name("paper_collage_default/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(Dark)->Name("paper_collage_dark/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(DarkOpenCV)->Name("paper_collage_dark/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(Defaults)->Name("paper_collage_default_gpu/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultsGPU)->Name("paper_collage_default_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
BENCHMARK(NoRoundingGPU)
    ->Name("paper_collage_no_rounding_gpu/llvmpipe")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DarkGPU)->Name("paper_collage_dark_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
