#pragma once
// Running "Auto Pan" on frames in memory through the reference host, with its parameter
// values set by index (two rows share each of the names "Position", "Rotate", "Zoom").

#include <cstdint>
#include <vector>

#include "effects/motion/auto_pan.h"
#include "host/com_ptr.h"
#include "tests/effects/motion/effect_values.h"

namespace pantest {

using Row = AutoPanParam;

inline host::ComPtr<IVideoGPUEffect> MakePan() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CPanNScan>::Create());
}

using PanValues = motiontest::EffectValues<CPanNScan>;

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
