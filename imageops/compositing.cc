/*
 * Combines images by alpha or by weight: the over operator, premultiplication, crossfades and a
 * layer composite that divides its colour by the resulting alpha. The public functions refuse null
 * images, choose a path by format code and limit the work to the size their images share. BGRA
 * bytes go to the kit in AlphaComposite and Premultiply; the other supported cases are checked
 * here and passed as raw rows to a KIT_HOT function, which selects a template by sample type and
 * alpha position. The loops finish a pixel or sample before storing it, so an output may be the
 * same image as an input.
 */
#include "imageops/compositing.h"

#include <algorithm>
#include <type_traits>

#include "imageops/pixel_formats.h"
#include "kit/alpha_composite.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/samples.h"

namespace {

using imageops::Area;

// Used with if constexpr, so the arithmetic for the other sample type is dropped at compile time.
template <typename Sample>
constexpr bool kIsFloat = std::is_same_v<Sample, float>;

// One image as the row loops walk it: the first row and the byte step between rows.
struct Rows {
  // Borrowed from the image or frame; nothing here frees it.
  uint8_t* data;
  // Signed and pointer-sized, so y * step is not formed in int, where the offset of a very large
  // image could overflow.
  ptrdiff_t step;
};

// Over operator of the alpha-first byte code and of the float codes (alpha at kAlpha).
// The byte form divides by 255 with truncation.
template <typename Sample, int kAlpha, bool kPremultiplied>
KIT_INLINE void OverRowsOf(Rows top, Rows bottom, Rows out, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const Sample* t = reinterpret_cast<const Sample*>(top.data + y * top.step);
    const Sample* b = reinterpret_cast<const Sample*>(bottom.data + y * bottom.step);
    Sample* o = reinterpret_cast<Sample*>(out.data + y * out.step);
    for (int x = 0; x < width; ++x) {
      // Collected locally because out may be top or bottom: storing channel by channel would
      // overwrite samples still to be read.
      Sample pixel[4];
      if constexpr (kIsFloat<Sample>) {
        const float at = t[4 * x + kAlpha], ab = b[4 * x + kAlpha];
        // The share of the bottom that shows through. With at = 0.25 and ab = 0.5, k is 0.375 and
        // the resulting alpha 0.625.
        const float k = (1.0f - at) * ab;
        // Both forms yield colour already weighted by alpha: straight input is multiplied by at
        // and k here and not divided by the resulting alpha afterwards.
        for (int c = 0; c < 4; ++c)
          pixel[c] = kPremultiplied ? (1.0f - at) * b[4 * x + c] + t[4 * x + c]
                                    : t[4 * x + c] * at + k * b[4 * x + c];
        // The loop has put a colour formula's result in the alpha slot too, so alpha must be set
        // after it.
        pixel[kAlpha] = kPremultiplied ? k + at : at + k;
      } else {
        const int at = t[4 * x + kAlpha], ab = b[4 * x + kAlpha];
        // Truncation example: ab = 100 under at = 128 gives 100 * 127 / 255 = 49, and a resulting
        // alpha of 177.
        const int k = ab * (255 - at) / 255;
        // Premultiplied colour larger than its own alpha can pass 255: t = 200 with at = 100 over
        // b = 255 gives 155 + 200 = 355. The min holds it at 255, where the cast alone would wrap.
        for (int c = 0; c < 4; ++c)
          pixel[c] = static_cast<uint8_t>(
              kPremultiplied ? std::min(255, b[4 * x + c] * (255 - at) / 255 + t[4 * x + c])
                             : std::min(255, (t[4 * x + c] * at + b[4 * x + c] * k) / 255));
        pixel[kAlpha] = static_cast<uint8_t>(std::min(255, at + k));
      }
      for (int c = 0; c < 4; ++c) o[4 * x + c] = pixel[c];
    }
  }
}

// Turns the run-time flag into a template argument, so it is tested once per call and not per
// pixel.
template <typename Sample, int kAlpha>
KIT_INLINE void OverRowsOf(bool premultiplied, Rows top, Rows bottom, Rows out, int width,
                           int height) {
  if (premultiplied)
    OverRowsOf<Sample, kAlpha, true>(top, bottom, out, width, height);
  else
    OverRowsOf<Sample, kAlpha, false>(top, bottom, out, width, height);
}

