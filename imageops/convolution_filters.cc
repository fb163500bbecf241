/*
 * Blurs images with separable tent kernels, either in a single sweep through the kit or in two
 * filter passes over padded work images. TentBlur turns the requested sizes into tap counts and
 * offers the job to SweepBlur; if that declines, it pads a copy of the picture, filters the
 * columns, rebuilds the border and filters the rows. FilterRows and FilterColumns only work out
 * the regions, and RunPass checks them against the source and picks the float or 8-bit kit
 * routine. TentBlurRows uses the sweep alone and has no second route. The order of the passes and
 * the border steps matters, because each pass reads pixels that the step before it must have
 * written.
 */
#include "imageops/convolution_filters.h"

#include <algorithm>

#include "imageops/image_copies.h"
#include "imageops/pixel_formats.h"
#include "imageops/replicate_border.h"
#include "kit/convolution.h"
#include "kit/tent_blur.h"
#include "kit/tent_kernel.h"

namespace {

// Also the length of the four kernel arrays on TentBlur's stack, 16,000 bytes together, so a
// higher cap costs stack space in each call.
constexpr int32_t kMaxTaps = 1000;

// How a filter treats an image: sample type, channels, and whether its alpha is skipped
// by the kit (alpha last) or restored afterwards by a channel copy (alpha first).
struct FilterLayout {
  bool is_float;
  int channels;
  int skip_channel;    // -1: every channel is filtered
  bool restore_alpha;  // copy channel 0 of src over channel 0 of dst afterwards
};

// Format code and pixel size must agree, or the image is refused; the exception is a one-byte
// pixel, which counts as one 8-bit channel whatever its code.
bool LayoutOf(const ImageBuffer& src, bool filterAlpha, FilterLayout* out) {
  const uint32_t code = src.format;
  const int32_t bpp = src.bytes_per_pixel;
  if ((code == kFormatARGB8 && bpp == 4) || (code == kFormatARGBF && bpp == 16)) {
    *out = {code == kFormatARGBF, 4, -1, !filterAlpha};
  } else if ((code == kFormatBGRAF && bpp == 16) || (code == kFormatBGRA8 && bpp == 4)) {
    *out = {code == kFormatBGRAF, 4, filterAlpha ? -1 : 3, false};
  } else if (bpp == 1) {
    *out = {false, 1, -1, false};
  } else if (code == kFormatGrayF && bpp == 4) {
    *out = {true, 1, -1, false};
  } else {
    return false;
  }
  return true;
}

// One pass of a separable filter: where it reads and writes, in pixels.
struct Pass {
  int32_t width, height;  // output region
  int32_t src_x, src_y;   // first pixel of the source region
  int32_t dst_x, dst_y;   // first pixel of the output region
  bool rows;
};

// The kernel's element type must follow the layout found here: float taps for float samples, where
// divisor goes unused, and uint32_t taps for bytes. Regions that are empty or reach outside src
// are refused before a pixel pointer is formed.
bool RunPass(const ImageBuffer& src, ImageBuffer& dst, const void* kernel, int32_t n,
             int32_t anchor, int32_t divisor, bool filterAlpha, const Pass& pass) {
  // The anchor limit also protects dst: the callers offset the output by at most anchor + (spare -
  // n) / 2, which stays within the spare pixels only while anchor is below n.
  if (pass.width < 1 || pass.height < 1 || anchor < 0 || anchor >= n) return false;
  if (!src.IsUsable() || !dst.IsUsable() || kernel == nullptr) return false;
  if (src.bytes_per_pixel != dst.bytes_per_pixel) return false;
  FilterLayout layout;
  if (!LayoutOf(src, filterAlpha, &layout)) return false;
  // The kernel reads 2 * anchor - n + 1 .. 2 * anchor pixels around each output's source
  // position; all of that must be inside src.
  const int64_t reach_low = static_cast<int64_t>(anchor) - n + 1;
  const int64_t first_x = pass.src_x + (pass.rows ? reach_low : 0);
  const int64_t first_y = pass.src_y + (pass.rows ? 0 : reach_low);
  const int64_t last_x = pass.src_x + pass.width - 1 + (pass.rows ? anchor : 0);
  const int64_t last_y = pass.src_y + pass.height - 1 + (pass.rows ? 0 : anchor);
  // Example for rows with n = 5, anchor 2 and a source 104 wide: src_x = 2 and width = 100 read
  // columns 0 to 103, which just fits.
  if (first_x < 0 || first_y < 0 || last_x >= src.width || last_y >= src.height) return false;

  const int32_t bpp = src.bytes_per_pixel;
  const uint8_t* from = src.Row(pass.src_y) + static_cast<int64_t>(pass.src_x) * bpp;
  uint8_t* to = dst.Row(pass.dst_y) + static_cast<int64_t>(pass.dst_x) * bpp;
  kit::Status status;
  if (layout.is_float) {
    const auto* k = static_cast<const float*>(kernel);
    const auto* s = reinterpret_cast<const float*>(from);
    auto* d = reinterpret_cast<float*>(to);
    status = pass.rows ? kit::FilterRow32f(s, src.stride, d, dst.stride, pass.width, pass.height,
                                           layout.channels, layout.skip_channel, k, n, anchor)
                       : kit::FilterColumn32f(s, src.stride, d, dst.stride, pass.width, pass.height,
                                              layout.channels, layout.skip_channel, k, n, anchor);
  } else {
    const auto* k = static_cast<const uint32_t*>(kernel);
    status = pass.rows
                 ? kit::FilterRow8u(from, src.stride, to, dst.stride, pass.width, pass.height,
                                    layout.channels, layout.skip_channel, k, n, anchor, divisor)
                 : kit::FilterColumn8u(from, src.stride, to, dst.stride, pass.width, pass.height,
                                       layout.channels, layout.skip_channel, k, n, anchor, divisor);
  }
  // The copy takes whole images and knows nothing of the pass offsets, so alpha lines up only
  // where src and dst hold the picture at the same place, as the two work images of TentBlur do.
  if (status == kit::kOk && layout.restore_alpha) CopyChannel(&src, &dst, 0, 0);
  return status == kit::kOk;
}

}  // namespace

