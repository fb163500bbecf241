/*
 * Describes a pan as an offset, an angle and a zoom, and turns that view into matrices. Control
 * values become views, two views are eased into the one for the current frame, and the forward or
 * inverse map is built from it. The coverage fit and both maps rest on the same order: zoom about
 * the source's centre less the offset, turn about the centre, then shift. A change to that order
 * in one of them must be made in the others.
 */
#include "effects/motion/pan_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/motion/hold_timing.h"
#include "effects/motion/point_in_quad.h"
#include "imageops/matrix_builders.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

struct Point {
  double x, y;
};

// trunc(value) held to 0..INT32_MAX, a NaN giving 0.
int32_t TruncSize(double value) {
  if (!(value > 0.0)) return 0;
  // Limited before the cast, since converting a double beyond the integer's range is undefined.
  return static_cast<int32_t>(std::min<double>(value, std::numeric_limits<int32_t>::max()));
}

// |(V - U) x (X - U)| / |U - V|: the distance of X from the line through U and V.
double PointLineDistance(Point x, Point u, Point v) {
  const double cross = (v.x - u.x) * (x.y - u.y) - (x.x - u.x) * (v.y - u.y);
  return std::abs(cross) / std::sqrt((u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y));
}

// Which side of the line a -> b the point is on.
double Side(Point p, Point a, Point b) {
  return (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
}

}  // namespace

PanView ViewOfParameters(float x, float y, float rotate, float zoom, const PanFrame& frame) {
  PanView view;
  // 0.5 means no shift; with width 1000, x = 0.25 gives 0.4 x 1000 x 0.5 = 200.
  view.ox = 0.4f * static_cast<float>(frame.width) * (1.0f - 2.0f * x);
  view.oy = -0.4f * static_cast<float>(frame.height) * (1.0f - 2.0f * y);
  // A rotate of 0..1 spans -45 to +45 degrees, with 0.5 as no turn.
  view.theta = static_cast<float>((rotate - 0.5) * kHalfPi);
  // Reversing the row order mirrors the picture, so the vertical shift and the turn both change
  // sign.
  if (frame.top_down) {
    view.oy = -view.oy;
    view.theta = static_cast<float>((0.5 - rotate) * kHalfPi);
  }
  view.zoom = 1.0f + zoom;
  return view;
}

// Finds the zoom at which the turned and shifted source reaches the output's corners, working in
// rows scaled by the aspect so that angles hold. view.zoom is not read.
float FitFrameCoverage(const PanView& view, const PanFrame& frame) {
  const double a = frame.aspect;
  const double wo = frame.width, ho = TruncSize(frame.height * a);
  const double wf = frame.source_width, hf = TruncSize(frame.source_height * a);
  const Point offset{view.ox, view.oy * a};
  const Point c{wf / 2.0, hf / 2.0};
  const double cos_t = std::cos(static_cast<double>(view.theta));
  const double sin_t = std::sin(static_cast<double>(view.theta));
  // The frame map: turn about the centre, then shift.
  const auto map = [&](Point p) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    return Point{c.x + dx * cos_t - dy * sin_t + offset.x,
                 c.y + dx * sin_t + dy * cos_t + offset.y};
  };
  const Point q[4] = {map({0, 0}), map({wf, 0}), map({wf, hf}), map({0, hf})};
  const Point centre = map(c);
  // The image of the point ViewMap zooms about: zooming moves the edges away from s, not from the
  // centre.
  const Point s = map({c.x - offset.x, c.y - offset.y});
  const float quad[4][2] = {
      {static_cast<float>(q[0].x), static_cast<float>(q[0].y)},
      {static_cast<float>(q[1].x), static_cast<float>(q[1].y)},
      {static_cast<float>(q[2].x), static_cast<float>(q[2].y)},
      {static_cast<float>(q[3].x), static_cast<float>(q[3].y)},
  };

  double fit = 0.0;
  const Point corners[4] = {{0, 0}, {wo, 0}, {wo, ho}, {0, ho}};
  for (const Point& p : corners) {
    const float point[2] = {static_cast<float>(p.x), static_cast<float>(p.y)};
    if (PointInQuad(quad, point)) continue;
    double corner = 0.0;
    for (int i = 0; i < 4; ++i) {
      const Point& a0 = q[i];
      const Point& b0 = q[(i + 1) % 4];
      const Point& neighbour = q[(i + 3) % 4];
      // Only an edge whose line parts the corner from the frame's centre must move.
      if ((Side(p, a0, b0) > 0.0) == (Side(centre, a0, b0) > 0.0)) continue;
      const double d1 = PointLineDistance(s, a0, neighbour);
      const double along = (s.x - a0.x) * (s.x - a0.x) + (s.y - a0.y) * (s.y - a0.y);
      // Adjacent edges are perpendicular, so the distance from a0 to s measured along the
      // neighbouring edge equals the distance of s from the edge a0-b0.
      const double h = std::sqrt(along - d1 * d1);
      // With the edge 200 from s and the corner 50 beyond it, the zoom needed is 50 / 200 + 1 =
      // 1.25. A NaN from a degenerate frame or a rounded-negative root is dropped below.
      const double f = PointLineDistance(p, a0, b0) / h + 1.0;
      if (!std::isnan(f)) corner = std::max(corner, f);
    }
    if (corner > 0.0) fit = std::max(fit, corner);
  }
  // One percent of margin is added, so 1.25 becomes 1.2625; if no corner asks for a zoom the
  // result is exactly 1.
  return fit > 0.0 ? static_cast<float>(fit * 1.01) : 1.0f;
}

