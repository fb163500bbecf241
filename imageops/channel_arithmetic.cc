/*
 * Changes image samples in place or from a source into a destination: scaling, inversion,
 * clamping, roots, squares and constant or matrix arithmetic. The public functions choose a path
 * by format code or pixel size and return false for null images, unsupported formats and failed
 * checks. Most of them pass the rows to the kit and turn its status into a bool. Inversion is done
 * here: InvertChannel and InvertImage go through Invert, which checks the buffers and builds a
 * channel mask, to InvertRows, which picks the loop for the sample type and channel count.
 */
#include "imageops/channel_arithmetic.h"

#include <algorithm>
#include <type_traits>

#include "imageops/pixel_formats.h"
#include "kit/arithmetic.h"
#include "kit/colour_channels.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/samples.h"

namespace {

using imageops::Area;

// The byte factor of a float factor: the low 8 bits of trunc(f * 255).
uint8_t ByteFactor(float f) {
  // The mask makes factors outside 0..1 wrap rather than saturate: 0.5 gives trunc(127.5) = 127,
  // and 2.0 gives 510, whose low byte is 254.
  return static_cast<uint8_t>(kit::TruncateToInt(f * 255.0f) & 0xFF);
}

// d = full - s for the channels marked in invert, d = s for the others; the whole pixel
// is written so that the loop is one vector blend.
template <typename Sample, int kChannels>
KIT_INLINE void InvertRowsOf(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                             int width, int height, const bool* invert) {
  // Float samples count as 0..1 and bytes as 0..255, so 0.25f inverts to 0.75f and 10 to 245.
  constexpr Sample kFull = std::is_same_v<Sample, float> ? Sample(1) : Sample(255);
  // Writes through d could alias the caller's array as far as the compiler knows; a local copy
  // lets it keep the mask in registers during the loops.
  bool mask[kChannels];
  for (int c = 0; c < kChannels; ++c) mask[c] = invert[c];
  if constexpr (sizeof(Sample) == 1 && kChannels == 4) {
    // 255 - v is v ^ 0xFF: four-byte pixels are inverted as words under one mask.
    uint32_t flip = 0;
    // Byte c of a pixel is bits 8c to 8c + 7 of its word, so inverting channel 2 alone gives flip
    // = 0x00FF0000.
    for (int c = 0; c < 4; ++c) flip |= mask[c] ? 0xFFu << (8 * c) : 0u;
    for (int y = 0; y < height; ++y) {
      const uint8_t* s = kit::RowOf<uint8_t>(src, src_stride, y);
      uint8_t* d = kit::RowOf<uint8_t>(dst, dst_stride, y);
      for (int x = 0; x < width; ++x) kit::StoreWord(d + 4 * x, kit::LoadWord(s + 4 * x) ^ flip);
    }
  } else {
    for (int y = 0; y < height; ++y) {
      const Sample* s = kit::RowOf<Sample>(src, src_stride, y);
      Sample* d = kit::RowOf<Sample>(dst, dst_stride, y);
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < kChannels; ++c) {
          // The sample is read before its place is written, so src and dst may be the same rows,
          // as they are for InvertChannel.
          const Sample v = s[kChannels * x + c];
          d[kChannels * x + c] = mask[c] ? static_cast<Sample>(kFull - v) : v;
        }
    }
  }
}

// Samples of sample_bytes (1 or 4), pixels of one or four channels.
KIT_HOT void InvertRows(int sample_bytes, int channels, const uint8_t* src, int src_stride,
                        uint8_t* dst, int dst_stride, int width, int height, const bool* invert) {
  // Any sample size but 1 is taken as float and any channel count but 4 as one channel, so callers
  // must pass one of these four combinations.
  if (sample_bytes == 1 && channels == 4)
    InvertRowsOf<uint8_t, 4>(src, src_stride, dst, dst_stride, width, height, invert);
  else if (sample_bytes == 1)
    InvertRowsOf<uint8_t, 1>(src, src_stride, dst, dst_stride, width, height, invert);
  else if (channels == 4)
    InvertRowsOf<float, 4>(src, src_stride, dst, dst_stride, width, height, invert);
  else
    InvertRowsOf<float, 1>(src, src_stride, dst, dst_stride, width, height, invert);
}

