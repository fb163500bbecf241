#include "imageops/curved_quad_mask.h"

#include <cmath>

#include "imageops/feather_mask.h"
#include "imageops/frame_shape.h"
#include "imageops/image_copies.h"
#include "imageops/resize.h"

namespace {

// Blur sizes above this are reached by feathering a halved matte.
constexpr float kMaxFeatherSize = 250.0f;
// Halving goes on only while both sides are longer than this.
constexpr int32_t kHalvingLimit = 64;

float Clamp01(float v) {
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN becomes 0
}

PointF Lerp(PointF a, PointF b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Draws lines between points in frame units into the matte in one colour.
class OutlinePen {
 public:
  OutlinePen(ImageBuffer* mask, uint32_t colour)
      : mask_(mask),
        colour_(colour),
        w_(static_cast<float>(mask->width)),
        h_(static_cast<float>(mask->height)) {}

  void Line(PointF a, PointF b) const {
    DrawLine(mask_, static_cast<int32_t>(w_ * a.x), static_cast<int32_t>(h_ * a.y),
             static_cast<int32_t>(w_ * b.x), static_cast<int32_t>(h_ * b.y), colour_);
  }

  // The quadratic curve from p0 to p2 around the corner p1, as a chain of lines: about
  // one per ten pixels of control-leg length (both legs measured in widths), at least two.
  void Arc(PointF p0, PointF p1, PointF p2) const {
    const float l1 = std::sqrt(Square(w_ * (p1.x - p0.x)) + Square(w_ * (p1.y - p0.y)));
    const float l2 = std::sqrt(Square(w_ * (p2.x - p1.x)) + Square(w_ * (p2.y - p1.y)));
    const float steps = std::max(0.1f * (l1 + l2), 2.0f);
    const float dt = 1.0f / static_cast<float>(static_cast<int32_t>(steps));
    // s = i dt rather than a running sum, which would stop growing on a frame wide enough.
    for (int64_t i = 0;; ++i) {
      const float s = static_cast<float>(i) * dt;
      if (!(s < 1.0f + dt)) break;
      const float u = std::min(s, 1.0f);
      Line(QuadraticBezierPoint(p0, p1, p2, u - dt), QuadraticBezierPoint(p0, p1, p2, u));
    }
  }

 private:
  static float Square(float v) { return v * v; }

  ImageBuffer* mask_;
  uint32_t colour_;
  float w_, h_;
};

// The outline: straight middle parts of the four edges, cut at t and 1 - t, joined by
// quadratic arcs around the corners.
void DrawCurvedQuad(const OutlinePen& pen, const PointF corner[4], float t) {
  const PointF tl = corner[0], tr = corner[1], bl = corner[2], br = corner[3];
  const PointF a0 = Lerp(tl, bl, t), a1 = Lerp(tl, bl, 1.0f - t);
  const PointF b0 = Lerp(tr, br, t), b1 = Lerp(tr, br, 1.0f - t);
  const PointF c0 = Lerp(tl, tr, t), c1 = Lerp(tl, tr, 1.0f - t);
  const PointF d0 = Lerp(bl, br, t), d1 = Lerp(bl, br, 1.0f - t);
  pen.Line(a0, a1);
  pen.Line(b0, b1);
  pen.Line(c0, c1);
  pen.Line(d0, d1);
  pen.Arc(a1, bl, d0);
  pen.Arc(d1, br, b1);
  pen.Arc(b0, tr, c1);
  pen.Arc(c0, tl, a0);
}

// Blurs the matte in place with the blur size s (sizes of at least 3 taps each way).
void Feather(ImageBuffer* matte, float s, const imageops::FrameShape& shape,
             MemoryAllocator* allocator, bool whiteBorder) {
  const float across = shape.aspect * s;
  const float down = shape.field_based ? s * 0.5f : s;
  // FeatherMask reads its source whole before it writes the destination, so the two may
  // be one image.
  FeatherMask(matte, matte, across > 3.0f ? across : 3.0f, down > 3.0f ? down : 3.0f, allocator,
              whiteBorder);
}

}  // namespace

bool BuildCurvedQuadMask(const ImageBuffer* src, ImageBuffer* mask, MemoryAllocator* allocator,
                         const FrameInfo* info, const float corners[8], float curve, float feather,
                         bool keepInside) {
  if (src == nullptr || mask == nullptr || corners == nullptr || src->width < 1 || src->height < 1)
    return true;
  const imageops::FrameShape shape = imageops::FrameShapeOf(info);
  const int32_t w = src->width, h = src->height;

  PointF corner[4];
  for (int i = 0; i < 4; ++i) {
    corner[i] = {Clamp01(corners[2 * i]), Clamp01(corners[2 * i + 1])};
    if (!src->bottom_up) corner[i].y = 1.0f - corner[i].y;
  }

  uint32_t format;
  int32_t bpp;
  if (src->format == kFormatBGRA8 || src->format == kFormatARGB8) {
    format = kFormatGray8;
    bpp = 1;
  } else if (src->format == kFormatBGRAF || src->format == kFormatARGBF) {
    format = kFormatGrayF;
    bpp = 4;
  } else {
    return true;
  }
  const bool reusable = mask->data != nullptr && mask->width == w && mask->height == h &&
                        mask->bytes_per_pixel == bpp && mask->format == format &&
                        mask->bottom_up == src->bottom_up &&
                        static_cast<int64_t>(w) * bpp <= mask->stride;
  if (!reusable && !mask->Allocate(w, h, bpp, allocator, format, src->bottom_up)) return true;

  const uint32_t inside = keepInside ? 0xFFFFFFFF : 0, outside = ~inside;
  FillImage(mask, inside);
  // Curves beyond 0..1 would cut the edges outside their corners.
  DrawCurvedQuad(OutlinePen(mask, outside), corner, Clamp01(curve) * 0.5f);
  FillOutsideOutline(mask, outside, outside);

  if (!(feather > 0.0001f)) return true;
  const float f = shape.field_based ? 2.0f : 1.0f;
  const float size = static_cast<float>(h) / shape.aspect * feather * 0.4f * shape.aspect * f;
  int32_t ww = w, wh = h;
  float s = size;
  while (s > kMaxFeatherSize && ww > kHalvingLimit && wh > kHalvingLimit) {
    ww /= 2;
    wh /= 2;
    s *= 0.5f;
  }
  if (ww == w && wh == h) {
    Feather(mask, size, shape, allocator, !keepInside);
    return true;
  }
  ImageBuffer small;
  if (!small.Allocate(ww, wh, bpp, allocator, format, src->bottom_up)) return true;
  const int32_t whole[4] = {0, 0, w, h}, reduced[4] = {0, 0, ww, wh};
  ResizeRect(mask, &small, whole, reduced);
  Feather(&small, s, shape, allocator, !keepInside);
  ResizeRect(&small, mask, reduced, whole);
  return true;
}
