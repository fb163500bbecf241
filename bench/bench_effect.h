#pragma once
// Timing a built-in effect's CPU path through the reference host, as a host calls it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "effects/builtin/builtin_catalogue.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"

namespace bench {

// The effect's parameters at their defaults with the assignments (NAME=VALUE in the
// panel's units) applied.
inline std::vector<ParamValue> EffectValues(IVideoGPUEffect* effect,
                                            const std::vector<std::string>& settings) {
  host::ParameterSet parameters(effect);
  std::string error;
  for (const std::string& s : settings) parameters.SetAssignment(s, &error);
  return parameters.values();
}

// The CPU path of the built-in effect over source, a still frame, into a frame of its size
// and format.
inline void RunEffectCPU(benchmark::State& state, const char* name,
                         const std::vector<std::string>& settings, const host::Frame& source) {
  const host::ComPtr<IVideoGPUEffect> effect(FindBuiltinEffect(name)->create());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(EffectValues(effect.get(), settings));
  host::Frame destination;
  destination.Allocate(source.width(), source.height(), source.format(), source.order());
  const HostFrame in = source.ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  for (auto _ : state) {
    effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info);
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state, static_cast<size_t>(in.width) * in.height * in.bytes_per_pixel);
}

}  // namespace bench
