#pragma once
// Running "Flying PiP" on frames in memory through the reference host, with its parameter
// values set by index (several rows share the names "Position", "Color", "Opacity" ...).

#include <cstdint>
#include <vector>

#include "effects/motion/flying_pip.h"
#include "host/com_ptr.h"
#include "host/parameters.h"

namespace piptest {

inline host::ComPtr<IVideoGPUEffect> MakePip() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CFlyingPiP>::Create());
}

// The stored values of one frame: the defaults (or a preset) with the given changes.
class PipValues {
 public:
  explicit PipValues(int preset = -1) {
    const auto effect = MakePip();
    values_ = host::ParameterSet(effect.get()).values();
    if (preset < 0) return;
    for (uint32_t k = 0; k < values_.size(); ++k)
      effect->GetPresetValue(static_cast<uint32_t>(preset), k, &values_[k].payload);
  }
  PipValues& Point(FlyingPiPParam row, float x, float y) {
    values_[row].payload.point[0] = x;
    values_[row].payload.point[1] = y;
    return *this;
  }
  PipValues& Slider(FlyingPiPParam row, float v) {
    values_[row].payload.slider = v;
    return *this;
  }
  PipValues& Choice(FlyingPiPParam row, int32_t v) {
    values_[row].payload.choice = v;
    return *this;
  }
  PipValues& Colour(FlyingPiPParam row, uint32_t v) {
    values_[row].payload.colour = v;
    return *this;
  }
  PipValues& Flag(FlyingPiPParam row, bool on) {
    values_[row].payload.flag = on ? 1 : 0;
    return *this;
  }
  // No outline, no shadow, no blur.
  PipValues& Plain() {
    return Slider(kPipOutlineOpacity, 0.0f)
        .Slider(kPipShadowOpacity, 0.0f)
        .Slider(kPipMotionBlur, 0.0f);
  }
  const std::vector<ParamValue>& values() const { return values_; }

 private:
  std::vector<ParamValue> values_;
};

// A frame time of a clip of the given duration at 25 frames a second.
inline FrameInfo ClipTime(double time, double duration, bool rate = true) {
  FrameInfo info{};
  info.flags = kFramePixelAspectValid | (rate ? uint32_t{kFrameRateValid} : 0u);
  info.pixel_aspect = 1.0;
  info.frame_rate = 25.0;
  info.field_code = 3;
  info.time = time;
  info.duration = duration;
  info.progress = duration > 0 ? time / duration : 0.0;
  return info;
}

}  // namespace piptest
