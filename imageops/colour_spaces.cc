#include "imageops/colour_spaces.h"

#include <algorithm>
#include <type_traits>

#include "imageops/pixel_formats.h"
#include "kit/colour_channels.h"
#include "kit/hot_loop.h"
#include "kit/hsv.h"
#include "kit/image_rows.h"
#include "kit/prefetch.h"
#include "kit/samples.h"

namespace {

using imageops::Area;

// Byte samples enter the formulas as b * k and leave them truncated after scaling by 255;
// float samples pass through.
template <typename Sample>
float In(Sample s) {
  if constexpr (std::is_same_v<Sample, float>)
    return s;
  else
    return kit::ByteToFloat(s);
}

template <typename Sample>
Sample Out(float f) {
  if constexpr (std::is_same_v<Sample, float>)
    return f;
  else
    return static_cast<uint8_t>(kit::TruncateToInt(f * 255.0f));
}

struct Hsv {
  float h, s, v;
};

struct Rgb {
  float p0, p1, p2;
};

// (P0, P1, P2) take the roles of red, green and blue of the usual statement of HSV.
// Every case is computed and one selected, so that the row loops vectorize.
inline Hsv HsvOf(Rgb c) {
  float v = c.p0, m = c.p0;
  v = v < c.p1 ? c.p1 : v;
  v = v < c.p2 ? c.p2 : v;
  m = c.p1 < m ? c.p1 : m;
  m = c.p2 < m ? c.p2 : m;
  const bool coloured = v > 0.0f && v > m;
  const float delta = coloured ? v - m : 1.0f;
  const float r = 1.0f / delta;
  const float s = delta / (coloured ? v : 1.0f);
  const float a0 = (v - c.p0) * r, a1 = (v - c.p1) * r, a2 = (v - c.p2) * r;
  float h = c.p0 == v ? a2 - a1 : c.p1 == v ? 2.0f + a0 - a2 : 4.0f + a1 - a0;
  h = h * 60.0f;
  h = h < 0.0f ? h + 360.0f : h;
  h = h * (1.0f / 360.0f);
  return coloured ? Hsv{h, s, v} : Hsv{0.0f, 0.0f, v};
}

inline Rgb RgbOf(Hsv x) {
  const float m = (1.0f - x.s) * x.v;
  const float c = x.v - m;
  float h = x.h * 360.0f;
  h = h >= 300.0f ? h - 360.0f : h;
  h = h * (1.0f / 60.0f);
  // The two samples beside the largest: m + d and m for d >= 0, m and m - d below.
  const auto rise = [m](float d) { return d >= 0.0f ? m + d : m; };
  const auto fall = [m](float d) { return d >= 0.0f ? m : m - d; };
  const float d0 = c * h, d1 = (h - 2.0f) * c, d2 = (h - 4.0f) * c;
  // Every sector is computed and one selected, so that the loop has no branch.
  const bool sector0 = h >= -1.0f && h <= 1.0f;
  const bool sector1 = h > 1.0f && h <= 3.0f;
  const bool sector2 = h > 3.0f && h < 5.0f;
  const bool gray = !(x.s > 0.0f);
  float p0 = sector2 ? rise(d2) : 0.0f, p1 = sector2 ? fall(d2) : 0.0f, p2 = sector2 ? x.v : 0.0f;
  p0 = sector1 ? fall(d1) : p0;
  p1 = sector1 ? x.v : p1;
  p2 = sector1 ? rise(d1) : p2;
  p0 = sector0 ? x.v : p0;
  p1 = sector0 ? rise(d0) : p1;
  p2 = sector0 ? fall(d0) : p2;
  return {gray ? x.v : p0, gray ? x.v : p1, gray ? x.v : p2};
}

// Rows are converted in chunks of pixels: the chunk's samples are first spread into one
// array per channel, the formula then runs over those arrays, a loop of plain vector
// arithmetic, and its results are gathered into pixels again.
constexpr int kChunk = 256;

struct Planes {
  float c[3][kChunk];
};

// One pixel layout on each side of a conversion: where its three converted samples and
// its alpha sit.
template <int k0, int k1, int k2, int kAlpha>
struct Layout {
  static constexpr int kSamples[3] = {k0, k1, k2};
  static constexpr int kA = kAlpha;
};

using HsvLayout = Layout<0, 1, 2, 3>;

inline void ToHsv(const float in[3], float out[3]) {
  const Hsv hsv = HsvOf({in[0], in[1], in[2]});
  out[0] = hsv.h, out[1] = hsv.s, out[2] = hsv.v;
}

inline void FromHsv(const float in[3], float out[3]) {
  const Rgb rgb = RgbOf({in[0], in[1], in[2]});
  out[0] = rgb.p0, out[1] = rgb.p1, out[2] = rgb.p2;
}

// The three samples of every pixel go through formula from the From layout to the To
// layout; alpha is copied as it stands.
template <typename Sample, typename From, typename To, void (*kFormula)(const float*, float*)>
KIT_INLINE void ConvertRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                            int width, int height) {
  Planes in, out;
  for (int y = 0; y < height; ++y) {
    const Sample* s = kit::RowOf<Sample>(src, src_stride, y);
    Sample* d = kit::RowOf<Sample>(dst, dst_stride, y);
    for (int x0 = 0; x0 < width; x0 += kChunk) {
      const int n = std::min(kChunk, width - x0);
      const Sample* ps = s + 4 * x0;
      Sample* pd = d + 4 * x0;
      kit::InPrefetchedBlocks(ps, 4 * sizeof(Sample), n, [&](int begin, int end) {
        for (int x = begin; x < end; ++x) {
          if constexpr (std::is_same_v<Sample, float>) {
            for (int i = 0; i < 3; ++i) in.c[i][x] = ps[4 * x + From::kSamples[i]];
          } else {
            const uint32_t w = kit::LoadWord(ps + 4 * x);
            for (int i = 0; i < 3; ++i)
              in.c[i][x] =
                  kit::ByteToFloat(static_cast<uint8_t>(kit::ByteOf(w, From::kSamples[i])));
          }
        }
      });
      for (int x = 0; x < n; ++x) {
        const float samples[3] = {in.c[0][x], in.c[1][x], in.c[2][x]};
        float result[3];
        kFormula(samples, result);
        for (int i = 0; i < 3; ++i) out.c[i][x] = result[i];
      }
      for (int x = 0; x < n; ++x) {
        if constexpr (std::is_same_v<Sample, float>) {
          const float alpha = ps[4 * x + From::kA];
          for (int i = 0; i < 3; ++i) pd[4 * x + To::kSamples[i]] = out.c[i][x];
          pd[4 * x + To::kA] = alpha;
        } else {
          int pixel[4];
          for (int i = 0; i < 3; ++i) pixel[To::kSamples[i]] = Out<Sample>(out.c[i][x]);
          pixel[To::kA] = kit::ByteOf(kit::LoadWord(ps + 4 * x), From::kA);
          kit::StoreWord(pd + 4 * x, kit::WordOf(pixel[0], pixel[1], pixel[2], pixel[3]));
        }
      }
    }
  }
}