// The region shrinks by what the kernel reaches along the row and by rowMargin above and below.
// Values that come out below 1 are left for RunPass to refuse.
bool FilterRows(const ImageBuffer* src, ImageBuffer* dst, const void* kernel, int32_t n,
                int32_t anchor, int32_t rowMargin, int32_t divisor, bool filterAlpha) {
  if (src == nullptr || dst == nullptr || n < 1 || rowMargin < 0) return false;
  Pass pass;
  pass.rows = true;
  // The n % 2 term makes odd and even kernels give back the same width from a border of n >> 1: a
  // source of 104 yields 104 - 5 + 1 = 100 for n = 5 and 104 - 4 = 100 for n = 4.
  pass.width = std::min<int64_t>(static_cast<int64_t>(src->width) - n + (n % 2), dst->width);
  pass.height =
      std::min<int64_t>(static_cast<int64_t>(src->height) - 2 * int64_t{rowMargin}, dst->height);
  pass.src_x = anchor;
  pass.src_y = rowMargin;
  const int64_t spare_x = static_cast<int64_t>(dst->width) - pass.width;
  const int64_t spare_y = static_cast<int64_t>(dst->height) - pass.height;
  // A destination just as wide as the output has no spare columns and is written from column 0, as
  // in the last pass of TentBlur when src and dst have one size.
  pass.dst_x = spare_x >= n ? static_cast<int32_t>(anchor + (spare_x - n) / 2) : 0;
  pass.dst_y = spare_y >= 2 * int64_t{rowMargin} ? rowMargin : 0;
  return RunPass(*src, *dst, kernel, n, anchor, divisor, filterAlpha, pass);
}

