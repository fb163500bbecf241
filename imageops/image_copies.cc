/*
 * Copies, fills and rearranges the pixels of image views, working out a pixel or sample size from
 * the format code and the bytes per pixel. Most of the row work then goes to kit, whose status
 * becomes the returned bool; channel reversal, float reordering and the mask spread run loops of
 * their own, so they check that rows are usable first. Two-image calls cover the common area, or a
 * rectangle cut to both images. AlphaToColor is built from CopyChannel and SetChannel, with a
 * single-pass shortcut that has an AVX2 and a plain form.
 */
#include "imageops/image_copies.h"

#include <immintrin.h>

#include <algorithm>

#include "imageops/pixel_formats.h"
#include "kit/copy.h"
#include "kit/fill.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/prefetch.h"
#include "kit/samples.h"

using imageops::Area;
using imageops::CommonArea;

// The pixel size comes from the source's format code, and pixels move as they lie: nothing is
// converted or put in another channel order.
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
      // Gray8 has no case above and lands here. It is copied as single bytes when the destination
      // has one byte per pixel; otherwise the call reports success and leaves the destination as
      // it was.
      if (dst->bytes_per_pixel != 1) return true;  // nothing this format can be copied as
      pixel_bytes = 1;
  }
  const Area area = CommonArea(*src, *dst);
  return kit::CopyPixels(src->data, src->stride, dst->data, dst->stride, area.width, area.height,
                         pixel_bytes) == kit::kOk;
}

bool CopyImageRect(const ImageBuffer* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   ImageBuffer* dst, int32_t dx, int32_t dy) {
  if (src == nullptr || dst == nullptr) return false;
  // An origin outside its image moves to the nearest edge without shortening the rectangle: sx =
  // -5 with w = 20 becomes sx = 0, still with w = 20. The inner max keeps the upper bound of clamp
  // from falling below the lower one.
  sx = std::clamp(sx, 0, std::max(src->width, 0));
  dx = std::clamp(dx, 0, std::max(dst->width, 0));
  sy = std::clamp(sy, 0, std::max(src->height, 0));
  dy = std::clamp(dy, 0, std::max(dst->height, 0));
  // The size is cut to what remains right of and below both origins: w = 20 at sx = 90 in a source
  // 100 wide becomes 10. An origin clamped to the far edge leaves 0.
  w = std::min({w, src->width - sx, dst->width - dx});
  h = std::min({h, src->height - sy, dst->height - dy});
  // An empty rectangle succeeds before formats and pixel pointers are looked at.
  if (w == 0 || h == 0) return true;
  if (src->bytes_per_pixel != dst->bytes_per_pixel) return false;
  int pixel_bytes;
  if (imageops::IsFourFloatCode(src->format)) {
    pixel_bytes = 16;
  } else if (imageops::IsFourByteCode(src->format)) {
    pixel_bytes = 4;
  } else if (src->bytes_per_pixel == 1) {
    pixel_bytes = 1;
  } else if (src->format == kFormatGrayF) {
    pixel_bytes = 4;
  } else {
    return false;
  }
  // Tested here because the next lines compute addresses from both pointers before kit sees them.
  if (src->data == nullptr || dst->data == nullptr) return false;
  // The column offset is widened to 64 bits before the multiplication, so a large sx times 16
  // cannot overflow an int.
  const uint8_t* from = src->Row(sy) + static_cast<int64_t>(sx) * pixel_bytes;
  uint8_t* to = dst->Row(dy) + static_cast<int64_t>(dx) * pixel_bytes;
  return kit::CopyPixels(from, src->stride, to, dst->stride, w, h, pixel_bytes) == kit::kOk;
}

