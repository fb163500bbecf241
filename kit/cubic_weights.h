#pragma once
// The four-point Lagrange cubic through samples at -1, 0, 1 and 2, evaluated at d (0..1):
// the weights of those four samples.

namespace kit {

inline void CubicWeights(double d, float w[4]) {
  w[0] = static_cast<float>(-d * (d - 1) * (d - 2) / 6);
  w[1] = static_cast<float>((d + 1) * (d - 1) * (d - 2) / 2);
  w[2] = static_cast<float>(-(d + 1) * d * (d - 2) / 2);
  w[3] = static_cast<float>((d + 1) * d * (d - 1) / 6);
}

}  // namespace kit
