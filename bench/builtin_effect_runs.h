#pragma once
// Timing a built-in effect's frame on the studio sample at 1920 x 1080 (each pixel
// repeated 4 x 4): the CPU path on one thread, and the GPU path through the reference
// host's headless context, upload and read-back included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "effects/builtin/builtin_catalogue.h"
#include "host/com_ptr.h"
#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/parameters.h"
#include "host/video_host.h"

namespace bench {

inline const host::Frame& StudioFrame() {
  static const host::Frame frame = [] {
    const host::Frame small = std::move(host::gallery::DrawSampleFrames()[0].frame);
    host::Frame big;
    big.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        std::copy_n(
            small.PictureRow(y * small.height() / kHeight) + 4 * (x * small.width() / kWidth), 4,
            big.PictureRow(y) + 4 * x);
    return big;
  }();
  return frame;
}

// The effect's defaults with the assignments (panel units) applied.
inline std::vector<ParamValue> Values(IVideoGPUEffect* effect,
                                      const std::vector<std::string>& settings) {
  host::ParameterSet parameters(effect);
  std::string error;
  for (const std::string& s : settings) parameters.SetAssignment(s, &error);
  return parameters.values();
}

inline void RunEffectWithValues(benchmark::State& state, const char* name,
                                const std::vector<ParamValue>& values) {
  const host::ComPtr<IVideoGPUEffect> effect(FindBuiltinEffect(name)->create());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  const host::Frame& source = StudioFrame();
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = source.ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  for (auto _ : state) {
    effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

inline void RunEffect(benchmark::State& state, const char* name,
                      const std::vector<std::string>& settings) {
  const host::ComPtr<IVideoGPUEffect> effect(FindBuiltinEffect(name)->create());
  RunEffectWithValues(state, name, Values(effect.get(), settings));
}

inline void RunEffectGPUWithValues(benchmark::State& state, const char* name,
                                   const std::vector<ParamValue>& values) {
  std::string error;
  static std::unique_ptr<host::GPUSession> session = host::GPUSession::Create(&error);
  if (session == nullptr) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  const host::ComPtr<IVideoGPUEffect> effect(FindBuiltinEffect(name)->create());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  for (auto _ : state) {
    if (!session->Render(effect.get(), video_host.get(), StudioFrame(), &destination,
                         host::StillFrameInfo(), &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

inline void RunEffectGPU(benchmark::State& state, const char* name,
                         const std::vector<std::string>& settings) {
  const host::ComPtr<IVideoGPUEffect> effect(FindBuiltinEffect(name)->create());
  RunEffectGPUWithValues(state, name, Values(effect.get(), settings));
}

}  // namespace bench
