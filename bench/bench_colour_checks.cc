// "Legal Level" and "Region Scope" on one 1920 x 1080 8-bit frame (the studio sample), CPU
// path on one thread. Legal Level clamping to 2..252 and warning above 250 beside FFmpeg's
// limiter (on planar RGB, its nearest format) and lutrgb clamps (threads=1), and the
// report's memcpy;
// Region Scope's pass-through with the default vectorscope of its region beside a memcpy of
// the frame plus the same scope of the region alone.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/builtin_effect_runs.h"
#include "bench/ffmpeg_graph.h"
#include "effects/color/legal_level.h"
#include "effects/color/region_scope.h"
#include "effects/color/video_scope.h"

namespace {

using bench::kHeight;
using bench::kWidth;

constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 4;

template <class Effect>
void RunOnStudio(benchmark::State& state, const std::vector<std::string>& settings) {
  const host::ComPtr<IVideoGPUEffect> effect(EffectObject<Effect>::Create());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(bench::Values(effect.get(), settings));
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = bench::StudioFrame().ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  bench::Run(state, kFrameBytes,
             [&] { effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info); });
}

const std::vector<std::string> kClamp = {"Black Limit=0.8", "White Limit=98.4",
                                         "Clamp to Limits=on"};
const std::vector<std::string> kWarning = {"White Limit=98"};

void LegalClamp(benchmark::State& s) {
  RunOnStudio<CVideoCalibrate>(s, kClamp);
}
void LegalWarning(benchmark::State& s) {
  RunOnStudio<CVideoCalibrate>(s, kWarning);
}
void LimiterFFmpeg(benchmark::State& s) {
  bench::FfmpegGraph graph("limiter=min=2:max=252", kWidth, kHeight, AV_PIX_FMT_GBRP);
  bench::RunGraph(s, graph, "FFmpeg has no limiter for planar RGB", true);
}
void LutrgbFFmpeg(benchmark::State& s) {
  bench::FfmpegGraph graph("lutrgb=r='clip(val,2,252)':g='clip(val,2,252)':b='clip(val,2,252)'",
                           kWidth, kHeight, AV_PIX_FMT_BGRA);
  bench::RunGraph(s, graph, "FFmpeg has no lutrgb for BGRA", true);
}
void RegionScope(benchmark::State& s) {
  RunOnStudio<CSnifferScope>(s, {});
}
// The frame copied and the vectorscope of the default region drawn into a box of the size
// the effect uses, as two separate steps.
void MemcpyPlusScope(benchmark::State& s) {
  const host::Frame& studio = bench::StudioFrame();
  ImageBuffer source, region, box;
  source.Attach(studio.PictureRow(0), kWidth, kHeight, studio.stride(), 4, kFormatBGRA8, 1);
  const RegionRect r = TargetRegion(kWidth, kHeight, 0.406977f, 0.558140f, 0.15f, 0.15f, true);
  region.AttachSubRect(source, r.x, r.y, r.width, r.height, 1);
  const RegionRect size = ScopeBoxSize(ScopeType::VectorColor, kWidth, kHeight, 1.0f);
  MemoryAllocator allocator;
  box.Allocate(size.width, size.height, 4, &allocator, kFormatBGRA8, 0);
  std::vector<uint8_t> out(kFrameBytes);
  const FrameInfo info = host::StillFrameInfo();
  bench::Run(s, kFrameBytes, [&] {
    std::memcpy(out.data(), studio.PictureRow(0), kFrameBytes);
    DrawScope(region, box, &allocator, ScopeType::VectorColor, &info);
  });
}

}  // namespace

BENCHMARK(LegalClamp)->Name("legal_level_clamp/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(LimiterFFmpeg)->Name("legal_level_clamp/ffmpeg-limiter")->Unit(benchmark::kMillisecond);
BENCHMARK(LutrgbFFmpeg)->Name("legal_level_clamp/ffmpeg-lutrgb")->Unit(benchmark::kMillisecond);
BENCHMARK(LegalWarning)->Name("legal_level_warning/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(LimiterFFmpeg)->Name("legal_level_warning/ffmpeg-limiter")->Unit(benchmark::kMillisecond);
BENCHMARK(LutrgbFFmpeg)->Name("legal_level_warning/ffmpeg-lutrgb")->Unit(benchmark::kMillisecond);
BENCHMARK(RegionScope)->Name("region_scope/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyPlusScope)->Name("region_scope/memcpy-plus-scope")->Unit(benchmark::kMillisecond);
