#include "effects/motion/flying_pip_placement.h"

#include <algorithm>
#include <cmath>

#include "effects/motion/hold_timing.h"
#include "effects/motion/interpolation.h"
#include "effects/motion/point_in_quad.h"
#include "imageops/matrix_builders.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// The animated position of one frame: the start key with the animation off, else each
// value between its keys on the curve with the holds.
struct PipValues {
  float x, y, rotation, scale;
};

PipValues Animate(const PipSettings& settings, const PipKey& start, const PipKey& end,
                  const FrameInfo& info, IInterpolation& curve) {
  if (settings.disable_animation) return {start.x, start.y, start.rotation, start.scale};
  auto between = [&](float a, float b) {
    return InterpolateWithHolds(a, b, info, settings.start_hold, settings.end_hold, curve,
                                HoldArithmetic::kSingle);
  };
  return {between(start.x, end.x), between(start.y, end.y), between(start.rotation, end.rotation),
          between(start.scale, end.scale)};
}

// info moved one frame (or a tenth of the clip) earlier or later.
FrameInfo Sample(const FrameInfo& info, double direction) {
  FrameInfo moved = info;
  if ((info.flags & kFrameRateValid) != 0) {
    moved.time = info.time + direction / info.frame_rate;
    moved.progress = moved.time / info.duration;
  } else {
    moved.progress = info.progress + direction * static_cast<double>(0.1f);
  }
  return moved;
}

// A reach in pixels, held so that no setting can make the canvas unbounded: nothing a
// decoration reaches beyond a frame's width or height from the picture is ever seen.
int32_t Reach(float pixels, int32_t limit) {
  if (!(pixels > 0.0f)) return 0;
  return static_cast<int32_t>(std::min(pixels, static_cast<float>(limit)));
}

void Transform(const Matrix3& m, float x, float y, float out[2]) {
  out[0] = x * m.m[0] + y * m.m[3] + m.m[6];
  out[1] = x * m.m[1] + y * m.m[4] + m.m[7];
}

// translate (-w/2, -h/2), scale, rotate, translate (w/2, h/2) and then by (tx, ty).
Matrix3 PlainPlacement(float w, float h, float scale, float angle, float tx, float ty) {
  Matrix3 m;
  MatrixPostTranslate(&m, -w * 0.5f, -h * 0.5f);
  MatrixPostScaleUniform(&m, scale);
  MatrixPostRotate(&m, angle);
  MatrixPostTranslate(&m, w * 0.5f, h * 0.5f);
  MatrixPostTranslate(&m, tx, ty);
  return m;
}

}  // namespace

void FindClipEdgeCrossings(int w, int h, int cropX, int cropY, float offsetX, float offsetY,
                           float scale, float angle, bool* left, bool* right, bool* high,
                           bool* low) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const Matrix3 m = PlainPlacement(fw, fh, scale, angle, static_cast<float>(cropX) + offsetX,
                                   static_cast<float>(cropY) + offsetY);
  *left = *right = *high = *low = false;
  const float corners[4][2] = {{0, 0}, {fw, 0}, {fw, fh}, {0, fh}};
  for (const auto& corner : corners) {
    float p[2];
    Transform(m, corner[0], corner[1], p);
    if (p[0] < 0.0f) *left = true;
    if (p[0] >= fw) *right = true;
    if (p[1] < 0.0f) *low = true;
    if (p[1] >= fh) *high = true;
  }
}

bool FrameNotCoveredByClip(int canvasW, int canvasH, int clipW, int clipH, int cropX, int cropY,
                           float offsetX, float offsetY, float scale, float angle, int padX,
                           int padY) {
  const float cw = static_cast<float>(clipW), ch = static_cast<float>(clipH);
  const Matrix3 m = PlainPlacement(cw, ch, scale, angle, static_cast<float>(cropX) + offsetX + padX,
                                   static_cast<float>(cropY) + offsetY + padY);
  const float corners[4][2] = {{0, 0}, {cw, 0}, {cw, ch}, {0, ch}};
  float quad[4][2];
  for (int i = 0; i < 4; ++i) Transform(m, corners[i][0], corners[i][1], quad[i]);
  const float fw = static_cast<float>(canvasW), fh = static_cast<float>(canvasH);
  const float canvas[4][2] = {{0, 0}, {fw, 0}, {fw, fh}, {0, fh}};
  for (const auto& corner : canvas) {
    if (!PointInQuad(quad, corner)) return true;
  }
  return false;
}