// Copies one channel between two four-channel images, or between a four-channel and a one-channel
// image. Two one-channel images are refused. The sample type is taken from the source's format.
bool CopyChannel(const ImageBuffer* src, ImageBuffer* dst, int32_t srcChannel, int32_t dstChannel) {
  if (src == nullptr || dst == nullptr) return false;
  const bool is_float = imageops::IsFloatCode(src->format);
  if (!is_float && src->format > kFormatARGB8 && src->format != kFormatGray8 &&
      src->bytes_per_pixel != 1)
    return false;
  // The two pixel sizes to expect: 1 and 4 bytes for 8-bit samples, 4 and 16 for floats. Four
  // bytes per pixel therefore mean four channels in an 8-bit image but one channel in a float
  // image.
  const int sample = is_float ? 4 : 1;
  const int wide = 4 * sample;
  int src_channels, dst_channels;
  if (src->bytes_per_pixel == wide && dst->bytes_per_pixel == sample) {
    src_channels = 4;
    dst_channels = 1;
    // A one-channel image has just channel 0, so the caller's index for that side is ignored, here
    // and in the next case.
    dstChannel = 0;
  } else if (src->bytes_per_pixel == sample && dst->bytes_per_pixel == wide) {
    src_channels = 1;
    dst_channels = 4;
    srcChannel = 0;
  } else if (src->bytes_per_pixel == wide && dst->bytes_per_pixel == wide) {
    src_channels = dst_channels = 4;
  } else {
    return false;
  }
  const Area area = CommonArea(*src, *dst);
  return kit::CopyChannel(src->data, src->stride, src_channels, srcChannel, dst->data, dst->stride,
                          dst_channels, dstChannel, area.width, area.height, sample) == kit::kOk;
}

// Works on four-channel images alone. The value is given as a byte for float images too and
// converted to their sample scale.
bool SetChannel(ImageBuffer* img, int32_t channel, uint8_t value) {
  if (img == nullptr) return false;
  if (imageops::IsFourByteCode(img->format) && img->bytes_per_pixel == 4)
    return kit::SetChannel(img->data, img->stride, img->width, img->height, 4, channel, value) ==
           kit::kOk;
  if (imageops::IsFourFloatCode(img->format) && img->bytes_per_pixel == 16)
    return kit::SetChannel(img->data, img->stride, img->width, img->height, 4, channel,
                           kit::ByteToFloat(value)) == kit::kOk;
  return false;
}

bool FillImage(ImageBuffer* img, uint32_t colour) {
  if (img == nullptr) return false;
  const uint8_t b = colour & 0xFF, g = (colour >> 8) & 0xFF, r = (colour >> 16) & 0xFF,
                a = colour >> 24;
  // Both memory orders of the colour: 0x80FF4020 gives the bytes 20 40 FF 80 in bgra and 80 FF 40
  // 20 in argb.
  const uint8_t bgra[4] = {b, g, r, a}, argb[4] = {a, r, g, b};
  const uint8_t* order = img->format == kFormatBGRA8 || img->format == kFormatBGRAF ? bgra : argb;
  if (imageops::IsFloatCode(img->format)) {
    const float samples[4] = {kit::ByteToFloat(order[0]), kit::ByteToFloat(order[1]),
                              kit::ByteToFloat(order[2]), kit::ByteToFloat(order[3])};
    // A one-channel image, float or 8-bit, is filled with the lowest byte of the colour, its blue.
    const float grey = kit::ByteToFloat(b);
    if (img->bytes_per_pixel == 16)
      return kit::Fill(img->data, img->stride, img->width, img->height, 4, samples) == kit::kOk;
    if (img->bytes_per_pixel == 4)
      return kit::Fill(img->data, img->stride, img->width, img->height, 1, &grey) == kit::kOk;
    return false;
  }
  if (imageops::IsFourByteCode(img->format))
    return kit::Fill(img->data, img->stride, img->width, img->height, 4, order) == kit::kOk;
  if (img->bytes_per_pixel == 1)
    return kit::Fill(img->data, img->stride, img->width, img->height, 1, &b) == kit::kOk;
  return false;
}

namespace {

// Every pixel is read whole before it is written, so src and dst may be one image.
template <typename Sample>
KIT_INLINE void ReverseRowsOf(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                              int width, int height) {
  for (int y = 0; y < height; ++y) {
    const Sample* s = kit::RowOf<Sample>(src, src_stride, y);
    Sample* d = kit::RowOf<Sample>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) {
      // Blue, green, red, alpha becomes alpha, red, green, blue; a second run restores the first
      // order.
      const Sample p0 = s[4 * x], p1 = s[4 * x + 1], p2 = s[4 * x + 2], p3 = s[4 * x + 3];
      d[4 * x] = p3;
      d[4 * x + 1] = p2;
      d[4 * x + 2] = p1;
      d[4 * x + 3] = p0;
    }
  }
}