// Images of one of the formats ARGB8, BGRAF, ARGBF.
KIT_HOT void OverRows(uint32_t format, bool premultiplied, Rows top, Rows bottom, Rows out,
                      int width, int height) {
  // The last branch takes whatever remains as float with alpha first, so callers must refuse other
  // formats beforehand, as AlphaComposite does.
  if (format == kFormatARGB8)
    OverRowsOf<uint8_t, 0>(premultiplied, top, bottom, out, width, height);
  else if (format == kFormatBGRAF)
    OverRowsOf<float, 3>(premultiplied, top, bottom, out, width, height);
  else
    OverRowsOf<float, 0>(premultiplied, top, bottom, out, width, height);
}

bool FrameUsable(const HostFrame& frame, int sample_bytes) {
  // Float access needs an address divisible by 4. For bytes the remainder is 0 at any address, so
  // just null is refused.
  return frame.pixels != nullptr && reinterpret_cast<uintptr_t>(frame.pixels) % sample_bytes == 0;
}

// Colour times alpha on the colour channels; dst's alpha is written back with its own
// value, so it is not changed.
template <typename Sample, int kAlpha>
KIT_INLINE void PremultiplyRowsOf(const uint8_t* src, int src_step, uint8_t* dst, int dst_step,
                                  int width, int height) {
  for (int y = 0; y < height; ++y) {
    const Sample* s = kit::RowOf<Sample>(src, src_step, y);
    Sample* d = kit::RowOf<Sample>(dst, dst_step, y);
    for (int x = 0; x < width; ++x) {
      const Sample a = s[4 * x + kAlpha];
      Sample pixel[4];
      for (int c = 0; c < 4; ++c) {
        // The byte form truncates: a colour of 200 at alpha 128 gives 25600 / 255 = 100.
        if constexpr (kIsFloat<Sample>)
          pixel[c] = s[4 * x + c] * a;
        else
          pixel[c] = static_cast<uint8_t>(s[4 * x + c] * a / 255);
      }
      pixel[kAlpha] = d[4 * x + kAlpha];
      // Storing four channels without a gap keeps the loop free of a per-channel exception for
      // alpha.
      for (int c = 0; c < 4; ++c) d[4 * x + c] = pixel[c];
    }
  }
}

// Images of one of the formats ARGB8, BGRAF, ARGBF.
KIT_HOT void PremultiplyRows(uint32_t format, const uint8_t* src, int src_step, uint8_t* dst,
                             int dst_step, int width, int height) {
  if (format == kFormatARGB8)
    PremultiplyRowsOf<uint8_t, 0>(src, src_step, dst, dst_step, width, height);
  else if (format == kFormatBGRAF)
    PremultiplyRowsOf<float, 3>(src, src_step, dst, dst_step, width, height);
  else
    PremultiplyRowsOf<float, 0>(src, src_step, dst, dst_step, width, height);
}

// Weighted sum over a flat run of samples, alpha mixed like colour. limit must be true when the
// weights sum to more than one (255 for bytes); the other loops rely on that.
template <typename Sample>
KIT_INLINE void CrossfadeRowsOf(Rows a, Rows b, Rows out, int samples, int height, Sample wa,
                                Sample wb, bool limit) {
  for (int y = 0; y < height; ++y) {
    const Sample* pa = reinterpret_cast<const Sample*>(a.data + y * a.step);
    const Sample* pb = reinterpret_cast<const Sample*>(b.data + y * b.step);
    Sample* po = reinterpret_cast<Sample*>(out.data + y * out.step);
    if constexpr (kIsFloat<Sample>) {
      // Weights of 0.75 and 0.5 on two samples of 1.0 give 1.25, held at 1.0. Without limit,
      // samples above 1 stay unbounded.
      if (limit)
        for (int x = 0; x < samples; ++x) po[x] = std::min(wa * pa[x] + wb * pb[x], 1.0f);
      else
        for (int x = 0; x < samples; ++x) po[x] = wa * pa[x] + wb * pb[x];
    } else {
      // With limit set, the sum can reach 2 * 255 * 255 = 130050, which needs int. Without it the
      // maximum is 255 * 255 = 65025, below 65536.
      const int ia = wa, ib = wb;
      if (limit) {
        for (int x = 0; x < samples; ++x)
          po[x] = static_cast<uint8_t>(std::min(255, (pa[x] * ia + pb[x] * ib) / 255));
      } else {
        // The weights sum to at most 255, so the sum of products fits 16 bits, and the
        // division runs at that width.
        const auto wa16 = static_cast<uint16_t>(ia), wb16 = static_cast<uint16_t>(ib);
        for (int x = 0; x < samples; ++x)
          po[x] = static_cast<uint8_t>(static_cast<uint16_t>(pa[x] * wa16 + pb[x] * wb16) / 255);
      }
    }
  }
}

