#include "kit/hsv.h"

#include <algorithm>
#include <cstdint>

#include "kit/image_rows.h"

namespace kit {
namespace {

// Every case of the conversion is computed and the right one selected, so that the
// loop has no branch and vectorizes; divisions by a zero range are steered away from.
[[gnu::target_clones("avx2", "default")]] void RGBToHSVRows(const uint8_t* src, int src_stride,
                                                            uint8_t* dst, int dst_stride, int width,
                                                            int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) {
      const int p0 = s[4 * x], p1 = s[4 * x + 1], p2 = s[4 * x + 2];
      const uint8_t alpha = s[4 * x + 3];
      const int v = std::max(std::max(p0, p1), p2);
      const int m = std::min(std::min(p0, p1), p2);
      const bool grey = v == 0 || v == m;
      const int range = grey ? 1 : v - m;
      const float fv = static_cast<float>(grey ? 1 : v);
      const float r = 1.0f / static_cast<float>(range);
      const float a0 = static_cast<float>(v - p0) * r;
      const float a1 = static_cast<float>(v - p1) * r;
      const float a2 = static_cast<float>(v - p2) * r;
      const float h = p2 == v   ? 4.0f + a1 - a0
                      : p1 == v ? 2.0f + a0 - a2
                                : static_cast<float>(p1 - p2) * r;
      float hue = h * 255.0f / 6.0f;
      hue = hue < 0.0f ? hue + 255.0f : hue;
      const int sat = static_cast<int>(static_cast<float>(range) / fv * 255.0f + 0.5f);
      d[4 * x] = grey ? 0 : static_cast<uint8_t>(static_cast<int>(hue + 0.5f));
      d[4 * x + 1] = grey ? 0 : static_cast<uint8_t>(sat);
      d[4 * x + 2] = static_cast<uint8_t>(v);
      d[4 * x + 3] = alpha;
    }
  }
}

[[gnu::target_clones("avx2", "default")]] void HSVToRGBRows(const uint8_t* src, int src_stride,
                                                            uint8_t* dst, int dst_stride, int width,
                                                            int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) {
      const int hb = s[4 * x], sb = s[4 * x + 1], vb = s[4 * x + 2];
      const uint8_t alpha = s[4 * x + 3];
      const float sat = static_cast<float>(sb) / 255.0f;
      const float v = static_cast<float>(vb);
      const float h = hb == 255 ? 0.0f : static_cast<float>(hb) * 360.0f / 255.0f / 60.0f;
      const int i = static_cast<int>(h);  // floor: h is not negative
      const float f = h - static_cast<float>(i);
      const float p = (1.0f - sat) * v;
      const float q = (1.0f - sat * f) * v;
      const float t = (1.0f - sat * (1.0f - f)) * v;
      float c0 = i == 0 || i == 5 ? v : i == 1 ? q : i == 4 ? t : p;
      float c1 = i == 1 || i == 2 ? v : i == 0 ? t : i == 3 ? q : p;
      float c2 = i == 3 || i == 4 ? v : i == 2 ? t : i == 5 ? q : p;
      if (sb == 0) c0 = c1 = c2 = v;
      d[4 * x] = static_cast<uint8_t>(static_cast<int>(c0 + 0.5f));
      d[4 * x + 1] = static_cast<uint8_t>(static_cast<int>(c1 + 0.5f));
      d[4 * x + 2] = static_cast<uint8_t>(static_cast<int>(c2 + 0.5f));
      d[4 * x + 3] = alpha;
    }
  }
}

template <typename Rows>
Status Convert(const void* src, int src_stride, void* dst, int dst_stride, int width, int height,
               Rows rows) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  rows(static_cast<const uint8_t*>(src), src_stride, static_cast<uint8_t*>(dst), dst_stride, width,
       height);
  return kOk;
}

}  // namespace

Status RGBToHSV8(const void* src, int src_stride, void* dst, int dst_stride, int width,
                 int height) {
  return Convert(src, src_stride, dst, dst_stride, width, height, RGBToHSVRows);
}

Status HSVToRGB8(const void* src, int src_stride, void* dst, int dst_stride, int width,
                 int height) {
  return Convert(src, src_stride, dst, dst_stride, width, height, HSVToRGBRows);
}

}  // namespace kit
