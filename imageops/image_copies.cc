#include "imageops/image_copies.h"

#include <algorithm>

#include "kit/copy.h"

namespace {

bool IsFloatFormat(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF || format == kFormatGrayF;
}

int CommonWidth(const ImageBuffer& a, const ImageBuffer& b) {
  return std::min(a.width, b.width);
}
int CommonHeight(const ImageBuffer& a, const ImageBuffer& b) {
  return std::min(a.height, b.height);
}

}  // namespace

bool CopyImage(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  int pixel_bytes;
  switch (src->format) {
    case kFormatBGRAF:
    case kFormatARGBF:
      pixel_bytes = 16;
      break;
    case kFormatBGRA8:
    case kFormatARGB8:
    case kFormatGrayF:
      pixel_bytes = 4;
      break;
    default:
      if (dst->bytes_per_pixel != 1) return true;  // nothing this format can be copied as
      pixel_bytes = 1;
  }
  return kit::CopyPixels(src->data, src->stride, dst->data, dst->stride, CommonWidth(*src, *dst),
                         CommonHeight(*src, *dst), pixel_bytes) == kit::kOk;
}

bool CopyImageRect(const ImageBuffer* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   ImageBuffer* dst, int32_t dx, int32_t dy) {
  if (src == nullptr || dst == nullptr) return false;
  sx = std::clamp(sx, 0, std::max(src->width, 0));
  dx = std::clamp(dx, 0, std::max(dst->width, 0));
  sy = std::clamp(sy, 0, std::max(src->height, 0));
  dy = std::clamp(dy, 0, std::max(dst->height, 0));
  w = std::min({w, src->width - sx, dst->width - dx});
  h = std::min({h, src->height - sy, dst->height - dy});
  if (w == 0 || h == 0) return true;
  if (src->bytes_per_pixel != dst->bytes_per_pixel) return false;
  int pixel_bytes;
  if (src->format == kFormatBGRAF || src->format == kFormatARGBF) {
    pixel_bytes = 16;
  } else if (src->format == kFormatBGRA8 || src->format == kFormatARGB8) {
    pixel_bytes = 4;
  } else if (src->bytes_per_pixel == 1) {
    pixel_bytes = 1;
  } else if (src->format == kFormatGrayF) {
    pixel_bytes = 4;
  } else {
    return false;
  }
  if (src->data == nullptr || dst->data == nullptr) return false;
  const uint8_t* from =
      src->data + static_cast<int64_t>(sy) * src->stride + static_cast<int64_t>(sx) * pixel_bytes;
  uint8_t* to =
      dst->data + static_cast<int64_t>(dy) * dst->stride + static_cast<int64_t>(dx) * pixel_bytes;
  return kit::CopyPixels(from, src->stride, to, dst->stride, w, h, pixel_bytes) == kit::kOk;
}

bool CopyChannel(const ImageBuffer* src, ImageBuffer* dst, int32_t srcChannel, int32_t dstChannel) {
  if (src == nullptr || dst == nullptr) return false;
  const bool is_float = IsFloatFormat(src->format);
  const int wide = is_float ? 16 : 4;
  const int narrow = is_float ? 4 : 1;
  const int sample = is_float ? 4 : 1;
  if (!is_float && src->format > kFormatARGB8 && src->format != kFormatGray8 &&
      src->bytes_per_pixel != 1)
    return false;
  int src_channels, dst_channels;
  if (src->bytes_per_pixel == wide && dst->bytes_per_pixel == narrow) {
    src_channels = 4;
    dst_channels = 1;
    dstChannel = 0;
  } else if (src->bytes_per_pixel == narrow && dst->bytes_per_pixel == wide) {
    src_channels = 1;
    dst_channels = 4;
    srcChannel = 0;
  } else if (src->bytes_per_pixel == wide && dst->bytes_per_pixel == wide) {
    src_channels = dst_channels = 4;
  } else {
    return false;
  }
  return kit::CopyChannel(src->data, src->stride, src_channels, srcChannel, dst->data, dst->stride,
                          dst_channels, dstChannel, CommonWidth(*src, *dst),
                          CommonHeight(*src, *dst), sample) == kit::kOk;
}

namespace {

template <typename Sample>
void ReverseRows(const ImageBuffer& src, ImageBuffer& dst, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const auto* s = reinterpret_cast<const Sample*>(src.Row(y));
    auto* d = reinterpret_cast<Sample*>(dst.Row(y));
    for (int x = 0; x < width; ++x, s += 4, d += 4) {
      const Sample p0 = s[0], p1 = s[1], p2 = s[2], p3 = s[3];
      d[0] = p3;
      d[1] = p2;
      d[2] = p1;
      d[3] = p0;
    }
  }
}

}  // namespace

bool ReverseChannelOrder(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr)
    return false;
  const int width = CommonWidth(*src, *dst);
  const int height = CommonHeight(*src, *dst);
  switch (src->format) {
    case kFormatBGRA8:
    case kFormatARGB8:
      if (src->data == dst->data) {
        static constexpr int kReversed[4] = {3, 2, 1, 0};
        if (dst->width < 1 || dst->height < 1) return true;
        return kit::ReorderChannels8x4(dst->data, dst->stride, dst->width, dst->height,
                                       kReversed) == kit::kOk;
      }
      ReverseRows<uint8_t>(*src, *dst, width, height);
      return true;
    case kFormatBGRAF:
    case kFormatARGBF:
      ReverseRows<float>(*src, *dst, width, height);
      return true;
    default:
      return false;
  }
}
