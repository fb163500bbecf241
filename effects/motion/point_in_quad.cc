#include "effects/motion/point_in_quad.h"

bool PointInQuad(const float quad[4][2], const float point[2]) {
  const float px = point[0], py = point[1];
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const float* a = quad[i];
    const float* b = quad[(i + 1) % 4];
    // The side of the edge a -> b the point is on; zero (on the edge's line) counts as
    // neither, so points on the outline are inside.
    const float c = (a[0] - px) * (b[1] - py) - (b[0] - px) * (a[1] - py);
    positive += c > 0.0f ? 1 : 0;
    negative += c < 0.0f ? 1 : 0;
  }
  return positive == 0 || negative == 0;
}
