#pragma once
// The easing curves behind every "Velocity" choice: each turns a position t on 0..1 into
// a value between a (t = 0) and b (t = 1), in single precision. The objects hold nothing
// but their virtual table; effects build all four on the stack per frame and pick one.

#include <cstdint>

class IInterpolation {
 public:
  virtual float Interpolate(float a, float b, float t) = 0;

 protected:
  ~IInterpolation() = default;
};

// s = t^3.
class InterpolationEaseIn final : public IInterpolation {
 public:
  float Interpolate(float a, float b, float t) override;
};

// s = t^(1/3).
class InterpolationEaseOut final : public IInterpolation {
 public:
  float Interpolate(float a, float b, float t) override;
};

// s = t^3 (t (6 t - 15) + 10): no speed at either end.
class InterpolationSmooth final : public IInterpolation {
 public:
  float Interpolate(float a, float b, float t) override;
};

// s = t.
class InterpolationLinear final : public IInterpolation {
 public:
  float Interpolate(float a, float b, float t) override;
};

// The four curves of one frame and the one a "Velocity" value picks: 0 ease in, 1 ease
// out, 2 smooth, 3 and every other value linear.
struct VelocityCurves {
  IInterpolation& Pick(int32_t velocity);

  InterpolationEaseIn ease_in;
  InterpolationEaseOut ease_out;
  InterpolationSmooth smooth;
  InterpolationLinear linear;
};
