#pragma once
// The geometry of the matte of a four-cornered region with rounded corners, shared by the
// CPU matte and its GPU twin: the corners, the cut points of the four edges, the chains of
// lines that stand for the corner arcs, and the size at which its edge is softened.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imageops/frame_shape.h"
#include "imageops/shape_drawing.h"

namespace imageops {

inline float Clamp01(float v) {
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN becomes 0
}

inline PointF Lerp(PointF a, PointF b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The four corners (top left, top right, bottom left, bottom right) from eight
// coordinates, each clamped to 0..1; y flipped (1 - y) when flip_y.
inline void CurvedQuadCorners(const float corners[8], bool flip_y, PointF out[4]) {
  for (int i = 0; i < 4; ++i) {
    out[i] = {Clamp01(corners[2 * i]), Clamp01(corners[2 * i + 1])};
    if (flip_y) out[i].y = 1.0f - out[i].y;
  }
}

// Each edge cut at t and 1 - t: a on top left to bottom left, b on top right to bottom
// right, c on top left to top right, d on bottom left to bottom right.
struct CurvedQuadCuts {
  PointF tl, tr, bl, br;
  PointF a0, a1, b0, b1, c0, c1, d0, d1;
};

// t = curve x 0.5, the curve clamped to 0..1 (beyond it the cuts would leave the edges).
inline CurvedQuadCuts CutCurvedQuad(const PointF corner[4], float curve) {
  const float t = Clamp01(curve) * 0.5f;
  CurvedQuadCuts q;
  q.tl = corner[0];
  q.tr = corner[1];
  q.bl = corner[2];
  q.br = corner[3];
  q.a0 = Lerp(q.tl, q.bl, t);
  q.a1 = Lerp(q.tl, q.bl, 1.0f - t);
  q.b0 = Lerp(q.tr, q.br, t);
  q.b1 = Lerp(q.tr, q.br, 1.0f - t);
  q.c0 = Lerp(q.tl, q.tr, t);
  q.c1 = Lerp(q.tl, q.tr, 1.0f - t);
  q.d0 = Lerp(q.bl, q.br, t);
  q.d1 = Lerp(q.bl, q.br, 1.0f - t);
  return q;
}

// The quadratic arc from p0 to p2 around p1 as a chain of lines, line(from, to) for each:
// about one line per ten pixels of control-leg length (both legs measured with both
// coordinates times width), at least two. The first line starts and ends at p0.
template <typename Line>
void ForEachArcLine(PointF p0, PointF p1, PointF p2, float width, Line line) {
  const auto length = [width](PointF a, PointF b) {
    const float dx = width * (b.x - a.x), dy = width * (b.y - a.y);
    return std::sqrt(dx * dx + dy * dy);
  };
  const float steps = std::max(0.1f * (length(p0, p1) + length(p1, p2)), 2.0f);
  const float dt = 1.0f / static_cast<float>(static_cast<int32_t>(steps));
  // s = i dt rather than a running sum, which would stop growing on a frame wide enough.
  for (int64_t i = 0;; ++i) {
    const float s = static_cast<float>(i) * dt;
    if (!(s < 1.0f + dt)) break;
    const float u = std::min(s, 1.0f);
    line(QuadraticBezierPoint(p0, p1, p2, u - dt), QuadraticBezierPoint(p0, p1, p2, u));
  }
}

// The soft edge: blur size S = feather x 0.4 of the frame's height (twice that on a
// field-based frame), reached on a working size halved while S is above 250 and both
// sides above 64, S halving with it.
struct FeatherPlan {
  float full_size;  // S at the frame's size
  float size;       // S at the working size
  int32_t width, height;  // the working size
};

inline FeatherPlan PlanFeather(int32_t width, int32_t height, const FrameShape& shape,
                               float feather) {
  constexpr float kMaxFeatherSize = 250.0f;
  constexpr int32_t kHalvingLimit = 64;
  const float f = shape.field_based ? 2.0f : 1.0f;
  FeatherPlan plan;
  plan.full_size = static_cast<float>(height) / shape.aspect * feather * 0.4f * shape.aspect * f;
  plan.size = plan.full_size;
  plan.width = width;
  plan.height = height;
  while (plan.size > kMaxFeatherSize && plan.width > kHalvingLimit &&
         plan.height > kHalvingLimit) {
    plan.width /= 2;
    plan.height /= 2;
    plan.size *= 0.5f;
  }
  return plan;
}

}  // namespace imageops
