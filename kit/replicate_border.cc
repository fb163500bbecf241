/*
 * Places the source at its spot in the larger image, then grows it outward in two steps. Each
 * image row is extended left and right from its own end pixels, then the first and last of these
 * finished rows are copied whole above and below. The corners thus need no code of their own, but
 * the sides must be filled before the rows are copied.
 */
#include "kit/replicate_border.h"

#include <cstdint>
#include <cstring>

namespace kit {
namespace {

template <int kBytes>
void FillBand(uint8_t* __restrict to, const uint8_t* __restrict pixel, int count) {
  uint8_t value[kBytes];
  std::memcpy(value, pixel, kBytes);
  for (int x = 0; x < count; ++x) std::memcpy(to + x * kBytes, value, kBytes);
}

template <int kBytes>
void FillSides(uint8_t* dst, int dst_stride, int width, int height, int dst_width, int left,
               int top) {
  // With dst_width 10, left 2 and width 5, right is 3: columns 7 to 9 repeat column 6.
  const int right = dst_width - left - width;
  for (int y = top; y < top + height; ++y) {
    uint8_t* row = dst + static_cast<int64_t>(y) * dst_stride;
    FillBand<kBytes>(row, row + left * kBytes, left);
    FillBand<kBytes>(row + (left + width) * kBytes, row + (left + width - 1) * kBytes, right);
  }
}

}  // namespace

Status CopyReplicateBorder(const void* src, int src_stride, int width, int height, void* dst,
                           int dst_stride, int dst_width, int dst_height, int left, int top,
                           int pixel_bytes) {
  if (src == nullptr || dst == nullptr) return kNullPointer;
  if (width < 1 || height < 1 || dst_width < 1 || dst_height < 1) return kBadSize;
  if (pixel_bytes != 1 && pixel_bytes != 4 && pixel_bytes != 16) return kBadArgument;
  const int64_t row_bytes = static_cast<int64_t>(width) * pixel_bytes;
  if (src_stride < row_bytes || dst_stride < static_cast<int64_t>(dst_width) * pixel_bytes)
    return kBadStride;
  // Subtracting from the destination size, once left and top are known not to be negative, cannot
  // overflow as left + width could.
  if (left < 0 || top < 0 || width > dst_width - left || height > dst_height - top)
    return kBadArgument;

  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  uint8_t* area =
      d + static_cast<int64_t>(top) * dst_stride + static_cast<int64_t>(left) * pixel_bytes;
  if (s != area) {
    for (int y = 0; y < height; ++y)
      std::memmove(area + static_cast<int64_t>(y) * dst_stride,
                   s + static_cast<int64_t>(y) * src_stride, static_cast<size_t>(row_bytes));
  }
  switch (pixel_bytes) {
    case 1:
      FillSides<1>(d, dst_stride, width, height, dst_width, left, top);
      break;
    case 4:
      FillSides<4>(d, dst_stride, width, height, dst_width, left, top);
      break;
    // Only 16 is left here, as other sizes were rejected above.
    default:
      FillSides<16>(d, dst_stride, width, height, dst_width, left, top);
  }
  const size_t full_row = static_cast<size_t>(dst_width) * pixel_bytes;
  const uint8_t* first = d + static_cast<int64_t>(top) * dst_stride;
  const uint8_t* last = d + static_cast<int64_t>(top + height - 1) * dst_stride;
  // With top 2, height 3 and dst_height 8, rows 0 and 1 repeat row 2, and rows 5 to 7 repeat row
  // 4.
  for (int y = 0; y < top; ++y)
    std::memcpy(d + static_cast<int64_t>(y) * dst_stride, first, full_row);
  for (int y = top + height; y < dst_height; ++y)
    std::memcpy(d + static_cast<int64_t>(y) * dst_stride, last, full_row);
  return kOk;
}

}  // namespace kit
