#include "imageops/curved_quad_mask.h"

#include "imageops/curved_quad_geometry.h"
#include "imageops/feather_mask.h"
#include "imageops/frame_shape.h"
#include "imageops/image_copies.h"
#include "imageops/resize.h"

namespace {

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

  void Arc(PointF p0, PointF p1, PointF p2) const {
    imageops::ForEachArcLine(p0, p1, p2, w_, [this](PointF a, PointF b) { Line(a, b); });
  }

 private:
  ImageBuffer* mask_;
  uint32_t colour_;
  float w_, h_;
};

// The outline: straight middle parts of the four edges joined by quadratic arcs around
// the corners.
void DrawCurvedQuad(const OutlinePen& pen, const imageops::CurvedQuadCuts& q) {
  pen.Line(q.a0, q.a1);
  pen.Line(q.b0, q.b1);
  pen.Line(q.c0, q.c1);
  pen.Line(q.d0, q.d1);
  pen.Arc(q.a1, q.bl, q.d0);
  pen.Arc(q.d1, q.br, q.b1);
  pen.Arc(q.b0, q.tr, q.c1);
  pen.Arc(q.c0, q.tl, q.a0);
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
  imageops::CurvedQuadCorners(corners, !src->bottom_up, corner);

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
  DrawCurvedQuad(OutlinePen(mask, outside), imageops::CutCurvedQuad(corner, curve));
  FillOutsideOutline(mask, outside, outside);

  if (!(feather > 0.0001f)) return true;
  const imageops::FeatherPlan plan = imageops::PlanFeather(w, h, shape, feather);
  const int32_t ww = plan.width, wh = plan.height;
  if (ww == w && wh == h) {
    Feather(mask, plan.full_size, shape, allocator, !keepInside);
    return true;
  }
  ImageBuffer small;
  if (!small.Allocate(ww, wh, bpp, allocator, format, src->bottom_up)) return true;
  const int32_t whole[4] = {0, 0, w, h}, reduced[4] = {0, 0, ww, wh};
  ResizeRect(mask, &small, whole, reduced);
  Feather(&small, plan.size, shape, allocator, !keepInside);
  ResizeRect(&small, mask, reduced, whole);
  return true;
}
