#pragma once
// The axis of a linear gradient between two ends: the distance between them and the
// perpendicular bisector of the segment joining them, as a line a x + b y + c = 0
// normalised so that a x + b y + c is the signed distance from it (-D/2 at the first end,
// +D/2 at the second), in single precision.

#include "effects/motion/gradient_kernels.h"

struct GradientAxis {
  float distance;
  float a, b, c;
};

GradientAxis MeasureGradientAxis(const GradientEnd& first, const GradientEnd& second);