bool FilterColumns(const ImageBuffer* src, ImageBuffer* dst, const void* kernel, int32_t n,
                   int32_t columnMargin, int32_t anchor, int32_t divisor, bool filterAlpha) {
  if (src == nullptr || dst == nullptr || n < 1 || columnMargin < 0) return false;
  Pass pass;
  pass.rows = false;
  pass.width =
      std::min<int64_t>(static_cast<int64_t>(src->width) - 2 * int64_t{columnMargin}, dst->width);
  // Without the parity term of FilterRows, an odd kernel yields one row less: 104 rows with n = 5
  // give 99. In TentBlur these land on rows 2 to 100 of the work image, and the border replication
  // that follows fills row 101 along with the margin.
  pass.height = std::min<int64_t>(static_cast<int64_t>(src->height) - n, dst->height);
  pass.src_x = columnMargin;
  pass.src_y = anchor;
  const int64_t spare_x = static_cast<int64_t>(dst->width) - pass.width;
  const int64_t spare_y = static_cast<int64_t>(dst->height) - pass.height;
  pass.dst_x = spare_x >= 2 * int64_t{columnMargin} ? columnMargin : 0;
  pass.dst_y = spare_y >= n ? static_cast<int32_t>(anchor + (spare_y - n) / 2) : 0;
  return RunPass(*src, *dst, kernel, n, anchor, divisor, filterAlpha, pass);
}

// The return value is the sum before normalisation, so it is no divisor for these taps, which
// already add up to 1.
float MakeTentKernel(float* kernel, int32_t n) {
  if (kernel == nullptr || n < 1) return 0.0f;
  const float sum = kit::TentSumFloat(n);
  for (int32_t i = 0; i < n; ++i) kernel[i] = kit::TentTapFloat(i, n, sum);
  return sum;
}

// The taps stay whole numbers and the sum returned must be passed on as the divisor: n = 5 gives
// 1, 2, 3, 2, 1 and the divisor 9.
int32_t MakeTentKernelInt(uint32_t* kernel, int32_t n) {
  if (kernel == nullptr || n < 1) return 0;
  for (int32_t i = 0; i < n; ++i) kernel[i] = kit::TentTap(i, n);
  return static_cast<int32_t>(kit::TentSum(n));
}

// Compares the address ranges from the first pixel to the end of the last row, padding between
// rows included. Two side-by-side halves of one buffer therefore count as overlapping, while
// ranges that merely touch do not.
bool ImagesOverlap(const ImageBuffer& a, const ImageBuffer& b) {
  const uint8_t* a_end = a.Row(a.height - 1) + static_cast<int64_t>(a.width) * a.bytes_per_pixel;
  const uint8_t* b_end = b.Row(b.height - 1) + static_cast<int64_t>(b.width) * b.bytes_per_pixel;
  return a.data < b_end && b.data < a_end;
}

