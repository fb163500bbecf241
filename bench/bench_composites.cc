// The three composite effects on the studio sample at 1920 x 1080, at their defaults, each
// beside its sub-effects and mask renders run one after the other by hand on the same frame
// ("direct"); goal: at most 1.1 x direct, the composition adding nothing but its mapped
// parameter reads and the one copy a composite of two mask entries makes. And the time to
// make each composite, its definition parsed and loaded and its sub-effects created; goal:
// under 1 ms. Each run carries its goal as a counter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_effect.h"
#include "bench/builtin_effect_runs.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "overlay/detail_by_chroma.h"
#include "overlay/detail_by_luma.h"
#include "overlay/quick_pixelator.h"
#include "tests/overlay/composite_direct.h"

namespace {

using bench::kHeight;
using bench::kWidth;

struct Composite {
  const char* name;
  IVideoGPUEffect* (*create)();
  std::vector<compositetest::MaskStep> (*steps)(const std::vector<ParamValue>&);
};

const Composite kComposites[] = {
    {"Detail by Chroma", &CSelectiveDetail::Create, &compositetest::DetailByChromaSteps},
    {"Detail by Luma", &CDetailbyLuma::Create, &compositetest::DetailByLumaSteps},
    {"Quick Pixelator", &CQuickPixelator::Create, &compositetest::QuickPixelatorSteps},
};

constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 4;

host::Frame NewFrame() {
  host::Frame frame;
  frame.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  return frame;
}

void CompositeFrame(benchmark::State& state, const Composite& c) {
  bench::EffectRun run(c.create());
  run.SetValues(host::ParameterSet(run.effect()).values());
  host::Frame destination = NewFrame();
  const HostFrame in = bench::StudioFrame().ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  if (!run.Process(in, out)) state.SkipWithError("the composite failed");
  bench::Run(state, kFrameBytes, [&] { run.Process(in, out); });
  state.counters["goal_x_peer"] = 1.1;
}

void DirectFrame(benchmark::State& state, const Composite& c) {
  const host::ComPtr<IVideoGPUEffect> effect(c.create());
  compositetest::DirectRun direct(c.steps(host::ParameterSet(effect.get()).values()));
  host::Frame destination;
  if (!direct.Process(bench::StudioFrame(), &destination)) state.SkipWithError("a step failed");
  bench::Run(state, kFrameBytes, [&] { direct.Process(bench::StudioFrame(), &destination); });
}

// Creation alone is timed; the release that follows is not.
void Create(benchmark::State& state, const Composite& c) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    IVideoGPUEffect* effect = c.create();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    if (effect == nullptr) {
      state.SkipWithError("no memory for the composite");
      break;
    }
    effect->Release();
  }
  state.counters["goal_ms"] = 1.0;
}

const bool kRegistered = [] {
  for (const Composite& c : kComposites) {
    const std::string job = std::string("composite ") + c.name + " 8u defaults";
    bench::Register(job, "kestrova", [&c](benchmark::State& s) { CompositeFrame(s, c); });
    bench::Register(job, "direct", [&c](benchmark::State& s) { DirectFrame(s, c); });
  }
  for (const Composite& c : kComposites) {
    benchmark::RegisterBenchmark((std::string("create ") + c.name + "/kestrova").c_str(),
                                 [&c](benchmark::State& s) { Create(s, c); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