// The RGB image's colour samples in the roles P0, P1, P2, and its alpha.
using BgraLayout = Layout<0, 1, 2, 3>;
using ArgbLayout = Layout<3, 2, 1, 0>;

// The RGB image is of one of the formats ARGB8, BGRAF, ARGBF.
KIT_HOT void ToHsvRows(uint32_t rgb_format, const uint8_t* src, int src_stride, uint8_t* dst,
                       int dst_stride, int width, int height) {
  switch (rgb_format) {
    case kFormatARGB8:
      return ConvertRows<uint8_t, ArgbLayout, HsvLayout, ToHsv>(src, src_stride, dst, dst_stride,
                                                                width, height);
    case kFormatBGRAF:
      return ConvertRows<float, BgraLayout, HsvLayout, ToHsv>(src, src_stride, dst, dst_stride,
                                                              width, height);
    default:
      return ConvertRows<float, ArgbLayout, HsvLayout, ToHsv>(src, src_stride, dst, dst_stride,
                                                              width, height);
  }
}

KIT_HOT void FromHsvRows(uint32_t rgb_format, const uint8_t* src, int src_stride, uint8_t* dst,
                         int dst_stride, int width, int height) {
  switch (rgb_format) {
    case kFormatARGB8:
      return ConvertRows<uint8_t, HsvLayout, ArgbLayout, FromHsv>(src, src_stride, dst, dst_stride,
                                                                  width, height);
    case kFormatBGRAF:
      return ConvertRows<float, HsvLayout, BgraLayout, FromHsv>(src, src_stride, dst, dst_stride,
                                                                width, height);
    default:
      return ConvertRows<float, HsvLayout, ArgbLayout, FromHsv>(src, src_stride, dst, dst_stride,
                                                                width, height);
  }
}

