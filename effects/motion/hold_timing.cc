/*
 * Turns the frame's time into a position within the moving part of the clip, limits it to 0..1 and
 * lets the given easing curve produce the value.
 */
#include "effects/motion/hold_timing.h"

#include <algorithm>
#include <cmath>

namespace {

float MovePosition(const FrameInfo& info, float startHold, float endHold,
                   HoldArithmetic arithmetic) {
  const float progress = static_cast<float>(info.progress);
  const float time = static_cast<float>(info.time);
  const double duration = info.duration;
  // The negated test also sends a NaN duration down this branch.
  if (!(duration > 0.0)) return progress;
  if (time < startHold) return 0.0f;
  if (duration - time < endHold) return 1.0f;
  if (arithmetic == HoldArithmetic::kSingle) {
    const float span = static_cast<float>(duration) - (startHold + endHold);
    return span > 0.0f ? (time - startHold) / span : 0.0f;
  }
  // A duration of 10 with holds of 2 and 3 leaves a span of 5, so time 4 lies at 0.4.
  const float span = static_cast<float>(duration - (static_cast<double>(startHold) + endHold));
  if (!(span > 0.0f)) return 0.0f;
  return static_cast<float>((info.time - startHold) / static_cast<double>(span));
}

}  // namespace

float InterpolateWithHolds(float a, float b, const FrameInfo& info, float startHold, float endHold,
                           IInterpolation& curve, HoldArithmetic arithmetic) {
  const float t = MovePosition(info, startHold, endHold, arithmetic);
  return curve.Interpolate(a, b, std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f));
}