// Sample is deduced from the weights, so float weights also mean float rows; the overload below
// does the same for bytes.
KIT_HOT void CrossfadeRows(Rows a, Rows b, Rows out, int samples, int height, float wa, float wb,
                           bool limit) {
  CrossfadeRowsOf(a, b, out, samples, height, wa, wb, limit);
}

// Callers must pass real uint8_t weights, because plain int converts equally well to either
// overload and the call would be ambiguous.
KIT_HOT void CrossfadeRows(Rows a, Rows b, Rows out, int samples, int height, uint8_t wa,
                           uint8_t wb, bool limit) {
  CrossfadeRowsOf(a, b, out, samples, height, wa, wb, limit);
}

template <int kAlpha>
KIT_INLINE void LayerFloatRowsOf(Rows fg, Rows bg, Rows out, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const float* f = reinterpret_cast<const float*>(fg.data + y * fg.step);
    const float* b = reinterpret_cast<const float*>(bg.data + y * bg.step);
    float* o = reinterpret_cast<float*>(out.data + y * out.step);
    for (int x = 0; x < width; ++x) {
      const float af = f[4 * x + kAlpha], ab = b[4 * x + kAlpha];
      // With af = ab = 0.5, k is 0.25 and alpha 0.75; the weights become 2/3 and 1/3. They sum to
      // one, so the colour written is straight, not multiplied by alpha.
      const float k = (1.0f - af) * ab;
      float alpha = af + k;
      float wf = 0.0f, wb = 0.0f;
      // The negated test also catches NaN, which would fail alpha < 0. Such pixels get alpha 0 and
      // weights of 0.
      if (!(alpha >= 0.0f)) {
        alpha = 0.0f;
      } else {
        alpha = std::min(alpha, 1.0f);
        // Tiny alphas keep their value but leave the weights at 0, which avoids dividing by zero
        // or nearly zero.
        if (alpha > 0.00001f) {
          const float inverse = 1.0f / alpha;
          // Alphas outside 0..1 can push a share out of range: af = 1.5 over ab = 1 gives k = -0.5
          // and alpha 1, so the raw shares 1.5 and -0.5 are clamped to 1 and 0.
          wf = std::clamp(af * inverse, 0.0f, 1.0f);
          wb = std::clamp(k * inverse, 0.0f, 1.0f);
        }
      }
      float pixel[4];
      for (int c = 0; c < 4; ++c) pixel[c] = wb * b[4 * x + c] + wf * f[4 * x + c];
      pixel[kAlpha] = alpha;
      for (int c = 0; c < 4; ++c) o[4 * x + c] = pixel[c];
    }
  }
}

template <int kAlpha>
KIT_INLINE void LayerByteRowsOf(Rows fg, Rows bg, Rows out, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* f = fg.data + y * fg.step;
    const uint8_t* b = bg.data + y * bg.step;
    uint8_t* o = out.data + y * out.step;
    for (int x = 0; x < width; ++x) {
      const uint32_t fw = kit::LoadWord(f + 4 * x), bw = kit::LoadWord(b + 4 * x);
      const int af = kit::ByteOf(fw, kAlpha), ab = kit::ByteOf(bw, kAlpha);
      // The shift divides by 256, not 255, so an opaque background under a fully clear foreground
      // gives 65025 >> 8 = 254.
      const int k = (ab * (255 - af)) >> 8;
      const int alpha = af + k;
      // Both cases are computed and one selected, so that the loop vectorizes. The integer
      // quotients are truncated float quotients: a numerator below 2^16 and a divisor of
      // at most 255 are exact in single precision, and a quotient that is not a whole
      // number lies at least 1/255 from one, far beyond the rounding error.
      const float divisor = static_cast<float>(alpha > 0 ? alpha : 1);
      // With af = ab = 128, k is 63 and alpha 191, so qf = 32640 / 191 = 170 and qk = 16065 / 191
      // = 84.
      const int qf = static_cast<int>(static_cast<float>(af * 255) / divisor);
      const int qk = static_cast<int>(static_cast<float>(k * 255) / divisor);
      const bool over = alpha > 255;
      // At alpha 0 the quotients over the substitute divisor 1 are discarded and both weights are
      // 0, so the pixel becomes four zero bytes whatever its colours were.
      const int wf = over ? af : alpha > 0 ? std::min(255, qf) : 0;
      const int wb = over ? k : alpha > 0 ? std::min(255, qk) : 0;
      int pixel[4];
      // Weights of 84 and 170 on two colours of 200 give 50800 >> 8 = 198. The weights sum to at
      // most 255, so the result fits a byte without a clamp.
      for (int c = 0; c < 4; ++c)
        pixel[c] = (kit::ByteOf(bw, c) * wb + kit::ByteOf(fw, c) * wf) >> 8;
      pixel[kAlpha] = std::min(alpha, 255);
      kit::StoreWord(o + 4 * x, kit::WordOf(pixel[0], pixel[1], pixel[2], pixel[3]));
    }
  }
}

