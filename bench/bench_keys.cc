// The two keys on one 1920 x 1080 8-bit frame (the studio sample, each pixel repeated 4 x 4),
// CPU path on one thread, beside FFmpeg's chromakey and lumakey filters on the same
// picture (converted once to YUVA 4:4:4, threads=1) and beside memcpy; the soften passes
// per pass beside the plain pass-by-pass form and one memcpy of a one-channel frame; the
// GPU paths on the headless context (llvmpipe here) beside the CPU paths.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/builtin_effect_runs.h"
#include "bench/ffmpeg_graph.h"
#include "effects/builtin/builtin_catalogue.h"
#include "host/com_ptr.h"
#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/parameters.h"
#include "host/video_host.h"
#include "kit/low_pass.h"
#include "kit/replicate_border.h"

namespace {

using bench::kHeight;
using bench::kWidth;

using bench::StudioFrame;

// FFmpeg: one filter over the studio frame as YUVA 4:4:4 (BT.601, studio range), from a
// writable frame of its own each time, as the keys write into a destination of their own.
void RunFFmpeg(benchmark::State& state, const char* filter) {
  bench::FfmpegGraph graph(filter, kWidth, kHeight, AV_PIX_FMT_YUVA444P);
  if (graph.ok()) {
    AVFrame* frame = graph.input();
    const host::Frame& source = StudioFrame();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = source.PictureRow(y) + 4 * x;
        const double b = p[0], g = p[1], r = p[2];
        frame->data[0][y * frame->linesize[0] + x] =
            static_cast<uint8_t>(16 + 0.257 * r + 0.504 * g + 0.098 * b);
        frame->data[1][y * frame->linesize[1] + x] =
            static_cast<uint8_t>(128 - 0.148 * r - 0.291 * g + 0.439 * b);
        frame->data[2][y * frame->linesize[2] + x] =
            static_cast<uint8_t>(128 + 0.439 * r - 0.368 * g - 0.071 * b);
        frame->data[3][y * frame->linesize[3] + x] = p[3];
      }
  }
  bench::RunGraph(state, graph, "the filter graph could not be built or run", true);
}

// The soften passes on a one-channel 1080p matte, per pass: the fused form and the plain
// pass-by-pass form (one low-pass pass, then the border rebuild).
constexpr int kPasses = 132;

struct Matte {
  std::vector<uint8_t> p, q;
  Matte() : p(static_cast<size_t>(kWidth) * kHeight), q(p.size()) {
    const host::Frame& source = StudioFrame();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) p[y * kWidth + x] = source.PictureRow(y)[4 * x + 1];
  }
};

void SoftenPerPass(benchmark::State& state, bool fused) {
  Matte matte;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (fused) {
      kit::RepeatedLowPass3x3_8u(matte.p.data(), kWidth, matte.q.data(), kWidth, kWidth, kHeight,
                                 kPasses);
    } else {
      for (int i = 0; i < kPasses; ++i) {
        kit::LowPass3x3_8u(matte.p.data() + kWidth + 1, kWidth, matte.q.data() + kWidth + 1, kWidth,
                           kWidth - 3, kHeight - 3);
        kit::CopyReplicateBorder(matte.q.data() + 3 * kWidth + 3, kWidth, kWidth - 6, kHeight - 6,
                                 matte.p.data(), kWidth, kWidth, kHeight, 3, 3, 1);
      }
    }
    benchmark::ClobberMemory();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / kPasses);
  }
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight);
}

const std::vector<std::string> kChromaDefault = {};
const std::vector<std::string> kChromaMaxSoften = {"Soften=100"};
const std::vector<std::string> kLumaNoSoften = {"Soften=0"};
const std::vector<std::string> kLumaMaxSoften = {"Soften=100"};

void ChromaDefault(benchmark::State& s) {
  bench::RunEffect(s, "Chroma Key", kChromaDefault);
}
void ChromaDefaultNoSoften(benchmark::State& s) {
  bench::RunEffect(s, "Chroma Key", {"Soften=0", "Shrink=0"});
}
void ChromaMaxSoften(benchmark::State& s) {
  bench::RunEffect(s, "Chroma Key", kChromaMaxSoften);
}
void ChromaFFmpeg(benchmark::State& s) {
  RunFFmpeg(s, "chromakey=color=0x00FF00:similarity=0.3:blend=0.1");
}
void LumaNoSoften(benchmark::State& s) {
  bench::RunEffect(s, "Luma Key", kLumaNoSoften);
}
void LumaDefault(benchmark::State& s) {
  bench::RunEffect(s, "Luma Key", {});
}
void LumaMaxSoften(benchmark::State& s) {
  bench::RunEffect(s, "Luma Key", kLumaMaxSoften);
}
void LumaFFmpeg(benchmark::State& s) {
  RunFFmpeg(s, "lumakey=threshold=0.765:tolerance=0.1:softness=0");
}
void ChromaGPU(benchmark::State& s) {
  bench::RunEffectGPU(s, "Chroma Key", kChromaDefault);
}
void LumaGPU(benchmark::State& s) {
  bench::RunEffectGPU(s, "Luma Key", {});
}
void ChromaCPUForGPU(benchmark::State& s) {
  bench::RunEffect(s, "Chroma Key", kChromaDefault);
}
void LumaCPUForGPU(benchmark::State& s) {
  bench::RunEffect(s, "Luma Key", {});
}
void FusedSoften(benchmark::State& s) {
  SoftenPerPass(s, true);
}
void PlainSoften(benchmark::State& s) {
  SoftenPerPass(s, false);
}

}  // namespace

BENCHMARK(ChromaDefault)->Name("chroma_key_default/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(ChromaFFmpeg)->Name("chroma_key_default/ffmpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(ChromaDefaultNoSoften)
    ->Name("chroma_key_no_shrink_soften/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChromaFFmpeg)->Name("chroma_key_no_shrink_soften/ffmpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(ChromaMaxSoften)->Name("chroma_key_max_soften/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(LumaNoSoften)->Name("luma_key_soften_0/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(LumaFFmpeg)->Name("luma_key_soften_0/ffmpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(LumaDefault)->Name("luma_key_default/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(LumaMaxSoften)->Name("luma_key_max_soften/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(FusedSoften)
    ->Name("soften_pass_1ch/kestrova")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSoften)
    ->Name("soften_pass_1ch/pass_by_pass")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChromaCPUForGPU)->Name("chroma_key_default_gpu/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(ChromaGPU)->Name("chroma_key_default_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
BENCHMARK(LumaCPUForGPU)->Name("luma_key_default_gpu/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(LumaGPU)->Name("luma_key_default_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