namespace {

int32_t TapsOf(float size) {
  // Written as a negated comparison so that NaN gives 0 taps as well. The cap is tested before the
  // cast because converting a huge or infinite float to int32_t is undefined; 2.9 gives 2 and 5000
  // gives 1000.
  if (!(size >= 1.0f)) return 0;
  return size >= static_cast<float>(kMaxTaps) ? kMaxTaps : static_cast<int32_t>(size);
}

// The border replications of the blur read the pixels this far in from each edge.
constexpr int32_t kBorderInset = 2;

// How a blur from a source of format `from` into one of format `to` runs in one sweep:
// sample type and channels. False for a pair no sweep takes.
struct SweepLayout {
  bool floats;
  int channels;
};

// Four-channel pairs may differ in channel order but not in sample type.
bool SweepLayoutOf(uint32_t from, uint32_t to, int32_t bpp, SweepLayout* out) {
  const bool bytes4 = imageops::IsFourByteCode(from) && imageops::IsFourByteCode(to) && bpp == 4;
  const bool floats4 =
      imageops::IsFourFloatCode(from) && imageops::IsFourFloatCode(to) && bpp == 16;
  const bool gray8 = bpp == 1 && (imageops::IsFourByteCode(from) || from == kFormatGray8);
  const bool grayf = from == kFormatGrayF && to == kFormatGrayF && bpp == 4;
  if (!bytes4 && !floats4 && !gray8 && !grayf) return false;
  *out = {floats4 || grayf, bytes4 || floats4 ? 4 : 1};
  return true;
}

bool TooSmallToSweep(const ImageBuffer& src) {
  return !TentBlurTakes(src.width, src.height);
}

// The blur in one sweep without work images, for the usual case of two separate views
// of one size whose formats agree; it gives the result of the passes over work images
// below. False when the case is not one it takes.
bool SweepBlur(const ImageBuffer& src, ImageBuffer& dst, int32_t nx, int32_t ny, bool blurAlpha,
               bool* result) {
  SweepLayout layout;
  if (src.width != dst.width || src.height != dst.height ||
      src.bytes_per_pixel != dst.bytes_per_pixel || !src.IsUsable() || !dst.IsUsable() ||
      ImagesOverlap(src, dst) ||
      !SweepLayoutOf(src.format, dst.format, src.bytes_per_pixel, &layout))
    return false;
  const int channels = layout.channels;
  // The work images take the destination's order: an alpha-first source going to an
  // alpha-last destination is reversed.
  const bool reverse =
      channels == 4 && !imageops::IsAlphaLast(src.format) && imageops::IsAlphaLast(dst.format);
  // Counted in the destination's order, since that is the order the channels have once reversed.
  const int skip = channels == 4 && !blurAlpha ? dst.AlphaIndex() : -1;
  if (TooSmallToSweep(src)) {
    *result = false;
    // Counts as taken, so TentBlur reports failure instead of trying the work images.
    return true;
  }
  const kit::Status status =
      !layout.floats ? kit::TentBlur8u(src.data, src.stride, dst.data, dst.stride, src.width,
                                       src.height, channels, nx, ny, kBorderInset, reverse, skip)
                     : kit::TentBlur32f(reinterpret_cast<const float*>(src.data), src.stride,
                                        reinterpret_cast<float*>(dst.data), dst.stride, src.width,
                                        src.height, channels, nx, ny, kBorderInset, reverse, skip);
  *result = status == kit::kOk;
  // The blur skipped alpha, so it comes straight from src; the two indices differ when the order
  // was reversed.
  if (*result && !blurAlpha) CopyChannel(&src, &dst, src.AlphaIndex(), dst.AlphaIndex());
  return true;
}

}  // namespace

// With an inset of 2 from both edges, a side of 4 has no pixel left between them and a side of 5
// has one, so 5 x 5 is the smallest image taken.
bool TentBlurTakes(int32_t width, int32_t height) {
  return width > 2 * kBorderInset && height > 2 * kBorderInset;
}

