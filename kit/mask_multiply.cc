#include "kit/mask_multiply.h"

#include "kit/image_rows.h"

namespace kit {
namespace {

// A pixel as one word, byte c at bits 8c. The colour bytes s become (s * 255 + 128) >> 8,
// which is s - 1 for s above 128 and s otherwise; the alpha byte a becomes
// (a * m + 128) >> 8. Written on whole words so that the loop vectorizes.
template <int kAlpha>
inline uint32_t MaskPixel(uint32_t s, uint32_t m) {
  constexpr int kShift = 8 * kAlpha;
  const uint32_t above_128 = s & ((s & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) & 0x80808080u;
  const uint32_t colour = (s - (above_128 >> 7)) & ~(0xFFu << kShift);
  const uint32_t alpha = (((s >> kShift) & 0xFFu) * m + 128u) >> 8;
  return colour | (alpha << kShift);
}

template <int kStep, int kAlpha>
[[gnu::target_clones("avx2", "default")]] void MultiplyRows8(const uint8_t* src, int src_stride,
                                                             const uint8_t* mask, int mask_stride,
                                                             uint8_t* dst, int dst_stride,
                                                             int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    const uint8_t* m = RowOf<uint8_t>(mask, mask_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x)
      StoreWord(d + 4 * x, MaskPixel<kAlpha>(LoadWord(s + 4 * x), m[kStep * x]));
  }
}

template <int kStep, int kAlpha>
[[gnu::target_clones("avx2", "default")]] void MultiplyRows32(const float* src, int src_stride,
                                                              const float* mask, int mask_stride,
                                                              float* dst, int dst_stride, int width,
                                                              int height) {
  for (int y = 0; y < height; ++y) {
    const float* s = RowOf<float>(src, src_stride, y);
    const float* m = RowOf<float>(mask, mask_stride, y);
    float* d = RowOf<float>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) d[4 * x + c] = s[4 * x + c] * (c == kAlpha ? m[kStep * x] : 1.0f);
  }
}

template <typename T, typename Rows>
Status MultiplyOf(const T* src, int src_stride, const T* mask, int mask_stride, int mask_step,
                  T* dst, int dst_stride, int width, int height, int alpha_channel,
                  Rows rows[2][2]) {
  const int sample = sizeof(T);
  if (Status s = CheckImage(src, src_stride, width, height, sample); s != kOk) return s;
  if (Status s = CheckImage(mask, mask_stride, width, height, sample); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height, sample); s != kOk) return s;
  if (height > 1 && (static_cast<int64_t>(width) * 4 * sample > src_stride ||
                     static_cast<int64_t>(width) * 4 * sample > dst_stride ||
                     (static_cast<int64_t>(width - 1) * mask_step + 1) * sample > mask_stride))
    return kBadStride;
  if ((mask_step != 1 && mask_step != 4) || (alpha_channel != 0 && alpha_channel != 3))
    return kBadArgument;
  rows[mask_step == 4][alpha_channel == 3](src, src_stride, mask, mask_stride, dst, dst_stride,
                                           width, height);
  return kOk;
}

}  // namespace

Status MultiplyByMask8x4(const uint8_t* src, int src_stride, const uint8_t* mask, int mask_stride,
                         int mask_step, uint8_t* dst, int dst_stride, int width, int height,
                         int alpha_channel) {
  using Rows = void (*)(const uint8_t*, int, const uint8_t*, int, uint8_t*, int, int, int);
  Rows rows[2][2] = {{MultiplyRows8<1, 0>, MultiplyRows8<1, 3>},
                     {MultiplyRows8<4, 0>, MultiplyRows8<4, 3>}};
  return MultiplyOf(src, src_stride, mask, mask_stride, mask_step, dst, dst_stride, width, height,
                    alpha_channel, rows);
}

Status MultiplyByMask32fx4(const float* src, int src_stride, const float* mask, int mask_stride,
                           int mask_step, float* dst, int dst_stride, int width, int height,
                           int alpha_channel) {
  using Rows = void (*)(const float*, int, const float*, int, float*, int, int, int);
  Rows rows[2][2] = {{MultiplyRows32<1, 0>, MultiplyRows32<1, 3>},
                     {MultiplyRows32<4, 0>, MultiplyRows32<4, 3>}};
  return MultiplyOf(src, src_stride, mask, mask_stride, mask_step, dst, dst_stride, width, height,
                    alpha_channel, rows);
}

}  // namespace kit