// Alpha is channel 3 when it is last, else channel 0.
KIT_HOT void LayerFloatRows(bool alpha_last, Rows fg, Rows bg, Rows out, int width, int height) {
  // The parameter list must stay equal to that of LayerByteRows, because CompositeOver chooses
  // between the two in one conditional expression.
  if (alpha_last)
    LayerFloatRowsOf<3>(fg, bg, out, width, height);
  else
    LayerFloatRowsOf<0>(fg, bg, out, width, height);
}

KIT_HOT void LayerByteRows(bool alpha_last, Rows fg, Rows bg, Rows out, int width, int height) {
  if (alpha_last)
    LayerByteRowsOf<3>(fg, bg, out, width, height);
  else
    LayerByteRowsOf<0>(fg, bg, out, width, height);
}

// The row step of a view in bytes, from its pixels per row.
Rows RowsOf(const ImageBuffer& image, int pixel_bytes) {
  // pixel_bytes must be the pixel size the loop walks, which callers derive from the format. The
  // cast comes first so that the product is formed at pointer width.
  return {image.data, static_cast<ptrdiff_t>(image.pixels_per_row) * pixel_bytes};
}

float ClampWeight(float w) {
  // A NaN weight fails w > 0 and becomes 0, where a test for w < 0 would let it through.
  return w > 0.0f ? (w < 1.0f ? w : 1.0f) : 0.0f;
}

int ByteWeight(float w) {
  // Adding a half rounds to nearest, so 0.5 becomes 128. Two such weights sum to 256, which sends
  // Crossfade to its limited branch.
  return std::clamp(kit::TruncateToInt(w * 255.0f + 0.5f), 0, 255);
}

}  // namespace

bool AlphaComposite(const HostFrame* top, const HostFrame* bottom, HostFrame* out,
                    uint8_t premultiplied) {
  if (top == nullptr || bottom == nullptr || out == nullptr) return false;
  // The strides are divided by these sizes further down, so zero has to be refused first.
  if (top->bytes_per_pixel <= 0 || bottom->bytes_per_pixel <= 0 || out->bytes_per_pixel <= 0)
    return false;
  const int width = std::min({top->width, bottom->width, out->width});
  const int height = std::min({top->height, bottom->height, out->height});
  const bool is_float = imageops::IsFourFloatCode(top->format);
  // Leaves before the tests below, so for BGRA bytes the kit's status alone decides the result,
  // empty sizes included.
  if (top->format == kFormatBGRA8)
    return kit::AlphaCompositeOver8x4(top->pixels, top->stride, bottom->pixels, bottom->stride,
                                      out->pixels, out->stride, width, height,
                                      premultiplied != 0) == kit::kOk;
  if (top->format != kFormatARGB8 && !is_float) return false;
  // Placed before the pointer checks, so an empty composite succeeds even if a frame has no
  // pixels.
  if (width < 1 || height < 1) return true;
  const int sample = is_float ? 4 : 1, pixel = 4 * sample;
  if (!FrameUsable(*top, sample) || !FrameUsable(*bottom, sample) || !FrameUsable(*out, sample))
    return false;
  const auto rows = [pixel](const HostFrame& f) {
    // The division drops any partial pixel at a row's end: a stride of 1030 with 4-byte pixels
    // counts 257 pixels and gives a step of 1028.
    return Rows{f.pixels, static_cast<ptrdiff_t>(f.stride / f.bytes_per_pixel) * pixel};
  };
  OverRows(top->format, premultiplied != 0, rows(*top), rows(*bottom), rows(*out), width, height);
  return true;
}

bool AlphaCompositeImages(ImageBuffer* top, ImageBuffer* bottom, ImageBuffer* out,
                          uint8_t premultiplied) {
  if (top == nullptr || bottom == nullptr || out == nullptr) return false;
  HostFrame t, b, o;
  // The three frames are local descriptors that last for this call; AlphaComposite tests the
  // returned pointers for null itself.
  return AlphaComposite(top->ToHostFrame(&t), bottom->ToHostFrame(&b), out->ToHostFrame(&o),
                        premultiplied);
}