// Runs one inversion over an area that the caller has already limited to what both images hold.
template <typename Sample, int kChannels>
bool Invert(const ImageBuffer& src, ImageBuffer& dst, Area area, int channel) {
  if (area.IsEmpty()) return true;
  if (!imageops::RowsUsable(src, sizeof(Sample)) || !imageops::RowsUsable(dst, sizeof(Sample)))
    return false;
  bool invert[kChannels];
  // A negative channel marks every entry; otherwise one entry is set, so channel 2 of four gives
  // {false, false, true, false}.
  for (int c = 0; c < kChannels; ++c) invert[c] = channel < 0 || c == channel;
  InvertRows(sizeof(Sample), kChannels, src.data, src.stride, dst.data, dst.stride, area.width,
             area.height, invert);
  return true;
}

// Must stay below 0, because Invert tests the sign and 0..3 are real channel indices.
constexpr int kAllChannels = -1;

// In place over whole rows of pixels per row, padding included, except the last row,
// which stops at the width: past it a view may end, as a sub-rectangle at its parent's
// bottom edge does.
template <typename Sample, int kChannels>
bool InvertRowsOf(ImageBuffer& img, int channel) {
  // At least one row must exist, since Row(height - 1) is taken below.
  if (img.width < 1 || img.height < 1) return true;
  // For a width of 100, 104 pixels per row and 50 rows, the first pass covers 104 x 49 pixels and
  // the second 100 x 1. An image of one row leaves all the work to the second pass.
  const int whole = std::max(img.width, img.pixels_per_row);
  if (!Invert<Sample, kChannels>(img, img, Area{whole, img.height - 1}, channel)) return false;
  ImageBuffer last;
  // The last row is viewed as an image of height 1 over the same memory, so it passes through the
  // same checks and loops and the result lands in img.
  last.Attach(img.Row(img.height - 1), img.width, 1, img.stride, img.bytes_per_pixel, img.format,
              img.top_down);
  return Invert<Sample, kChannels>(last, last, Area{img.width, 1}, channel);
}

// Null gives false, so callers can put this before && and dereference img after it.
bool IsFourFloat(const ImageBuffer* img) {
  return img != nullptr && imageops::IsFourFloatCode(img->format);
}

bool BothAlphaFirstFloat(const ImageBuffer* src, const ImageBuffer* dst) {
  return src != nullptr && dst != nullptr && src->format == kFormatARGBF &&
         dst->format == kFormatARGBF;
}

}  // namespace

bool MultiplyByColor(ImageBuffer* img, const float factors[4]) {
  if (img == nullptr || factors == nullptr) return false;
  // Four factors are read even for one-channel images, so the array must hold four values. The
  // byte forms serve the 8-bit cases; the float cases use the factors as given.
  const uint8_t bytes[4] = {ByteFactor(factors[0]), ByteFactor(factors[1]), ByteFactor(factors[2]),
                            ByteFactor(factors[3])};
  kit::Status status;
  // Factors follow memory order, so alpha's factor is factors[3] in a BGRAF image and factors[0]
  // in an ARGBF one.
  switch (img->format) {
    case kFormatBGRAF:
    case kFormatARGBF:
      status = kit::Multiply(img->data, img->stride, img->width, img->height, 4, factors);
      break;
    case kFormatGrayF:
      status = kit::Multiply(img->data, img->stride, img->width, img->height, 1, factors);
      break;
    case kFormatBGRA8:
    case kFormatARGB8:
      status = kit::MultiplyScaled(img->data, img->stride, img->width, img->height, 4, bytes);
      break;
    case kFormatGray8:
      status = kit::MultiplyScaled(img->data, img->stride, img->width, img->height, 1, bytes);
      break;
    default:
      return false;
  }
  return status == kit::kOk;
}

