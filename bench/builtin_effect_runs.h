/*
 * Both paths time the same enlarged picture, which StudioFrame builds once. The CPU entries call
 * Process on views of host frames; the GPU entries render through one GL session kept for the
 * whole program. On either path, the entry that takes settings as text resolves them through a
 * temporary EffectRun and passes the resulting parameter values to the entry that takes values.
 */
#pragma once
// Timing a built-in effect's frame on the studio sample at 1920 x 1080 (each pixel
// repeated 4 x 4): the CPU path on one thread, and the GPU path through the reference
// host's headless context, upload and read-back included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_effect.h"
#include "bench/bench_report.h"
#include "host/frame.h"
#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"

namespace bench {

inline const host::Frame& StudioFrame() {
  static const host::Frame frame = [] {
    const host::Frame small = std::move(host::gallery::DrawSampleFrames()[0].frame);
    host::Frame big;
    big.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
    // Multiplying before dividing keeps the nearest-pixel mapping in integers: with a sample 480
    // wide, x = 0 to 3 read column 0 and x = 4 reads 4 * 480 / 1920 = 1. The factor 4 on the
    // pointers is the bytes of one pixel.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        std::copy_n(
            small.PictureRow(y * small.height() / kHeight) + 4 * (x * small.width() / kWidth), 4,
            big.PictureRow(y) + 4 * x);
    return big;
  }();
  return frame;
}

inline void RunEffectWithValues(benchmark::State& state, const char* name,
                                const std::vector<ParamValue>& values) {
  EffectRun run(name);
  run.SetValues(values);
  const host::Frame& source = StudioFrame();
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = source.ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  Run(state, static_cast<size_t>(kWidth) * kHeight * 4, [&] { run.Process(in, out); });
}

inline void RunEffect(benchmark::State& state, const char* name,
                      const std::vector<std::string>& settings) {
  // The temporary EffectRun lives until this whole statement ends, so its values stay valid during
  // the timed run.
  RunEffectWithValues(state, name, EffectRun(name, settings).host()->param_values());
}

// The GPU path of the effect that run holds, with the run's values.
inline void RunEffectGPUOf(benchmark::State& state, EffectRun& run) {
  std::string error;
  static std::unique_ptr<host::GPUSession> session = host::GPUSession::Create(&error);
  if (session == nullptr) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  run.host()->Offer(IID_IVideoGPUHost, &session->services());
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  for (auto _ : state) {
    if (!session->Render(run.effect(), run.host(), StudioFrame(), &destination,
                         host::StillFrameInfo(), &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  // The run belongs to the caller and may be used again, so its host is not left holding the
  // session's services.
  run.host()->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

inline void RunEffectGPUWithValues(benchmark::State& state, const char* name,
                                   const std::vector<ParamValue>& values) {
  EffectRun run(name);
  run.SetValues(values);
  RunEffectGPUOf(state, run);
}

inline void RunEffectGPU(benchmark::State& state, const char* name,
                         const std::vector<std::string>& settings) {
  RunEffectGPUWithValues(state, name, EffectRun(name, settings).host()->param_values());
}

}  // namespace bench
