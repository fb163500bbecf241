#pragma once
// The tent ("triangular") kernel of n taps: K[i] = i + 1 for i < m = (n + 1) / 2 and
// K[i] = K[n - 1 - i] for the rest, so odd n gives 1, 2, ..., m, ..., 2, 1 and even n
// gives 1, ..., m, m, ..., 1. The float kernel is the same divided by its sum.

#include <cstdint>

namespace kit {

inline uint32_t TentTap(int i, int n) {
  const int m = (n + 1) >> 1;
  return static_cast<uint32_t>(i < m ? i + 1 : n - i);
}

// Sum of the integer tent: m^2 for odd n, m (m + 1) for even n.
inline int64_t TentSum(int n) {
  const int64_t m = (n + 1) >> 1;
  return (n & 1) ? m * m : m * (m + 1);
}

// The sum as the float kernel computes it, in single precision.
inline float TentSumFloat(int n) {
  const float m = static_cast<float>((n + 1) >> 1);
  return 2.0f * ((m + 1.0f) * 0.5f * m) - ((n & 1) ? m : 0.0f);
}

// Tap i of the float kernel, whose sum is sum (TentSumFloat).
inline float TentTapFloat(int i, int n, float sum) {
  return static_cast<float>(TentTap(i, n)) * (1.0f / sum);
}

}  // namespace kit