bool InvertChannel(ImageBuffer* img, int32_t channel) {
  if (img == nullptr) return false;
  // Matters for four-channel images alone; a one-channel image is inverted whatever the channel
  // argument says.
  const bool valid_channel = channel >= 0 && channel <= 3;
  if (imageops::IsFourFloatCode(img->format))
    return valid_channel && InvertRowsOf<float, 4>(*img, channel);
  // Float formats must be handled before the pixel size is tested: a one-channel float pixel also
  // takes four bytes and would be inverted as four byte channels.
  if (img->format == kFormatGrayF) return InvertRowsOf<float, 1>(*img, kAllChannels);
  if (img->bytes_per_pixel == 4) return valid_channel && InvertRowsOf<uint8_t, 4>(*img, channel);
  if (img->bytes_per_pixel == 1) return InvertRowsOf<uint8_t, 1>(*img, kAllChannels);
  return false;
}

bool InvertImage(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  const Area area = imageops::CommonArea(*src, *dst);
  // The float codes come first for the same reason as in InvertChannel: size alone cannot tell one
  // float from four bytes.
  if (imageops::IsFourFloatCode(src->format))
    return Invert<float, 4>(*src, *dst, area, kAllChannels);
  if (src->format == kFormatGrayF) return Invert<float, 1>(*src, *dst, area, kAllChannels);
  // Bytes go by the destination's pixel size; the source must have the same, or its
  // rows would be read past their end.
  if (src->bytes_per_pixel != dst->bytes_per_pixel) return false;
  if (dst->bytes_per_pixel == 4) return Invert<uint8_t, 4>(*src, *dst, area, kAllChannels);
  if (dst->bytes_per_pixel == 1) return Invert<uint8_t, 1>(*src, *dst, area, kAllChannels);
  return false;
}

bool ClampBelow(ImageBuffer* img, const float t[4]) {
  return IsFourFloat(img) &&
         kit::ClampBelow(img->data, img->stride, img->width, img->height, 4, t) == kit::kOk;
}

// Alpha is processed like the colours, so an alpha of 0.25 becomes 0.5 here and 0.0625 in
// SquareImage.
bool SquareRootImage(ImageBuffer* img) {
  return IsFourFloat(img) &&
         kit::SquareRoot(img->data, img->stride, img->width, img->height, 4) == kit::kOk;
}

bool SquareImage(ImageBuffer* img) {
  return IsFourFloat(img) &&
         kit::Square(img->data, img->stride, img->width, img->height, 4) == kit::kOk;
}

bool AddConstant(const ImageBuffer* src, ImageBuffer* dst, const float v[3]) {
  if (!BothAlphaFirstFloat(src, dst)) return false;
  const Area area = imageops::CommonArea(*src, *dst);
  return kit::AddConstantColour(src->data, src->stride, dst->data, dst->stride, area.width,
                                area.height, v) == kit::kOk;
}

bool MultiplyConstant(const ImageBuffer* src, ImageBuffer* dst, const float v[3]) {
  if (!BothAlphaFirstFloat(src, dst)) return false;
  const Area area = imageops::CommonArea(*src, *dst);
  return kit::MultiplyConstantColour(src->data, src->stride, dst->data, dst->stride, area.width,
                                     area.height, v) == kit::kOk;
}

bool ColorTwist(const ImageBuffer* src, ImageBuffer* dst, const float M[3][4]) {
  if (!BothAlphaFirstFloat(src, dst)) return false;
  // For example, M[0] = {0, 1, 0, 0.1} sets output channel 1 to input channel 2 plus 0.1.
  const Area area = imageops::CommonArea(*src, *dst);
  return kit::ColorTwistColour(src->data, src->stride, dst->data, dst->stride, area.width,
                               area.height, M) == kit::kOk;
}