// Samples of sample_bytes, 1 or 4.
KIT_HOT void ReverseRows(int sample_bytes, const uint8_t* src, int src_stride, uint8_t* dst,
                         int dst_stride, int width, int height) {
  // The sample type is chosen once, outside the loops, so that each instance runs without a test
  // per pixel.
  if (sample_bytes == 1)
    ReverseRowsOf<uint8_t>(src, src_stride, dst, dst_stride, width, height);
  else
    ReverseRowsOf<float>(src, src_stride, dst, dst_stride, width, height);
}

KIT_HOT void ReorderFloatRows(uint8_t* image, int stride, int width, int height,
                              const uint32_t order[4]) {
  for (int y = 0; y < height; ++y) {
    float* p = kit::RowOf<float>(image, stride, y);
    for (int x = 0; x < width; ++x, p += 4) {
      // The pixel is saved before it is written: with order {2, 1, 0, 3}, channel 2 would
      // otherwise read the channel 0 that was just replaced. The entries of order index this array
      // directly, so the caller must have checked that they are 0 to 3.
      const float old[4] = {p[0], p[1], p[2], p[3]};
      for (int i = 0; i < 4; ++i) p[i] = old[order[i]];
    }
  }
}

}  // namespace

bool ReverseChannelOrder(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr)
    return false;
  int sample;
  if (imageops::IsFourByteCode(src->format))
    sample = 1;
  else if (imageops::IsFourFloatCode(src->format))
    sample = 4;
  else
    return false;
  // Sharing one pixel pointer, the images are reversed in place over the destination's
  // area and rows.
  const bool in_place = src->data == dst->data;
  const ImageBuffer& from = in_place ? *dst : *src;
  const Area area = in_place ? imageops::AreaOf(*dst) : CommonArea(*src, *dst);
  if (area.IsEmpty()) return true;
  // ReverseRows does no checking of its own, so both images must pass here before any pixel is
  // touched.
  if (!imageops::RowsUsable(from, sample) || !imageops::RowsUsable(*dst, sample)) return false;
  ReverseRows(sample, from.data, from.stride, dst->data, dst->stride, area.width, area.height);
  return true;
}

bool ReorderChannels(ImageBuffer* img, const uint32_t order[4]) {
  if (img == nullptr || img->data == nullptr || order == nullptr) return false;
  if (imageops::IsFourByteCode(img->format)) {
    int byte_order[4];
    for (int i = 0; i < 4; ++i) {
      // The entries are unsigned, so one comparison bounds them. Repeats are allowed: {0, 0, 0, 3}
      // spreads channel 0 over the first three.
      if (order[i] > 3) return false;
      byte_order[i] = static_cast<int>(order[i]);
    }
    return kit::ReorderChannels8x4(img->data, img->stride, img->width, img->height, byte_order) ==
           kit::kOk;
  }
  if (!imageops::IsFourFloatCode(img->format)) return false;
  for (int i = 0; i < 4; ++i)
    if (order[i] > 3) return false;
  // The float path has its own loop, so it makes the size and row checks that kit makes for bytes.
  // No rows is a failure; no columns, with usable rows, is a success that writes nothing.
  if (img->height < 1 || !imageops::RowsUsable(*img, 4)) return false;
  if (img->width >= 1) ReorderFloatRows(img->data, img->stride, img->width, img->height, order);
  return true;
}

// Works in place on four-channel images; one-channel formats are refused.
bool FlipVertical(ImageBuffer* img) {
  if (img == nullptr) return false;
  int pixel_bytes;
  if (imageops::IsFourByteCode(img->format))
    pixel_bytes = 4;
  else if (imageops::IsFourFloatCode(img->format))
    pixel_bytes = 16;
  else
    return false;
  return kit::FlipRows(img->data, img->stride, img->width, img->height, pixel_bytes) == kit::kOk;
}

namespace {

// The bytes that the three channel copies and the alpha set write, in one pass: every
// pixel becomes the mask byte in each colour channel and 255 in the alpha channel.
inline uint32_t SpreadWord(uint8_t mask, int alpha) {
  // Multiplying repeats the mask byte four times, then the alpha byte is cleared and set to 255.
  // Mask 0x40 gives 0xFF404040 for alpha 3 and 0x404040FF for alpha 0; the lowest byte is channel
  // 0.
  return (mask * 0x01010101u & ~(0xFFu << (8 * alpha))) | 0xFFu << (8 * alpha);
}

void SpreadByteRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                    int height, int alpha) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = kit::RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = kit::RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) kit::StoreWord(d + 4 * x, SpreadWord(s[x], alpha));
  }
}

