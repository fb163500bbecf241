#pragma once
// Running "Auto Pan" on frames in memory through the reference host, with its parameter
// values set by index (two rows share each of the names "Position", "Rotate", "Zoom").

#include <cstdint>
#include <vector>

#include "effects/motion/auto_pan.h"
#include "host/com_ptr.h"
#include "host/parameters.h"

namespace pantest {

using Row = AutoPanParam;

inline host::ComPtr<IVideoGPUEffect> MakePan() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CPanNScan>::Create());
}

// The stored values of one frame: the defaults with the given changes.
class PanValues {
 public:
  PanValues() {
    const auto effect = MakePan();
    values_ = host::ParameterSet(effect.get()).values();
  }
  PanValues& Point(Row row, float x, float y) {
    values_[row].payload.point[0] = x;
    values_[row].payload.point[1] = y;
    return *this;
  }
  PanValues& Slider(Row row, float v) {
    values_[row].payload.slider = v;
    return *this;
  }
  PanValues& Choice(Row row, int32_t v) {
    values_[row].payload.choice = v;
    return *this;
  }
  PanValues& Flag(Row row, bool on) {
    values_[row].payload.flag = on ? 1 : 0;
    return *this;
  }
  const std::vector<ParamValue>& values() const { return values_; }

 private:
  std::vector<ParamValue> values_;
};

// A frame time of a clip of the given duration.
inline FrameInfo ClipTime(double time, double duration) {
  FrameInfo info{};
  info.flags = kFramePixelAspectValid;
  info.pixel_aspect = 1.0;
  info.field_code = 3;
  info.time = time;
  info.duration = duration;
  info.progress = duration > 0 ? time / duration : 0.0;
  return info;
}

}  // namespace pantest
