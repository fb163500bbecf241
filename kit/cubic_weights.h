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

// The same weights in single precision, for per-pixel use.
inline void CubicWeights(float d, float w[4]) {
  const float dm1 = d - 1.0f, dm2 = d - 2.0f, dp1 = d + 1.0f;
  w[0] = -d * dm1 * dm2 * (1.0f / 6.0f);
  w[1] = dp1 * dm1 * dm2 * 0.5f;
  w[2] = -dp1 * d * dm2 * 0.5f;
  w[3] = dp1 * d * dm1 * (1.0f / 6.0f);
}

}  // namespace kit