bool Premultiply(ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  const Area area = imageops::CommonArea(*src, *dst);
  if (src->format == kFormatBGRA8)
    return kit::Premultiply8x4(src->data, imageops::WholePixelStride(*src, 4), dst->data,
                               imageops::WholePixelStride(*dst, 4), area.width,
                               area.height) == kit::kOk;
  const bool is_float = imageops::IsFourFloatCode(src->format);
  // Leaves just the three formats PremultiplyRows tells apart; its last branch would read anything
  // else as float with alpha first.
  if (src->format != kFormatARGB8 && !is_float) return false;
  if (area.IsEmpty()) return true;
  const int sample = is_float ? 4 : 1, pixel = 4 * sample;
  if (!imageops::RowsUsable(*src, sample) || !imageops::RowsUsable(*dst, sample)) return false;
  const int src_step = imageops::WholePixelStride(*src, pixel);
  const int dst_step = imageops::WholePixelStride(*dst, pixel);
  PremultiplyRows(src->format, src->data, src_step, dst->data, dst_step, area.width, area.height);
  return true;
}

bool Crossfade(ImageBuffer* a, ImageBuffer* b, ImageBuffer* out, float wa, float wb) {
  if (a == nullptr || b == nullptr || out == nullptr) return false;
  const Area area = imageops::CommonArea(*a, *b, *out);
  const bool is_float = imageops::IsFloatCode(a->format);
  const int channels = a->format == kFormatGray8 || a->format == kFormatGrayF ? 1 : 4;
  if (!is_float && !imageops::IsFourByteCode(a->format) && a->format != kFormatGray8) return false;
  if (area.IsEmpty()) return true;
  const int sample = is_float ? 4 : 1, pixel = channels * sample;
  if (!imageops::PixelRowsHold(*a, area.width, sample) ||
      !imageops::PixelRowsHold(*b, area.width, sample) ||
      !imageops::PixelRowsHold(*out, area.width, sample))
    return false;
  // Channels are treated alike, so rows are handed over as flat samples: 100 four-channel pixels
  // make 400.
  const int samples = area.width * channels;
  if (is_float) {
    // The limit is judged on the clamped weights: 3 and -1 become 1 and 0, whose sum needs no
    // upper bound.
    const float w1 = ClampWeight(wa), w2 = ClampWeight(wb);
    CrossfadeRows(RowsOf(*a, pixel), RowsOf(*b, pixel), RowsOf(*out, pixel), samples, area.height,
                  w1, w2, w1 + w2 > 1.0f);
  } else {
    const int i1 = ByteWeight(wa), i2 = ByteWeight(wb);
    CrossfadeRows(RowsOf(*a, pixel), RowsOf(*b, pixel), RowsOf(*out, pixel), samples, area.height,
                  static_cast<uint8_t>(i1), static_cast<uint8_t>(i2), i1 + i2 > 255);
  }
  return true;
}

bool CompositeOver(ImageBuffer* fg, ImageBuffer* bg, ImageBuffer* out) {
  if (fg == nullptr || bg == nullptr || out == nullptr) return false;
  const uint32_t format = fg->format;
  // One loop reads all three images with a single sample type and alpha position, so their codes
  // must agree.
  if (bg->format != format || out->format != format) return false;
  const bool is_float = imageops::IsFourFloatCode(format);
  // Matching images of other formats count as success but leave out untouched, so true does not
  // prove that pixels were written.
  if (!is_float && !imageops::IsFourByteCode(format)) return true;
  const Area area = imageops::CommonArea(*fg, *bg, *out);
  if (area.IsEmpty()) return true;
  const int sample = is_float ? 4 : 1, pixel = 4 * sample;
  if (!imageops::PixelRowsHold(*fg, area.width, sample) ||
      !imageops::PixelRowsHold(*bg, area.width, sample) ||
      !imageops::PixelRowsHold(*out, area.width, sample))
    return false;
  const bool alpha_last = imageops::IsAlphaLast(format);
  // Sample type is settled here and alpha position inside the chosen function, so neither is
  // tested per pixel.
  const auto rows = is_float ? LayerFloatRows : LayerByteRows;
  rows(alpha_last, RowsOf(*fg, pixel), RowsOf(*bg, pixel), RowsOf(*out, pixel), area.width,
       area.height);
  return true;
}
