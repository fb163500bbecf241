#include "imageops/morphology.h"

#include <algorithm>
#include <cmath>

#include "kit/morphology.h"

namespace {

// The cells of an element that a dilation or erosion can use: offsets of a whole image's
// size or more reach past every pixel, and with the replicated border they read only what
// a shorter offset in the same row or column of the element reads already. The window is
// the element cut to those offsets around its anchor, so that an element far larger than
// the image costs no more than one of the image's size and keeps its exact shape.
struct ElementWindow {
  int32_t col0, row0, width, height;
};

ElementWindow WindowOf(int32_t w, int32_t h, int32_t image_w, int32_t image_h) {
  const int64_t rx = w >> 1, ry = h >> 1;
  const int64_t col0 = std::max<int64_t>(0, rx - (image_w - 1));
  const int64_t col1 = std::min<int64_t>(w - 1, rx + (image_w - 1));
  const int64_t row0 = std::max<int64_t>(0, ry - (image_h - 1));
  const int64_t row1 = std::min<int64_t>(h - 1, ry + (image_h - 1));
  return {static_cast<int32_t>(col0), static_cast<int32_t>(row0),
          static_cast<int32_t>(col1 - col0 + 1), static_cast<int32_t>(row1 - row0 + 1)};
}

// The dilation's element: the ellipse tested in single precision.
void MakeDilationElement(uint8_t* mask, int32_t w, int32_t h, const ElementWindow& win) {
  const int32_t rx = w >> 1, ry = h >> 1;
  const float inverse = 1.0f / (static_cast<float>(rx) * static_cast<float>(rx));
  const float ry2 = static_cast<float>(ry) * static_cast<float>(ry);
  for (int32_t row = 0; row < win.height; ++row)
    for (int32_t col = 0; col < win.width; ++col) {
      const float dx = static_cast<float>(win.col0 + col - rx);
      const float dy = static_cast<float>(win.row0 + row - ry);
      const float across = dx * dx * inverse;
      const float down = dy * dy / ry2;
      // 0 x (1 / 0) and 0 / 0 are NaN: an element one cell wide or high is a full line.
      const bool in = std::isnan(across) || std::isnan(down) || across + down <= 1.0f;
      mask[static_cast<int64_t>(row) * win.width + col] = in ? 1 : 0;
    }
}

// The erosion's element: a slightly fuller ellipse tested in integers. Past 46340 cells
// a side the products no longer fit 64 bits and are taken in 128.
void MakeErosionElement(uint8_t* mask, int32_t w, int32_t h, const ElementWindow& win) {
  const int64_t rx = w >> 1, ry = h >> 1;
  const int64_t w2 = int64_t{w} * w, h2 = int64_t{h} * h;
  const bool wide = w > 46340 || h > 46340;
  for (int32_t row = 0; row < win.height; ++row)
    for (int32_t col = 0; col < win.width; ++col) {
      const int64_t dx = win.col0 + col - rx, dy = win.row0 + row - ry;
      const bool in = wide ? static_cast<__int128>(dx * dx) * h2 / w2 + dy * dy <= ry * ry
                           : dx * dx * h2 / w2 + dy * dy <= ry * ry;
      mask[static_cast<int64_t>(row) * win.width + col] = in ? 1 : 0;
    }
}

bool Morph(kit::MorphologyOp op, const ImageBuffer* src, ImageBuffer* dst, int32_t w, int32_t h,
           MemoryAllocator* allocator) {
  if (src == nullptr || dst == nullptr || !src->IsUsable() || !dst->IsUsable()) return false;
  if (w < 1 || h < 1) return false;
  const uint32_t code = src->format;
  const int32_t bpp = src->bytes_per_pixel;
  bool is_float;
  int channels;
  if ((code == kFormatBGRAF || code == kFormatARGBF) && bpp == 16) {
    is_float = true;
    channels = 4;
  } else if ((code == kFormatBGRA8 || code == kFormatARGB8) && bpp == 4) {
    is_float = false;
    channels = 4;
  } else if (code == kFormatGrayF && bpp == 4) {
    is_float = true;
    channels = 1;
  } else if (bpp == 1 && (code == kFormatGray8 || op == kit::MorphologyOp::kErode)) {
    is_float = false;
    channels = 1;
  } else {
    return false;
  }
  if (dst->bytes_per_pixel != bpp || dst->width < src->width || dst->height < src->height)
    return false;

  const ElementWindow win = WindowOf(w, h, src->width, src->height);
  void* block = nullptr;
  if (!AllocateBlock(allocator, &block,
                     static_cast<uint64_t>(win.width) * static_cast<uint64_t>(win.height)))
    return false;
  auto* mask = static_cast<uint8_t*>(block);
  if (op == kit::MorphologyOp::kDilate)
    MakeDilationElement(mask, w, h, win);
  else
    MakeErosionElement(mask, w, h, win);
  const int32_t anchor_x = (w >> 1) - win.col0, anchor_y = (h >> 1) - win.row0;
  const kit::Status status =
      is_float ? kit::Morphology32f(op, reinterpret_cast<const float*>(src->data), src->stride,
                                    reinterpret_cast<float*>(dst->data), dst->stride, src->width,
                                    src->height, channels, mask, win.width, win.height, anchor_x,
                                    anchor_y)
               : kit::Morphology8u(op, src->data, src->stride, dst->data, dst->stride, src->width,
                                   src->height, channels, mask, win.width, win.height, anchor_x,
                                   anchor_y);
  FreeBlock(allocator, block);
  return status == kit::kOk;
}

}  // namespace

bool DilateElliptic(const ImageBuffer* src, ImageBuffer* dst, int32_t w, int32_t h,
                    MemoryAllocator* allocator) {
  return Morph(kit::MorphologyOp::kDilate, src, dst, w, h, allocator);
}

bool ErodeElliptic(const ImageBuffer* src, ImageBuffer* dst, int32_t w, int32_t h,
                   MemoryAllocator* allocator) {
  return Morph(kit::MorphologyOp::kErode, src, dst, w, h, allocator);
}
