/*
 * Copies an image of four-channel pixels row by row while scaling its alpha channel by a mask
 * sample, for byte and for float samples. Both public functions pass through one template that
 * checks the images, strides, mask step and alpha channel, and nothing is written until those
 * checks pass. The mask step and alpha channel then choose one of four loops in which both are
 * compile-time constants. No state is kept between calls.
 */
#include "kit/mask_multiply.h"

#include "kit/hot_loop.h"
#include "kit/image_rows.h"

namespace kit {
namespace {

// A pixel as one word, byte c at bits 8c. The colour bytes s become (s * 255 + 128) >> 8,
// which is s - 1 for s above 128 and s otherwise; the alpha byte a becomes
// (a * m + 128) >> 8. Written on whole words so that the loop vectorizes.
template <int kAlpha>
inline uint32_t MaskPixel(uint32_t s, uint32_t m) {
  constexpr int kShift = 8 * kAlpha;
  // Per byte, the low seven bits plus 127 reach bit 7 exactly when they are not all zero, and the
  // sum is at most 254, so nothing carries into the next byte. Together with the byte's own bit 7
  // this marks values above 128: 129 gives 1 + 127 = 128 and is marked, 128 gives 127 and is not.
  const uint32_t above_128 = s & ((s & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) & 0x80808080u;
  // Marked bytes are at least 129, so taking 1 from them never borrows from a neighbour. The alpha
  // byte is lowered too, but the mask clears it to make room for its own product.
  const uint32_t colour = (s - (above_128 >> 7)) & ~(0xFFu << kShift);
  // With m at most 255 the result is at most (65025 + 128) >> 8 = 254, so it fits its byte when
  // shifted back. For a = 200 and m = 128 it is 25728 >> 8 = 100.
  const uint32_t alpha = (((s >> kShift) & 0xFFu) * m + 128u) >> 8;
  return colour | (alpha << kShift);
}

template <int kStep, int kAlpha>
KIT_INLINE void MultiplyRows(const uint8_t* src, int src_stride, const uint8_t* mask,
                             int mask_stride, uint8_t* dst, int dst_stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    const uint8_t* m = RowOf<uint8_t>(mask, mask_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x)
      StoreWord(d + 4 * x, MaskPixel<kAlpha>(LoadWord(s + 4 * x), m[kStep * x]));
  }
}

template <int kStep, int kAlpha>
KIT_INLINE void MultiplyRows(const float* src, int src_stride, const float* mask, int mask_stride,
                             float* dst, int dst_stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const float* s = RowOf<float>(src, src_stride, y);
    const float* m = RowOf<float>(mask, mask_stride, y);
    float* d = RowOf<float>(dst, dst_stride, y);
    // Float products are neither rounded to integers nor clamped, so mask samples above 1 raise
    // alpha.
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) d[4 * x + c] = s[4 * x + c] * (c == kAlpha ? m[kStep * x] : 1.0f);
  }
}

// The rows of the layout given (mask step 1 or 4, alpha channel 0 or 3), each layout's loop
// compiled into every processor path of the hot kernel that calls this.
template <typename T>
KIT_INLINE void MultiplyInLayout(int mask_step, int alpha_channel, const T* src, int src_stride,
                                 const T* mask, int mask_stride, T* dst, int dst_stride, int width,
                                 int height) {
  // Any step other than 4 runs as 1 and any channel other than 3 as 0, so the caller must have
  // refused other values.
  if (mask_step == 4) {
    if (alpha_channel == 3) {
      MultiplyRows<4, 3>(src, src_stride, mask, mask_stride, dst, dst_stride, width, height);
    } else {
      MultiplyRows<4, 0>(src, src_stride, mask, mask_stride, dst, dst_stride, width, height);
    }
  } else if (alpha_channel == 3) {
    MultiplyRows<1, 3>(src, src_stride, mask, mask_stride, dst, dst_stride, width, height);
  } else {
    MultiplyRows<1, 0>(src, src_stride, mask, mask_stride, dst, dst_stride, width, height);
  }
}

KIT_HOT void MultiplyAllRows(int mask_step, int alpha_channel, const uint8_t* src, int src_stride,
                             const uint8_t* mask, int mask_stride, uint8_t* dst, int dst_stride,
                             int width, int height) {
  MultiplyInLayout(mask_step, alpha_channel, src, src_stride, mask, mask_stride, dst, dst_stride,
                   width, height);
}

KIT_HOT void MultiplyAllRows(int mask_step, int alpha_channel, const float* src, int src_stride,
                             const float* mask, int mask_stride, float* dst, int dst_stride,
                             int width, int height) {
  MultiplyInLayout(mask_step, alpha_channel, src, src_stride, mask, mask_stride, dst, dst_stride,
                   width, height);
}

template <typename T>
Status MultiplyOf(const T* src, int src_stride, const T* mask, int mask_stride, int mask_step,
                  T* dst, int dst_stride, int width, int height, int alpha_channel) {
  const int sample = sizeof(T);
  if (Status s = CheckImage(src, src_stride, width, height, sample); s != kOk) return s;
  if (Status s = CheckImage(mask, mask_stride, width, height, sample); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height, sample); s != kOk) return s;
  // Strides count bytes and matter only when there is a second row. The mask row ends at its last
  // sample, not at a whole pixel: 5 byte pixels at step 4 need 17 bytes, against 20 for src and
  // dst. The 64-bit products keep large widths from overflowing.
  if (height > 1 && (static_cast<int64_t>(width) * 4 * sample > src_stride ||
                     static_cast<int64_t>(width) * 4 * sample > dst_stride ||
                     (static_cast<int64_t>(width - 1) * mask_step + 1) * sample > mask_stride))
    return kBadStride;
  if ((mask_step != 1 && mask_step != 4) || (alpha_channel != 0 && alpha_channel != 3))
    return kBadArgument;
  MultiplyAllRows(mask_step, alpha_channel, src, src_stride, mask, mask_stride, dst, dst_stride,
                  width, height);
  return kOk;
}

}  // namespace

Status MultiplyByMask8x4(const uint8_t* src, int src_stride, const uint8_t* mask, int mask_stride,
                         int mask_step, uint8_t* dst, int dst_stride, int width, int height,
                         int alpha_channel) {
  return MultiplyOf(src, src_stride, mask, mask_stride, mask_step, dst, dst_stride, width, height,
                    alpha_channel);
}

Status MultiplyByMask32fx4(const float* src, int src_stride, const float* mask, int mask_stride,
                           int mask_step, float* dst, int dst_stride, int width, int height,
                           int alpha_channel) {
  // T is float here, so with several rows 10 pixels need src and dst strides of at least 160
  // bytes.
  return MultiplyOf(src, src_stride, mask, mask_stride, mask_step, dst, dst_stride, width, height,
                    alpha_channel);
}

}  // namespace kit
