#pragma once
// The stored parameter values of one frame of an effect class, set by index (the motion
// effects repeat names such as "Position" between their groups): the defaults, or a
// preset, with the given changes.

#include <cstdint>
#include <vector>

#include "effects/shell/effect_shell.h"
#include "host/com_ptr.h"
#include "host/parameters.h"

namespace motiontest {

template <class Effect>
class EffectValues {
 public:
  // The defaults, then preset's values when preset is 0 or more.
  explicit EffectValues(int preset = -1) {
    const host::ComPtr<IVideoGPUEffect> effect(EffectObject<Effect>::Create());
    values_ = host::ParameterSet(effect.get()).values();
    if (preset < 0) return;
    for (uint32_t k = 0; k < values_.size(); ++k)
      effect->GetPresetValue(static_cast<uint32_t>(preset), k, &values_[k].payload);
  }
  EffectValues& Point(uint32_t row, float x, float y) {
    values_[row].payload.point[0] = x;
    values_[row].payload.point[1] = y;
    return *this;
  }
  EffectValues& Slider(uint32_t row, float v) {
    values_[row].payload.slider = v;
    return *this;
  }
  EffectValues& Choice(uint32_t row, int32_t v) {
    values_[row].payload.choice = v;
    return *this;
  }
  EffectValues& Colour(uint32_t row, uint32_t v) {
    values_[row].payload.colour = v;
    return *this;
  }
  EffectValues& Flag(uint32_t row, bool on) {
    values_[row].payload.flag = on ? 1 : 0;
    return *this;
  }
  const std::vector<ParamValue>& values() const { return values_; }

 private:
  std::vector<ParamValue> values_;
};

}  // namespace motiontest
