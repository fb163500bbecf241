#include "kit/copy.h"

#include <cstring>

namespace kit {
namespace {

Status CheckImage(const void* image, int stride, int width, int height) {
  if (image == nullptr) return kNullPointer;
  if (width < 1 || height < 1) return kBadSize;
  if (stride < 1) return kBadStride;
  return kOk;
}

template <typename Sample>
void CopyChannelRows(const uint8_t* src, int src_stride, int src_channels, int src_channel,
                     uint8_t* dst, int dst_stride, int dst_channels, int dst_channel, int width,
                     int height) {
  for (int y = 0; y < height; ++y) {
    const auto* s = reinterpret_cast<const Sample*>(src + static_cast<int64_t>(y) * src_stride) +
                    src_channel;
    auto* d = reinterpret_cast<Sample*>(dst + static_cast<int64_t>(y) * dst_stride) + dst_channel;
    for (int x = 0; x < width; ++x) d[x * dst_channels] = s[x * src_channels];
  }
}

}  // namespace

Status CopyPixels(const void* src, int src_stride, void* dst, int dst_stride, int width,
                  int height, int pixel_bytes) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  if (pixel_bytes < 1) return kBadArgument;
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  const size_t row = static_cast<size_t>(width) * pixel_bytes;
  for (int y = 0; y < height; ++y)
    std::memmove(d + static_cast<int64_t>(y) * dst_stride, s + static_cast<int64_t>(y) * src_stride,
                 row);
  return kOk;
}

Status CopyChannel(const void* src, int src_stride, int src_channels, int src_channel, void* dst,
                   int dst_stride, int dst_channels, int dst_channel, int width, int height,
                   int sample_bytes) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  if (src_channel < 0 || src_channel >= src_channels || dst_channel < 0 ||
      dst_channel >= dst_channels)
    return kBadArgument;
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  switch (sample_bytes) {
    case 1:
      CopyChannelRows<uint8_t>(s, src_stride, src_channels, src_channel, d, dst_stride,
                               dst_channels, dst_channel, width, height);
      return kOk;
    case 4:
      CopyChannelRows<uint32_t>(s, src_stride, src_channels, src_channel, d, dst_stride,
                                dst_channels, dst_channel, width, height);
      return kOk;
    default:
      return kBadArgument;
  }
}

Status ReorderChannels8x4(void* image, int stride, int width, int height, const int order[4]) {
  if (Status s = CheckImage(image, stride, width, height); s != kOk) return s;
  if (order == nullptr) return kNullPointer;
  for (int i = 0; i < 4; ++i)
    if (order[i] < 0 || order[i] > 3) return kBadArgument;
  auto* rows = static_cast<uint8_t*>(image);
  for (int y = 0; y < height; ++y) {
    uint8_t* p = rows + static_cast<int64_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += 4) {
      const uint8_t old[4] = {p[0], p[1], p[2], p[3]};
      for (int i = 0; i < 4; ++i) p[i] = old[order[i]];
    }
  }
  return kOk;
}

}  // namespace kit
