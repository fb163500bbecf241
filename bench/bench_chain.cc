// A chain of three built-in effects run by the sub-effect chain host, as a composite
// runs its sub-effects (a chain host built for each frame, every parameter read through
// the entry's mapping), beside the same three effects called one after the other on
// frames of their own. And one parameter read by a sub-effect through the chain host and
// its mapping beside the same read from a host: each job times 10^6 reads, so its
// milliseconds are nanoseconds per read.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_effect.h"
#include "bench/builtin_effect_runs.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/video_host.h"
#include "overlay/effect_param_helper.h"
#include "overlay/parameter_mapping.h"
#include "overlay/parameter_mapping_source.h"

namespace {

using bench::kHeight;
using bench::kWidth;

constexpr const char* kChain[] = {"Detail Enhancer", "Luma Key", "Alpha Processor"};
constexpr int kReads = 1000000;

// The three effects as a composite's effect list holds them: each record owns its effect
// and a mapping of the effect's defaults.
class EffectList {
 public:
  EffectList() {
    for (const char* name : kChain) {
      EffectLinkRecord& record = list_.emplace_back();
      std::memset(&record, 0, sizeof record);
      record.effect = FindBuiltinEffect(name)->create();
      auto* mapping = new CParameterMapping();
      CParameterMapping::ValuesFromEffect(mapping->values(), record.effect);
      record.host = mapping;
      record.flags = kEffectLinkVisible;
    }
  }
  ~EffectList() {
    for (EffectLinkRecord& record : list_) ReleaseEffectLink(record);
  }
  EffectLinkList* get() { return &list_; }

 private:
  EffectLinkList list_;
};

host::Frame NewFrame() {
  host::Frame frame;
  frame.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  return frame;
}

void ChainThroughHelper(benchmark::State& state) {
  EffectList effects;
  const host::ComPtr<host::VideoHost> outer(new host::VideoHost());
  host::Frame destination = NewFrame();
  const HostFrame in = bench::StudioFrame().ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  bench::Run(state, static_cast<size_t>(kWidth) * kHeight * 4, [&] {
    CEffectParamHelper chain(effects.get());
    chain.RunChainCPU(outer.get(), &in, nullptr, &out, &info);
  });
}

void ChainDirect(benchmark::State& state) {
  std::vector<bench::EffectRun> runs;
  runs.reserve(3);
  for (const char* name : kChain) runs.emplace_back(name, std::vector<std::string>{});
  host::Frame first = NewFrame(), second = NewFrame(), destination = NewFrame();
  const HostFrame in = bench::StudioFrame().ToHostFrame();
  HostFrame a = first.ToHostFrame(), b = second.ToHostFrame(), out = destination.ToHostFrame();
  bench::Run(state, static_cast<size_t>(kWidth) * kHeight * 4, [&] {
    runs[0].Process(in, a);
    runs[1].Process(a, b);
    runs[2].Process(b, out);
  });
}

// A sub-effect's read of its parameter 0: mapped (a slider of the composite scaled into a
// range) or stored, through the chain host as the sub-effect sees it.
void ReadThroughMapping(benchmark::State& state, bool mapped) {
  const host::ComPtr<host::VideoHost> composite(new host::VideoHost());
  ParamValue slider{};
  slider.type = kParamFloat;
  slider.payload.slider = 0.25f;
  composite->SetParamValues({slider});
  const host::ComPtr<CParameterMappingSource> source(new CParameterMappingSource());
  source->SetSource(composite.get());
  const host::ComPtr<CParameterMapping> mapping(new CParameterMapping());
  mapping->values()[0] = slider;
  if (mapped) mapping->AddMapping(0, source.get(), 0, kParamFloat).range = {0.07f, 0.48f};
  // The sub-effect is never run: only its presence makes the chain an entry with a host.
  const host::ComPtr<IVideoGPUEffect> effect(FindBuiltinEffect("Luma Key")->create());
  CEffectParamHelper chain(effect.get(), mapping.get());
  IVideoHost* host = &chain;
  ParamValue check;
  if (!host->GetParamValue(0, &check, kParamFloat)) {
    state.SkipWithError("the chain host gives no value");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) {
      ParamValue value;
      benchmark::DoNotOptimize(host->GetParamValue(0, &value, kParamFloat));
      benchmark::DoNotOptimize(value);
    }
  }
}

void ReadDirect(benchmark::State& state) {
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  ParamValue slider{};
  slider.type = kParamFloat;
  slider.payload.slider = 0.25f;
  video_host->SetParamValues({slider});
  IVideoHost* host = video_host.get();
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) {
      ParamValue value;
      benchmark::DoNotOptimize(host->GetParamValue(0, &value, kParamFloat));
      benchmark::DoNotOptimize(value);
    }
  }
}

const bool registered = [] {
  bench::Register("chain of three effects 8u", "kestrova", ChainThroughHelper, 1.0);
  bench::Register("chain of three effects 8u", "direct", ChainDirect, 1.0);
  bench::Register("mapped parameter read x1e6 (ms = ns/read)", "kestrova",
                  [](benchmark::State& s) { ReadThroughMapping(s, true); });
  bench::Register("mapped parameter read x1e6 (ms = ns/read)", "direct", ReadDirect);
  bench::Register("stored parameter read x1e6 (ms = ns/read)", "kestrova",
                  [](benchmark::State& s) { ReadThroughMapping(s, false); });
  bench::Register("stored parameter read x1e6 (ms = ns/read)", "direct", ReadDirect);
  return true;
}();

}  // namespace
