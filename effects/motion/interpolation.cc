/*
 * Each curve reshapes t into a weight s and passes it to one shared linear mix.
 */
#include "effects/motion/interpolation.h"

#include <cmath>

namespace {

// With finite a and b both ends are exact: s = 0 gives a and s = 1 gives b.
float Mix(float a, float b, float s) {
  return (1.0f - s) * a + s * b;
}

}  // namespace

float InterpolationEaseIn::Interpolate(float a, float b, float t) {
  return Mix(a, b, t * t * t);
}

// Needs t >= 0, because pow of a negative base with this exponent is NaN.
float InterpolationEaseOut::Interpolate(float a, float b, float t) {
  return Mix(a, b, std::pow(t, 0.33333334f));
}

float InterpolationSmooth::Interpolate(float a, float b, float t) {
  return Mix(a, b, t * t * t * (t * (6.0f * t - 15.0f) + 10.0f));
}

float InterpolationLinear::Interpolate(float a, float b, float t) {
  return Mix(a, b, t);
}

IInterpolation& VelocityCurves::Pick(int32_t velocity) {
  switch (velocity) {
    case 0:
      return ease_in;
    case 1:
      return ease_out;
    case 2:
      return smooth;
    default:
      return linear;
  }
}
