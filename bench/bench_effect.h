#pragma once
// A built-in effect's CPU path driven as a host drives it: the effect from the catalogue,
// its parameters at their defaults with assignments in the panel's units, and one
// ProcessFrame per call; and its registration as the "kestrova" side of a job.

#include <string>
#include <vector>

#include "bench/bench_frame.h"
#include "bench/bench_jobs.h"
#include "effects/builtin/builtin_catalogue.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"

namespace bench {

// The effect's defaults with the assignments (panel units) applied.
inline std::vector<ParamValue> Values(IVideoGPUEffect* effect,
                                      const std::vector<std::string>& assignments) {
  host::ParameterSet parameters(effect);
  std::string error;
  for (const std::string& a : assignments) parameters.SetAssignment(a, &error);
  return parameters.values();
}

class EffectRun {
 public:
  explicit EffectRun(const char* effect) : EffectRun(FindBuiltinEffect(effect)->create()) {}
  EffectRun(const char* effect, const std::vector<std::string>& assignments) : EffectRun(effect) {
    SetValues(Values(effect_.get(), assignments));
  }
  // An effect made elsewhere, whose reference the run takes over.
  explicit EffectRun(IVideoGPUEffect* effect) : effect_(effect), host_(new host::VideoHost()) {}

  void SetValues(std::vector<ParamValue> values) { host_->SetParamValues(std::move(values)); }

  bool Process(const HostFrame& in, HostFrame& out) {
    return effect_->ProcessFrame(host_.get(), &in, nullptr, &out, &info_);
  }
  bool Process(const Frame& source, Frame& destination) {
    HostFrame in, out;
    source.view.ToHostFrame(&in);
    destination.view.ToHostFrame(&out);
    return Process(in, out);
  }

  IVideoGPUEffect* effect() const { return effect_.get(); }
  host::VideoHost* host() const { return host_.get(); }

 private:
  host::ComPtr<IVideoGPUEffect> effect_;
  host::ComPtr<host::VideoHost> host_;
  FrameInfo info_ = host::StillFrameInfo();
};

// Registers job/kestrova: the effect with the settings over a pattern frame of format.
inline void RegisterEffectRun(const std::string& job, const char* effect, uint32_t format,
                              const std::vector<std::string>& settings, double min_time) {
  Register(
      job, "kestrova",
      [effect, format, settings](benchmark::State& s) {
        Frame a(format), b(format);
        EffectRun run(effect, settings);
        Run(s, b.Bytes(), [&] { run.Process(a, b); });
      },
      min_time);
}

}  // namespace bench
