#pragma once
// Running "Flying PiP" on frames in memory through the reference host, with its parameter
// values set by index (several rows share the names "Position", "Color", "Opacity" ...).

#include <cstdint>
#include <vector>

#include "effects/motion/flying_pip.h"
#include "host/com_ptr.h"
#include "tests/effects/motion/effect_values.h"

namespace piptest {

inline host::ComPtr<IVideoGPUEffect> MakePip() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CFlyingPiP>::Create());
}

using PipValues = motiontest::EffectValues<CFlyingPiP>;

// No outline, no shadow, no blur.
inline PipValues Plain(PipValues values = PipValues()) {
  values.Slider(kPipOutlineOpacity, 0.0f)
      .Slider(kPipShadowOpacity, 0.0f)
      .Slider(kPipMotionBlur, 0.0f);
  return values;
}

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
