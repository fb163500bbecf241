#pragma once
// The four-point Lagrange weights of the cubic resampling, in double precision, for the
// reference computations of the resize and warp tests.

inline void ReferenceCubicWeights(double d, double w[4]) {
  w[0] = -d * (d - 1) * (d - 2) / 6;
  w[1] = (d + 1) * (d - 1) * (d - 2) / 2;
  w[2] = -(d + 1) * d * (d - 2) / 2;
  w[3] = (d + 1) * d * (d - 1) / 6;
}
