// The render effects of the composites on 1920 x 1080 frames: the mask render with a chain
// that processes nothing and the mask from the source, beside OpenCV doing its blend and
// mix (addWeighted, then blendLinear by the alpha); the overlay render of a still (decoded
// once) in "Normal" beside FFmpeg's overlay filter with the same picture already at the
// frame's size; and the overlay render of a video read forward, beside the media cache's
// read alone. Video figures are per frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "bench/bench_frame.h"
#include "bench/bench_jobs.h"
#include "bench/bench_media_files.h"
#include "bench/ffmpeg_graph.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "overlay/media_cache.h"
#include "overlay/overlay_mask_render_effect.h"
#include "overlay/overlay_render_effect.h"
#include "tests/overlay/render_host.h"

namespace {

using bench::Depth;
using bench::Frame;
using bench::Run;

constexpr int kVideoFrames = bench::kClipFrames;
constexpr double kRate = bench::kClipRate;

using bench::Clip;
using bench::Still;

// A render effect run as a composite runs it, through a host of its defaults.
class RenderRun {
 public:
  explicit RenderRun(IVideoGPUEffect* effect) : effect_(effect), host_(effect) {}

  rendertest::RenderHost& host() { return host_; }

  bool Process(const Frame& source, Frame& destination, double time = 0.0) {
    HostFrame in, out;
    source.view.ToHostFrame(&in);
    destination.view.ToHostFrame(&out);
    FrameInfo info = host::StillFrameInfo();
    info.time = time;
    return effect_->ProcessFrame(host_.get(), &in, nullptr, &out, &info);
  }

 private:
  host::ComPtr<IVideoGPUEffect> effect_;
  rendertest::RenderHost host_;
};

void RegisterMaskRender(const Depth& d) {
  const std::string job = std::string("mask render ") + d.name + " source mask mix 0.5";
  bench::Register(job, "kestrova", [d](benchmark::State& s) {
    Frame a(d.format), b(d.format);
    RenderRun run(EffectObject<COverlayMaskRenderEffect>::Create());
    // An effect list of one disabled entry: the chain copies its source.
    rendertest::RenderHost::Add(run.host().List(kMaskRenderSourceEffects), nullptr, false);
    run.host().Slider(kMaskRenderMix, 0.5f);
    if (!run.Process(a, b)) s.SkipWithError("the render failed");
    Run(s, b.Bytes(), [&] { run.Process(a, b); });
  });
  // The same blend and mix: the processed picture crossfaded with the source, then the two
  // mixed per pixel by the source's alpha as weights of 0..1.
  bench::Register(job, "opencv", [d](benchmark::State& s) {
    Frame a(d.format), p(d.format), b(d.format);
    const cv::Mat src = a.Mat(d.cv_type), processed = p.Mat(d.cv_type);
    cv::Mat dst = b.Mat(d.cv_type), mixed, alpha, w1, w2;
    Run(s, b.Bytes(), [&] {
      cv::addWeighted(src, 0.5, processed, 0.5, 0.0, mixed);
      cv::extractChannel(src, alpha, 3);
      alpha.convertTo(w2, CV_32F, d.format == kFormatBGRA8 ? 1.0 / 255.0 : 1.0);
      cv::subtract(1.0, w2, w1);
      cv::blendLinear(src, mixed, w1, w2, dst);
    });
  });
}

void OverlayStill(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  RenderRun run(EffectObject<COverlayRenderEffect>::Create());
  run.host().Media(kOverlayRenderMediaFile, Still());
  run.host().Choice(kOverlayRenderBlendingMode, 0);
  if (!run.Process(a, b)) s.SkipWithError("the still cannot be read");
  Run(s, b.Bytes(), [&] { run.Process(a, b); });
}

// FFmpeg's overlay of a frame-sized picture with alpha over the frame, one thread.
void OverlayFfmpeg(benchmark::State& s) {
  bench::FfmpegGraph graph("split[main][top];[main][top]overlay=format=rgb", bench::kWidth,
                           bench::kHeight, AV_PIX_FMT_BGRA);
  bench::RunGraph(s, graph, "FFmpeg cannot overlay");
}

// The video read forward through the render, and through the cache alone; per frame.
void OverlayVideo(benchmark::State& s, bool render) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  RenderRun run(EffectObject<COverlayRenderEffect>::Create());
  run.host().Media(kOverlayRenderMediaFile, Clip());
  run.host().Choice(kOverlayRenderBlendingMode, 0);
  ZVUnicodeString path;
  path.AssignUTF8(Clip().c_str());
  for (auto _ : s) {
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (int i = 0; i < kVideoFrames && ok; ++i) {
      if (render) {
        ok = run.Process(a, b, i / kRate);
      } else {
        FrameInfo info{};
        info.time = i / kRate;
        ImageBuffer frame;
        ok = MediaCache::Instance()->GetFrame(path, &info, &frame);
        benchmark::DoNotOptimize(frame.data);
      }
    }
    if (!ok) {
      s.SkipWithError("the clip cannot be read");
      break;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    s.SetIterationTime(took.count() / kVideoFrames);
  }
  bench::SetFrameBytes(s, b.Bytes());
}

const bool kRegistered = [] {
  for (const Depth& d : bench::kDepths) RegisterMaskRender(d);
  bench::Register("overlay render 8u still normal", "kestrova", OverlayStill);
  bench::Register("overlay render 8u still normal", "ffmpeg", OverlayFfmpeg);
  benchmark::RegisterBenchmark("overlay render 8u video forward per frame/kestrova",
                               [](benchmark::State& s) { OverlayVideo(s, true); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("overlay render 8u video forward per frame/media cache read",
                               [](benchmark::State& s) { OverlayVideo(s, false); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