using RowsFunction = void (*)(uint32_t, const uint8_t*, int, uint8_t*, int, int, int);

bool RunRows(const ImageBuffer& src, ImageBuffer& dst, uint32_t rgb_format, int sample_bytes,
             RowsFunction rows) {
  const Area area = imageops::CommonArea(src, dst);
  if (area.IsEmpty()) return true;
  if (!imageops::RowsUsable(src, sample_bytes) || !imageops::RowsUsable(dst, sample_bytes))
    return false;
  rows(rgb_format, src.data, src.stride, dst.data, dst.stride, area.width, area.height);
  return true;
}

bool BothAlphaFirstFloat(const ImageBuffer* src, const ImageBuffer* dst) {
  return src != nullptr && dst != nullptr && src->format == kFormatARGBF &&
         dst->format == kFormatARGBF;
}

}  // namespace

bool RGBToYCbCr(const ImageBuffer* src, ImageBuffer* dst) {
  if (!BothAlphaFirstFloat(src, dst)) return false;
  const Area area = imageops::CommonArea(*src, *dst);
  return kit::RGBToYCbCrColour(src->data, src->stride, dst->data, dst->stride, area.width,
                               area.height) == kit::kOk;
}

bool YCbCrToRGB(const ImageBuffer* src, ImageBuffer* dst) {
  if (!BothAlphaFirstFloat(src, dst)) return false;
  const Area area = imageops::CommonArea(*src, *dst);
  return kit::YCbCrToRGBColour(src->data, src->stride, dst->data, dst->stride, area.width,
                               area.height) == kit::kOk;
}

bool RGBToHSV(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  switch (src->format) {
    case kFormatBGRA8: {
      const Area area = imageops::CommonArea(*src, *dst);
      return kit::RGBToHSV8(src->data, src->stride, dst->data, dst->stride, area.width,
                            area.height) == kit::kOk;
    }
    case kFormatARGB8:
      return RunRows(*src, *dst, kFormatARGB8, 1, ToHsvRows);
    case kFormatBGRAF:
      return RunRows(*src, *dst, kFormatBGRAF, 4, ToHsvRows);
    case kFormatARGBF:
      return RunRows(*src, *dst, kFormatARGBF, 4, ToHsvRows);
    default:
      return false;
  }
}

bool HSVToRGB(const ImageBuffer* src, ImageBuffer* dst) {
  if (src == nullptr || dst == nullptr) return false;
  switch (dst->format) {
    case kFormatBGRA8: {
      const Area area = imageops::CommonArea(*src, *dst);
      return kit::HSVToRGB8(src->data, src->stride, dst->data, dst->stride, area.width,
                            area.height) == kit::kOk;
    }
    case kFormatARGB8:
      return RunRows(*src, *dst, kFormatARGB8, 1, FromHsvRows);
    case kFormatBGRAF:
      return RunRows(*src, *dst, kFormatBGRAF, 4, FromHsvRows);
    case kFormatARGBF:
      return RunRows(*src, *dst, kFormatARGBF, 4, FromHsvRows);
    default:
      return false;
  }
}
