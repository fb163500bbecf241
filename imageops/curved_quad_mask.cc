#include "imageops/curved_quad_mask.h"

#include <cstddef>

#include "imageops/curved_quad_geometry.h"
#include "imageops/feather_mask.h"
#include "imageops/frame_shape.h"
#include "imageops/image_copies.h"
#include "imageops/resize.h"
#include "kit/copy.h"
#include "kit/work_buffer.h"

namespace {

// The outline's lines in pixels of a w x h matte, line(PixelLine) for each: straight middle
// parts of the four edges joined by quadratic arcs around the corners.
template <typename Line>
void ForEachOutlineLine(const imageops::CurvedQuadCuts& q, float w, float h, Line line) {
  const auto straight = [&](PointF a, PointF b) {
    line(PixelLine{static_cast<int32_t>(w * a.x), static_cast<int32_t>(h * a.y),
                   static_cast<int32_t>(w * b.x), static_cast<int32_t>(h * b.y)});
  };
  const auto arc = [&](PointF p0, PointF p1, PointF p2) {
    imageops::ForEachArcLine(p0, p1, p2, w, straight);
  };
  straight(q.a0, q.a1);
  straight(q.b0, q.b1);
  straight(q.c0, q.c1);
  straight(q.d0, q.d1);
  arc(q.a1, q.bl, q.d0);
  arc(q.d1, q.br, q.b1);
  arc(q.b0, q.tr, q.c1);
  arc(q.c0, q.tl, q.a0);
}

// The hard matte: outside on the outline and beyond it in each row, inside between.
void DrawMatte(ImageBuffer* mask, const imageops::CurvedQuadCuts& q, uint32_t inside,
               uint32_t outside) {
  const float w = static_cast<float>(mask->width), h = static_cast<float>(mask->height);
  size_t count = 0;
  ForEachOutlineLine(q, w, h, [&](const PixelLine&) { ++count; });
  kit::WorkBuffer<PixelLine> lines(count);
  if (lines) {
    size_t n = 0;
    ForEachOutlineLine(q, w, h, [&](const PixelLine& line) { lines.get()[n++] = line; });
    if (DrawOutlinedRegion(mask, lines.get(), count, outside, inside)) return;
  }
  // The same steps one after another, for float rows off whole samples (which the fill
  // refuses) or when memory is short.
  FillImage(mask, inside);
  ForEachOutlineLine(q, w, h,
                     [&](const PixelLine& l) { DrawLine(mask, l.x0, l.y0, l.x1, l.y1, outside); });
  FillOutsideOutline(mask, outside, outside);
}

// Blurs the matte in place with the blur size s (sizes of at least 3 taps each way).
bool Feather(ImageBuffer* matte, float s, const imageops::FrameShape& shape,
             MemoryAllocator* allocator, bool whiteBorder) {
  const float across = shape.aspect * s;
  const float down = shape.field_based ? s * 0.5f : s;
  // FeatherMask reads its source whole before it writes the destination, so the two may
  // be one image.
  return FeatherMask(matte, matte, across > 3.0f ? across : 3.0f, down > 3.0f ? down : 3.0f,
                     allocator, whiteBorder);
}

// The soft edge over feather x 0.4 of the matte's height, on a reduced copy when that is
// wide. False when memory for it runs out.
bool SoftenMatte(ImageBuffer* mask, MemoryAllocator* allocator, const imageops::FrameShape& shape,
                 float feather, bool keepInside) {
  if (!(feather > 0.0001f)) return true;
  const int32_t w = mask->width, h = mask->height;
  const imageops::FeatherPlan plan = imageops::PlanFeather(w, h, shape, feather);
  const int32_t ww = plan.width, wh = plan.height;
  if (ww == w && wh == h) return Feather(mask, plan.full_size, shape, allocator, !keepInside);
  ImageBuffer small;
  if (!small.Allocate(ww, wh, mask->bytes_per_pixel, allocator, mask->format, mask->top_down))
    return false;
  const int32_t whole[4] = {0, 0, w, h}, reduced[4] = {0, 0, ww, wh};
  return ResizeRect(mask, &small, whole, reduced) &&
         Feather(&small, plan.size, shape, allocator, !keepInside) &&
         ResizeRect(&small, mask, reduced, whole);
}

}  // namespace

bool DrawCurvedQuadMatte(const ImageBuffer* src, ImageBuffer* mask, MemoryAllocator* allocator,
                         const float corners[8], float curve, bool keepInside) {
  if (src == nullptr || mask == nullptr || corners == nullptr || src->width < 1 || src->height < 1)
    return false;
  const int32_t w = src->width, h = src->height;

  // The matte is drawn top-down, in the picture's own rows, and turned over for a
  // bottom-up source once softened: the outline's rows and the soft edge then fall on the
  // same pixels of the picture in either row order.
  PointF corner[4];
  imageops::CurvedQuadCorners(corners, false, corner);

  uint32_t format;
  int32_t bpp;
  if (src->format == kFormatBGRA8 || src->format == kFormatARGB8) {
    format = kFormatGray8;
    bpp = 1;
  } else if (src->format == kFormatBGRAF || src->format == kFormatARGBF) {
    format = kFormatGrayF;
    bpp = 4;
  } else {
    return false;
  }
  const bool reusable = mask->data != nullptr && mask->width == w && mask->height == h &&
                        mask->bytes_per_pixel == bpp && mask->format == format &&
                        mask->top_down == src->top_down &&
                        static_cast<int64_t>(w) * bpp <= mask->stride;
  if (!reusable && !mask->Allocate(w, h, bpp, allocator, format, src->top_down)) return false;

  const uint32_t inside = keepInside ? 0xFFFFFFFF : 0, outside = ~inside;
  DrawMatte(mask, imageops::CutCurvedQuad(corner, curve), inside, outside);
  return true;
}

void TurnMatteToRowOrder(ImageBuffer* mask) {
  if (mask != nullptr && mask->data != nullptr && !mask->top_down)
    kit::FlipRows(mask->data, mask->stride, mask->width, mask->height, mask->bytes_per_pixel);
}

bool BuildCurvedQuadMask(const ImageBuffer* src, ImageBuffer* mask, MemoryAllocator* allocator,
                         const FrameInfo* info, const float corners[8], float curve, float feather,
                         bool keepInside) {
  if (src == nullptr || mask == nullptr || corners == nullptr || src->width < 1 || src->height < 1)
    return true;
  const bool drawable = src->format == kFormatBGRA8 || src->format == kFormatARGB8 ||
                        src->format == kFormatBGRAF || src->format == kFormatARGBF;
  if (!drawable) return true;
  if (!DrawCurvedQuadMatte(src, mask, allocator, corners, curve, keepInside)) return false;
  if (!SoftenMatte(mask, allocator, imageops::FrameShapeOf(info), feather, keepInside))
    return false;
  TurnMatteToRowOrder(mask);
  return true;
}