PipPlacement PlacePicture(const PipSettings& settings, int32_t source_width, int32_t source_height,
                          int32_t width, int32_t height, float aspect, const FrameInfo& info,
                          bool top_down) {
  PipPlacement p;
  p.width = width;
  p.height = height;
  p.aspect = aspect;
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);

  // The crop keeps the clip inside the source even where four pixels are more than the
  // crop leaves (or than the frame holds).
  const float a = settings.aspect_ratio - 0.5f;
  if (a > 0.0f) p.crop_x = static_cast<int32_t>(fw * a);
  if (a < 0.0f) p.crop_y = static_cast<int32_t>(-fh * a);
  p.crop_x = std::clamp(p.crop_x, 0, std::max(source_width - 1, 0));
  p.crop_y = std::clamp(p.crop_y, 0, std::max(source_height - 1, 0));
  p.clip_width = std::min(std::max(4, width - 2 * p.crop_x), source_width - p.crop_x);
  p.clip_height = std::min(std::max(4, height - 2 * p.crop_y), source_height - p.crop_y);

  // A top-down frame turns the vertical axis over: the keys' y and turn change sign.
  PipKey start = settings.start, end = settings.end;
  if (top_down) {
    start.y = -start.y;
    end.y = -end.y;
    start.rotation = -start.rotation;
    end.rotation = -end.rotation;
  }
  const double dx = static_cast<double>(end.x) - start.x;
  const double dy = static_cast<double>(end.y) - start.y;
  const bool moves = std::fabs(dx) + std::fabs(dy) > 1e-6;
  p.motion_angle = moves ? std::atan2((end.y - start.y) * aspect, end.x - start.x) : 0.0f;
  p.blur_on = settings.motion_blur > 0.0f && !settings.disable_animation && moves;

  VelocityCurves curves;
  IInterpolation& curve = curves.Pick(settings.velocity);
  const PipValues now = Animate(settings, start, end, info, curve);
  p.x = now.x;
  p.y = now.y;
  p.rotation = now.rotation;
  p.scale = now.scale;

  if (p.blur_on) {
    const PipValues before = Animate(settings, start, end, Sample(info, -1.0), curve);
    const PipValues after = Animate(settings, start, end, Sample(info, 1.0), curve);
    const double d_before =
        std::hypot(static_cast<double>(p.x) - before.x, static_cast<double>(p.y) - before.y);
    const double d_after =
        std::hypot(static_cast<double>(p.x) - after.x, static_cast<double>(p.y) - after.y);
    const float strength =
        d_after > 1e-6 ? static_cast<float>(std::min(20.0 * d_before, 1.0)) : 0.0f;
    p.effective_blur = settings.motion_blur * strength;
  }

  p.theta = kTwoPi * ((p.rotation - 0.5f) * -2.0f);
  p.offset_x = fw * p.x;
  p.offset_y = -fh * p.y;

  FindClipEdgeCrossings(width, height, p.crop_x, p.crop_y, p.offset_x, p.offset_y, p.scale, p.theta,
                        &p.edges.left, &p.edges.right, &p.edges.high, &p.edges.low);

  // How far each decoration reaches beyond the picture.
  const bool blurred = p.blurred();
  const float per_aspect = fw / aspect;
  int32_t reach_x = 0, reach_y = 0;
  if (settings.shadow_on()) {
    const float d = per_aspect * settings.shadow_offset * 0.2f;
    float phi = kTwoPi * settings.shadow_angle - kPi * 0.5f;
    if (!top_down) phi = -phi;
    reach_x =
        std::max(reach_x, Reach(std::fabs(2.0f * std::trunc(aspect * FastCos(phi) * d)), width));
    reach_y = std::max(reach_y, Reach(std::fabs(2.0f * std::trunc(FastSin(phi) * d)), height));
  }
  if (settings.outline_on()) {
    const float r = per_aspect * settings.outline_soften * 0.1f;
    reach_x = std::max(reach_x, Reach(r, width));
    reach_y = std::max(reach_y, Reach(info.field_code == 3 ? r : 0.5f * r, height));
  }
  if (blurred) {
    const float length = fw * p.effective_blur * 0.5f;
    const float reach = std::max(length - 0.5f * length, 0.5f * length);
    reach_x = std::max(reach_x, Reach(reach, width));
    reach_y = std::max(reach_y, Reach(reach, height));
  }
  p.pad_x = reach_x;
  p.pad_y = reach_y;
  const int32_t left = p.edges.left ? reach_x : 0, right = p.edges.right ? reach_x : 0;
  const int32_t low = p.edges.low ? reach_y : 0, high = p.edges.high ? reach_y : 0;
  const bool decorated = settings.shadow_on() || settings.outline_on() || blurred;
  p.enlarged = decorated && (left + right > 0 || low + high > 0);
  if (p.enlarged) {
    p.left = left;
    p.right = right;
    p.low = low;
    p.high = high;
  }
  p.canvas_width = width + p.left + p.right;
  p.canvas_height = height + p.low + p.high;
  p.decorations_visible =
      FrameNotCoveredByClip(p.canvas_width, p.canvas_height, p.clip_width, p.clip_height, p.crop_x,
                            p.crop_y, p.offset_x, p.offset_y, p.scale, p.theta, p.left, p.low);
  return p;
}

Matrix3 PlacementTransform(const PipPlacement& p) {
  const float w = static_cast<float>(p.clip_width), h = static_cast<float>(p.clip_height);
  Matrix3 m;
  MatrixPostTranslate(&m, -w * 0.5f, -h * 0.5f);
  MatrixPostScale(&m, 1.0f, p.aspect);
  MatrixPostRotate(&m, p.theta);
  MatrixPostScale(&m, p.scale, p.scale / p.aspect);
  MatrixPostTranslate(&m, w * 0.5f, h * 0.5f);
  MatrixPostTranslate(&m, static_cast<float>(p.crop_x) + p.offset_x,
                      static_cast<float>(p.crop_y) + p.offset_y);
  MatrixPostTranslate(&m, static_cast<float>(p.left), static_cast<float>(p.low));
  return m;
}