bool TentBlur(const ImageBuffer* src, ImageBuffer* dst, float kernelWidth, float kernelHeight,
              MemoryAllocator* allocator, bool blurAlpha) {
  if (src == nullptr || dst == nullptr) return false;
  const int32_t width = std::min(src->width, dst->width);
  const int32_t height = std::min(src->height, dst->height);
  const int32_t nx = TapsOf(kernelWidth);
  const int32_t ny = TapsOf(kernelHeight);
  // One size below a tap is enough to turn the whole blur into a copy: 0.5 x 20 does not blur down
  // the columns either.
  if (nx < 1 || ny < 1) {
    CopyImage(src, dst);
    return true;
  }
  if (src->bytes_per_pixel != dst->bytes_per_pixel || width < 1 || height < 1) return false;

  const uint32_t code = src->format;
  const int32_t bpp = src->bytes_per_pixel;
  const bool float_kernel =
      (code == kFormatBGRAF || code == kFormatARGBF || code == kFormatGrayF) &&
      (bpp == 16 || bpp == 4);
  const bool int_kernel = (code == kFormatBGRA8 || code == kFormatARGB8 || code == kFormatGray8) &&
                          (bpp == 4 || bpp == 1);
  if (!float_kernel && !int_kernel) return false;

  if (bool result; SweepBlur(*src, *dst, nx, ny, blurAlpha, &result)) return result;

  // Half a kernel of margin on each side lets the passes read past the picture's edges. A width of
  // 100 with nx = 5 gives hx = 2 and work images 104 wide, with the picture starting at column 2.
  const int32_t hx = nx >> 1;
  const int32_t hy = ny >> 1;
  ImageBuffer t1, t2;
  if (!t1.Allocate(width + 2 * hx, height + 2 * hy, bpp, allocator, dst->format, 0) ||
      !t2.Allocate(width + 2 * hx, height + 2 * hy, bpp, allocator, dst->format, 0))
    return false;
  if (!CopyImageRect(src, 0, 0, width, height, &t1, hx, hy)) return false;
  // Must precede the filtering, because t1 carries the destination's format code from the start
  // and the passes choose the alpha channel by that code.
  if ((code == kFormatARGB8 && dst->format == kFormatBGRA8) ||
      (code == kFormatARGBF && dst->format == kFormatBGRAF))
    ReverseChannelOrder(&t1, &t1);
  if (!CopyReplicateBorder(&t1, &t1, hx + kBorderInset, hy + kBorderInset)) return false;

  float fx[kMaxTaps], fy[kMaxTaps];
  uint32_t ix[kMaxTaps], iy[kMaxTaps];
  const void* kx;
  const void* ky;
  int32_t divisor_x = 1, divisor_y = 1;
  if (float_kernel) {
    MakeTentKernel(fx, nx);
    MakeTentKernel(fy, ny);
    kx = fx;
    ky = fy;
  } else {
    divisor_x = MakeTentKernelInt(ix, nx);
    divisor_y = MakeTentKernelInt(iy, ny);
    kx = ix;
    ky = iy;
  }
  if (!FilterColumns(&t1, &t2, ky, ny, hx, hy, divisor_y, blurAlpha)) return false;
  // The column pass wrote only the columns between the hx margins of t2, and the row pass reads
  // into those margins, so they have to be filled first.
  if (!CopyReplicateBorder(&t2, &t2, hx + kBorderInset, hy + kBorderInset)) return false;
  if (!FilterRows(&t2, dst, kx, nx, hx, hy, divisor_x, blurAlpha)) return false;
  // In t2 the picture sits hx, hy further in than in dst, so the final alpha is taken from src
  // itself, which has no margin.
  if (!blurAlpha) CopyChannel(src, dst, src->AlphaIndex(), dst->AlphaIndex());
  return true;
}

// Nothing is stored, so there is no fallback through work images: what the sweep refuses ends in
// false. The row buffer must suit the sample type of src, float or byte.
bool TentBlurRows(const ImageBuffer* src, float kernelWidth, float kernelHeight, void* row,
                  TentBlurRowSink sink, void* context) {
  if (src == nullptr || row == nullptr || sink == nullptr || !src->IsUsable()) return false;
  const int32_t nx = TapsOf(kernelWidth);
  const int32_t ny = TapsOf(kernelHeight);
  SweepLayout layout;
  // Passing the source's format for both ends rules out any reversal, so rows arrive in the
  // channel order of src.
  if (nx < 1 || ny < 1 || TooSmallToSweep(*src) ||
      !SweepLayoutOf(src->format, src->format, src->bytes_per_pixel, &layout))
    return false;
  const kit::Status status =
      !layout.floats
          ? kit::TentBlurRows8u(src->data, src->stride, src->width, src->height, layout.channels,
                                nx, ny, kBorderInset, static_cast<uint8_t*>(row), sink, context)
          : kit::TentBlurRows32f(reinterpret_cast<const float*>(src->data), src->stride, src->width,
                                 src->height, layout.channels, nx, ny, kBorderInset,
                                 static_cast<float*>(row), sink, context);
  return status == kit::kOk;
}