PanView CurrentView(const PanMove& move, const FrameInfo& info) {
  VelocityCurves curves;
  IInterpolation& curve = curves.Pick(move.velocity);
  const auto ease = [&](float a, float b) {
    return InterpolateWithHolds(a, b, info, move.start_hold, move.end_hold, curve);
  };
  PanView view;
  view.ox = ease(move.start.ox, move.end.ox);
  view.oy = ease(move.start.oy, move.end.oy);
  view.theta = ease(move.start.theta, move.end.theta);
  view.zoom = ease(move.start.zoom, move.end.zoom);
  return view;
}

// The steps apply in the order written. The turn sits between the scalings by a and 1 / a so that
// it stays rigid on pixels that are not square.
Matrix3 ViewMap(const PanView& view, const PanFrame& frame) {
  const float cx = static_cast<float>(frame.source_width) / 2.0f;
  const float cy = static_cast<float>(frame.source_height) / 2.0f;
  const float a = frame.aspect;
  Matrix3 m;
  MatrixPostTranslate(&m, -(cx - view.ox), -(cy - view.oy));
  MatrixPostScaleUniform(&m, view.zoom);
  MatrixPostTranslate(&m, cx - view.ox, cy - view.oy);
  MatrixPostTranslate(&m, -cx, -cy);
  MatrixPostScale(&m, 1.0f, a);
  MatrixPostRotate(&m, view.theta);
  MatrixPostScale(&m, 1.0f, 1.0f / a);
  MatrixPostTranslate(&m, cx, cy);
  MatrixPostTranslate(&m, view.ox, view.oy);
  return m;
}

// Undoes ViewMap's steps in reverse order with opposite signs, after scaling the incoming
// coordinates by prescale. view.zoom and the aspect must not be zero, as both are divided by.
Matrix3 InverseViewMap(const PanView& view, const PanFrame& frame, float prescale) {
  const float cx = static_cast<float>(frame.source_width) / 2.0f;
  const float cy = static_cast<float>(frame.source_height) / 2.0f;
  const float a = frame.aspect;
  Matrix3 m;
  MatrixPostScaleUniform(&m, prescale);
  MatrixPostTranslate(&m, -view.ox, -view.oy);
  MatrixPostTranslate(&m, -cx, -cy);
  MatrixPostScale(&m, 1.0f, a);
  MatrixPostRotate(&m, -view.theta);
  MatrixPostScale(&m, 1.0f, 1.0f / a);
  MatrixPostTranslate(&m, cx, cy);
  MatrixPostTranslate(&m, view.ox - cx, view.oy - cy);
  MatrixPostScaleUniform(&m, 1.0f / view.zoom);
  MatrixPostTranslate(&m, cx - view.ox, cy - view.oy);
  return m;
}
