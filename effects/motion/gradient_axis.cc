#include "effects/motion/gradient_axis.h"

#include <cmath>

GradientAxis MeasureGradientAxis(const GradientEnd& first, const GradientEnd& second) {
  GradientAxis axis;
  const float dx = second.x - first.x, dy = first.y - second.y;
  axis.distance = std::sqrt(dx * dx + dy * dy);
  // The bisector through the midpoint M, built from M and M + (d.y, -d.x) with d = M - P1.
  const float mx = (first.x + second.x) / 2.0f, my = (first.y + second.y) / 2.0f;
  axis.a = mx - first.x;
  axis.b = my - first.y;
  axis.c = -(axis.a * mx + axis.b * my);
  const float n = std::sqrt(axis.a * axis.a + axis.b * axis.b);
  if (std::fabs(n) > 1e-6f) {
    axis.a /= n;
    axis.b /= n;
    axis.c /= n;
  }
  return axis;
}