// Thirty-two pixels a step: one byte shuffle per eight pixels puts each mask byte in the
// colour bytes of its pixel's word and zero in the alpha byte, which an OR then makes 255;
// the output lines ahead are asked for before they are written.
[[gnu::target("avx2")]] void SpreadByteRowsAvx2(const uint8_t* src, int src_stride, uint8_t* dst,
                                                int dst_stride, int width, int height, int alpha) {
  alignas(32) int8_t first[32], second[32];
  for (int i = 0; i < 32; ++i) {
    // The byte shuffle looks up within each 16-byte half, so the upper half of the table starts at
    // pixel 4: entries 0 to 3 name pixel 0, 16 to 19 pixel 4, 28 to 31 pixel 7. The second table
    // adds 8 for pixels 8 to 15. An index of -128 has its top bit set, which makes the shuffle
    // write zero.
    const int pixel = i / 16 * 4 + i % 16 / 4;
    first[i] = static_cast<int8_t>(i % 4 == alpha ? -128 : pixel);
    second[i] = static_cast<int8_t>(i % 4 == alpha ? -128 : pixel + 8);
  }
  const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(first));
  const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(second));
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFFu << (8 * alpha)));
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = kit::RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = kit::RowOf<uint8_t>(dst, dst_stride, y);
    int x = 0;
    for (; x + 32 <= width; x += 32) {
      // Sixty-four pixels are 256 output bytes, so the request is made on every second step.
      if (x % 64 == 0) kit::PrefetchBlockAheadForWriting(d + 4 * x);
      const __m256i both = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
      // Sixteen mask bytes are copied into both halves of a register, the low ones in v0 and the
      // high ones in v1, because the shuffle cannot reach across halves.
      const __m256i v0 = _mm256_permute2x128_si256(both, both, 0x00);
      const __m256i v1 = _mm256_permute2x128_si256(both, both, 0x11);
      auto* out = reinterpret_cast<__m256i*>(d + 4 * x);
      _mm256_storeu_si256(out, _mm256_or_si256(_mm256_shuffle_epi8(v0, low), opaque));
      _mm256_storeu_si256(out + 1, _mm256_or_si256(_mm256_shuffle_epi8(v0, high), opaque));
      _mm256_storeu_si256(out + 2, _mm256_or_si256(_mm256_shuffle_epi8(v1, low), opaque));
      _mm256_storeu_si256(out + 3, _mm256_or_si256(_mm256_shuffle_epi8(v1, high), opaque));
    }
    // The last width % 32 pixels go one at a time with the same result: a width of 70 leaves 6.
    for (; x < width; ++x) kit::StoreWord(d + 4 * x, SpreadWord(s[x], alpha));
  }
}

// True when the four steps of AlphaToColor would all succeed on a one-byte mask and a
// four-byte image that the mask covers, so that one pass can do them.
bool SpreadsInOnePass(const ImageBuffer& src, const ImageBuffer& dst) {
  // The mask must cover the destination because the separate steps treat the rest differently:
  // colour is copied over the common area alone, while alpha is set over the whole destination.
  return src.bytes_per_pixel == 1 && !imageops::IsFloatCode(src.format) &&
         imageops::IsFourByteCode(dst.format) && dst.bytes_per_pixel == 4 &&
         dst.width <= src.width && dst.height <= src.height &&
         kit::CheckImage(src.data, src.stride, dst.width, dst.height) == kit::kOk &&
         kit::CheckImage(dst.data, dst.stride, dst.width, dst.height) == kit::kOk;
}

}  // namespace

bool AlphaToColor(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  const int alpha = imageops::IsAlphaLast(dst->format) ? 3 : 0;
  if (SpreadsInOnePass(*src, *dst)) {
    (kit::HasAvx2() ? SpreadByteRowsAvx2 : SpreadByteRows)(
        src->data, src->stride, dst->data, dst->stride, dst->width, dst->height, alpha);
    return true;
  }
  // The general path, for float images, four-channel sources and masks smaller than the
  // destination. A failure part way leaves the channels already copied in place.
  for (int c = 0; c < 4; ++c)
    if (c != alpha && !CopyChannel(src, dst, 0, c)) return false;
  return SetChannel(dst, alpha, 255);
}
