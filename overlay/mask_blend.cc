#include "overlay/mask_blend.h"

#include <algorithm>
#include <cstring>

#include "imageops/pixel_formats.h"
#include "kit/hot_loop.h"

namespace {

// 1/255 in single precision (bits 0x3B808081).
constexpr float kByteScale = 0.003921569f;

// Per 16-bit lane of x (each at most 255 x 255): the lane / 255 truncated, in the low
// byte of the lane.
KIT_INLINE uint32_t LanesBy255(uint32_t x) {
  return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// The integer arithmetic is the same for both byte orders: every byte is mixed. Two bytes
// of a pixel go through each 32-bit step in 16-bit lanes (a x (255 - m) + b x m stays
// below 65536), so that the loop runs over whole words and vectorizes.
KIT_HOT void BlendByMaskBytes(const uint8_t* __restrict a, const uint8_t* __restrict b,
                              const uint8_t* __restrict mask, uint8_t* __restrict out,
                              int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    uint32_t pa, pb, pm;
    std::memcpy(&pa, a + 4 * x, 4);
    std::memcpy(&pb, b + 4 * x, 4);
    std::memcpy(&pm, mask + 4 * x, 4);
    const uint32_t m = pm >> 24, n = 255 - m;
    const uint32_t even = (pa & 0x00FF00FFu) * n + (pb & 0x00FF00FFu) * m;
    const uint32_t odd = ((pa >> 8) & 0x00FF00FFu) * n + ((pb >> 8) & 0x00FF00FFu) * m;
    const uint32_t word = LanesBy255(even) | (LanesBy255(odd) << 8);
    std::memcpy(out + 4 * x, &word, 4);
  }
}

KIT_HOT void BlendByMaskFloats(const float* __restrict a, const float* __restrict b,
                               const uint8_t* __restrict mask, float* __restrict out,
                               int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    const float w = static_cast<float>(mask[4 * x + 3]) * kByteScale;
    for (int c = 0; c < 4; ++c) out[4 * x + c] = (1.0f - w) * a[4 * x + c] + w * b[4 * x + c];
  }
}

// Grey from the mask into 8-bit pixels, the alpha (full) at byte alpha.
KIT_HOT void GrayBytes(const uint8_t* __restrict mask, uint8_t* __restrict out, int32_t width,
                       int alpha) {
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t m = mask[4 * x + 3];
    for (int c = 0; c < 4; ++c) out[4 * x + c] = c == alpha ? 255 : m;
  }
}

KIT_HOT void GrayFloats(const uint8_t* __restrict mask, float* __restrict out, int32_t width,
                        int alpha) {
  for (int32_t x = 0; x < width; ++x) {
    const float m = static_cast<float>(mask[4 * x + 3]) * kByteScale;
    for (int c = 0; c < 4; ++c) out[4 * x + c] = c == alpha ? 1.0f : m;
  }
}

bool Holds(const ImageBuffer& image, int32_t pixel_bytes) {
  return image.IsUsable() && image.bytes_per_pixel == pixel_bytes;
}

int32_t PixelBytesOf(uint32_t format) {
  return imageops::IsFourByteCode(format) ? 4 : imageops::IsFourFloatCode(format) ? 16 : 0;
}

void BlendBytes(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                const ImageBuffer& mask, int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y)
    BlendByMaskBytes(a.Row(y), b.Row(y), mask.Row(y), out.Row(y), width);
}

void BlendFloats(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                 const ImageBuffer& mask, int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    BlendByMaskFloats(reinterpret_cast<const float*>(a.Row(y)),
                      reinterpret_cast<const float*>(b.Row(y)), mask.Row(y),
                      reinterpret_cast<float*>(out.Row(y)), width);
  }
}

void GrayRowsBytes(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height,
                   int alpha) {
  for (int32_t y = 0; y < height; ++y) GrayBytes(mask.Row(y), out.Row(y), width, alpha);
}

void GrayRowsFloats(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height,
                    int alpha) {
  for (int32_t y = 0; y < height; ++y)
    GrayFloats(mask.Row(y), reinterpret_cast<float*>(out.Row(y)), width, alpha);
}

}  // namespace

void BlendByMask_BGRA8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                       const ImageBuffer& mask, int32_t width, int32_t height) {
  BlendBytes(a, b, out, mask, width, height);
}
void BlendByMask_ARGB8(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                       const ImageBuffer& mask, int32_t width, int32_t height) {
  BlendBytes(a, b, out, mask, width, height);
}
void BlendByMask_BGRA32F(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                         const ImageBuffer& mask, int32_t width, int32_t height) {
  BlendFloats(a, b, out, mask, width, height);
}
void BlendByMask_ARGB32F(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
                         const ImageBuffer& mask, int32_t width, int32_t height) {
  BlendFloats(a, b, out, mask, width, height);
}
void MaskToGray_BGRA8(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height) {
  GrayRowsBytes(mask, out, width, height, 3);
}
void MaskToGray_ARGB8(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height) {
  GrayRowsBytes(mask, out, width, height, 0);
}
void MaskToGray_BGRA32F(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height) {
  GrayRowsFloats(mask, out, width, height, 3);
}
void MaskToGray_ARGB32F(const ImageBuffer& mask, ImageBuffer& out, int32_t width, int32_t height) {
  GrayRowsFloats(mask, out, width, height, 0);
}

bool MaskBlend(const ImageBuffer& a, const ImageBuffer& b, ImageBuffer& out,
               const ImageBuffer& mask) {
  const int32_t pixel_bytes = PixelBytesOf(a.format);
  if (pixel_bytes == 0 || !Holds(a, pixel_bytes) || !Holds(b, pixel_bytes) ||
      !Holds(out, pixel_bytes) || !Holds(mask, 4)) {
    return false;
  }
  const int32_t width = std::min({a.width, b.width, out.width, mask.width});
  const int32_t height = std::min({a.height, b.height, out.height, mask.height});
  switch (a.format) {
    case kFormatBGRA8:
      BlendByMask_BGRA8(a, b, out, mask, width, height);
      break;
    case kFormatARGB8:
      BlendByMask_ARGB8(a, b, out, mask, width, height);
      break;
    case kFormatBGRAF:
      BlendByMask_BGRA32F(a, b, out, mask, width, height);
      break;
    default:
      BlendByMask_ARGB32F(a, b, out, mask, width, height);
      break;
  }
  return true;
}

void MaskToGray(const ImageBuffer& mask, ImageBuffer& out) {
  const int32_t pixel_bytes = PixelBytesOf(out.format);
  if (pixel_bytes == 0 || !Holds(out, pixel_bytes) || !Holds(mask, 4)) return;
  const int32_t width = std::min(mask.width, out.width);
  const int32_t height = std::min(mask.height, out.height);
  switch (out.format) {
    case kFormatBGRA8:
      MaskToGray_BGRA8(mask, out, width, height);
      break;
    case kFormatARGB8:
      MaskToGray_ARGB8(mask, out, width, height);
      break;
    case kFormatBGRAF:
      MaskToGray_BGRA32F(mask, out, width, height);
      break;
    default:
      MaskToGray_ARGB32F(mask, out, width, height);
      break;
  }
}
