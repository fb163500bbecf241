#pragma once
// A built-in effect's CPU path over benchmark frames, driven as a host drives it: the
// effect from the catalogue, its parameters at their defaults with assignments in the
// panel's units, and one ProcessFrame per call.

#include <string>
#include <vector>

#include "bench/bench_frame.h"
#include "effects/builtin/builtin_catalogue.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"

namespace bench {

class EffectRun {
 public:
  EffectRun(const char* effect, const std::vector<std::string>& assignments)
      : effect_(FindBuiltinEffect(effect)->create()), host_(new host::VideoHost()) {
    host::ParameterSet parameters(effect_.get());
    std::string error;
    for (const std::string& a : assignments) parameters.SetAssignment(a, &error);
    host_->SetParamValues(parameters.values());
  }

  bool Process(const Frame& source, Frame& destination) {
    HostFrame in, out;
    source.view.ToHostFrame(&in);
    destination.view.ToHostFrame(&out);
    return effect_->ProcessFrame(host_.get(), &in, nullptr, &out, &info_);
  }

 private:
  host::ComPtr<IVideoGPUEffect> effect_;
  host::ComPtr<host::VideoHost> host_;
  FrameInfo info_ = host::StillFrameInfo();
};

}  // namespace bench
