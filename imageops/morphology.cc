#include "imageops/morphology.h"

#include <cmath>

#include "kit/morphology.h"

namespace {

// The dilation's element: the ellipse tested in single precision.
void MakeDilationElement(uint8_t* mask, int32_t w, int32_t h) {
  const int32_t rx = w >> 1, ry = h >> 1;
  const float inverse = 1.0f / (static_cast<float>(rx) * static_cast<float>(rx));
  const float ry2 = static_cast<float>(ry) * static_cast<float>(ry);
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = 0; col < w; ++col) {
      const float dx = static_cast<float>(col - rx), dy = static_cast<float>(row - ry);
      const float across = dx * dx * inverse;
      const float down = dy * dy / ry2;
      // 0 x (1 / 0) and 0 / 0 are NaN: an element one cell wide or high is a full line.
      const bool in = std::isnan(across) || std::isnan(down) || across + down <= 1.0f;
      mask[static_cast<int64_t>(row) * w + col] = in ? 1 : 0;
    }
}

// The erosion's element: a slightly fuller ellipse tested in integers.
void MakeErosionElement(uint8_t* mask, int32_t w, int32_t h) {
  const int64_t rx = w >> 1, ry = h >> 1;
  const int64_t w2 = int64_t{w} * w, h2 = int64_t{h} * h;
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = 0; col < w; ++col) {
      const int64_t dx = col - rx, dy = row - ry;
      mask[static_cast<int64_t>(row) * w + col] = dx * dx * h2 / w2 + dy * dy <= ry * ry ? 1 : 0;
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

  void* block = nullptr;
  if (!AllocateBlock(allocator, &block, static_cast<uint64_t>(w) * static_cast<uint64_t>(h)))
    return false;
  auto* mask = static_cast<uint8_t*>(block);
  if (op == kit::MorphologyOp::kDilate)
    MakeDilationElement(mask, w, h);
  else
    MakeErosionElement(mask, w, h);
  const kit::Status status =
      is_float ? kit::Morphology32f(op, reinterpret_cast<const float*>(src->data), src->stride,
                                    reinterpret_cast<float*>(dst->data), dst->stride, src->width,
                                    src->height, channels, mask, w, h, w >> 1, h >> 1)
               : kit::Morphology8u(op, src->data, src->stride, dst->data, dst->stride, src->width,
                                   src->height, channels, mask, w, h, w >> 1, h >> 1);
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
