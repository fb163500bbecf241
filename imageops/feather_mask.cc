#include "imageops/feather_mask.h"

#include <algorithm>

#include "imageops/convolution_filters.h"
#include "imageops/frame_shape.h"
#include "imageops/image_copies.h"
#include "imageops/pixel_formats.h"

namespace {

constexpr int32_t kMaxTaps = 1000;
// The largest tap count after raising to 2 mod 4.
constexpr int32_t kMaxRaisedTaps = 1002;

int32_t TapsOf(float size) {
  return std::min(imageops::TruncSaturated(size), kMaxTaps);
}

// The next tap count at or above n that leaves 2 when divided by 4: odd margins n / 2.
int32_t RaiseToTwoModFour(int32_t n) {
  return n + ((2 - n % 4) + 4) % 4;
}

// The tent of n taps for the sample type of format (bytes per pixel bpp); the divisor is
// written for integer kernels. False for a layout the filters do not take.
bool MakeKernel(uint32_t format, int32_t bpp, int32_t n, float* floats, uint32_t* ints,
                const void** kernel, int32_t* divisor) {
  if ((format == kFormatBGRAF || format == kFormatARGBF || format == kFormatGrayF) &&
      (bpp == 16 || bpp == 4)) {
    MakeTentKernel(floats, n);
    *kernel = floats;
    *divisor = 1;
    return true;
  }
  if ((format == kFormatBGRA8 || format == kFormatARGB8 || format == kFormatGray8) &&
      (bpp == 4 || bpp == 1)) {
    *divisor = MakeTentKernelInt(ints, n);
    *kernel = ints;
    return true;
  }
  return false;
}

}  // namespace

bool FeatherMask(const ImageBuffer* src, ImageBuffer* dst, float sizeX, float sizeY,
                 MemoryAllocator* allocator, bool whiteBorder) {
  if (src == nullptr || dst == nullptr) return false;
  int32_t nx = TapsOf(sizeX), ny = TapsOf(sizeY);
  if (nx < 1 || ny < 1) {
    CopyImage(src, dst);
    return true;
  }
  const imageops::Area area = imageops::CommonArea(*src, *dst);
  if (src->bytes_per_pixel != dst->bytes_per_pixel || area.IsEmpty()) return false;
  nx = RaiseToTwoModFour(nx);
  ny = RaiseToTwoModFour(ny);
  const int32_t hx = nx / 2, hy = ny / 2;

  // The temporaries carry the destination's format, so the kernel follows it too.
  float fx[kMaxRaisedTaps], fy[kMaxRaisedTaps];
  uint32_t ix[kMaxRaisedTaps], iy[kMaxRaisedTaps];
  const void *kx, *ky;
  int32_t divisor_x, divisor_y;
  const int32_t bpp = src->bytes_per_pixel;
  if (!MakeKernel(dst->format, bpp, nx, fx, ix, &kx, &divisor_x) ||
      !MakeKernel(dst->format, bpp, ny, fy, iy, &ky, &divisor_y))
    return false;

  ImageBuffer t1, t2;
  const uint32_t border = whiteBorder ? 0xFFFFFFFF : 0;
  if (!t1.Allocate(area.width + 2 * hx, area.height + 2 * hy, bpp, allocator, dst->format, 0) ||
      !t2.Allocate(area.width + 2 * hx, area.height + 2 * hy, bpp, allocator, dst->format, 0) ||
      !FillImage(&t1, border) || !FillImage(&t2, border))
    return false;
  if (!CopyImageRect(src, 0, 0, area.width, area.height, &t1, hx, hy)) return false;
  if ((src->format == kFormatARGB8 && dst->format == kFormatBGRA8) ||
      (src->format == kFormatARGBF && dst->format == kFormatBGRAF))
    ReverseChannelOrder(&t1, &t1);
  if (!FilterColumns(&t1, &t2, ky, ny, hx, hy, divisor_y, false) ||
      !FilterRows(&t2, dst, kx, nx, hx, hy, divisor_x, false))
    return false;
  // The source's alpha goes to the destination's alpha, wherever the channel order of
  // the two puts it.
  if (src->format != kFormatGray8 && src->format != kFormatGrayF)
    CopyChannel(src, dst, src->AlphaIndex(), dst->AlphaIndex());
  return true;
}
