#include "kit/hsv.h"

#include <algorithm>
#include <cstdint>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/samples.h"

namespace kit {
namespace {

// Every case of the conversion is computed and the right one selected, so that the
// loop has no branch and vectorizes; divisions by a zero range are steered away from.
KIT_HOT void RGBToHSVRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                          int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x = 0; x < width; ++x) {
      const uint32_t w = LoadWord(s + 4 * x);
      const int p0 = ByteOf(w, 0), p1 = ByteOf(w, 1), p2 = ByteOf(w, 2);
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
      StoreWord(d + 4 * x,
                WordOf(grey ? 0 : static_cast<int>(hue + 0.5f), grey ? 0 : sat, v, ByteOf(w, 3)));
    }
  }
}

// Rows go in chunks of pixels: the chunk's H, S and V are spread into one array each,
// the conversion runs over those arrays as plain vector arithmetic, every sector being
// computed and one selected, and the results are gathered into pixels again.
constexpr int kChunk = 256;

KIT_HOT void HSVToRGBRows(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                          int width, int height) {
  int hb[kChunk], sb[kChunk], vb[kChunk];
  int c0[kChunk], c1[kChunk], c2[kChunk];
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    for (int x0 = 0; x0 < width; x0 += kChunk) {
      const int n = std::min(kChunk, width - x0);
      const uint8_t* ps = s + 4 * x0;
      uint8_t* pd = d + 4 * x0;
      for (int x = 0; x < n; ++x) {
        const uint32_t w = LoadWord(ps + 4 * x);
        hb[x] = ByteOf(w, 0);
        sb[x] = ByteOf(w, 1);
        vb[x] = ByteOf(w, 2);
      }
      for (int x = 0; x < n; ++x) {
        const float sat = static_cast<float>(sb[x]) / 255.0f;
        const float v = static_cast<float>(vb[x]);
        const float scaled = static_cast<float>(hb[x]) * 360.0f / 255.0f / 60.0f;
        const float h = Choose(hb[x] == 255, 0.0f, scaled);
        const int i = static_cast<int>(h);  // floor: h is not negative
        const float f = h - static_cast<float>(i);
        const float p = (1.0f - sat) * v;
        const float q = (1.0f - sat * f) * v;
        const float t = (1.0f - sat * (1.0f - f)) * v;
        // (v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q) for i = 0 .. 5.
        const bool gray = sb[x] == 0;
        float r0 = Choose(i == 4, t, Choose(i == 1, q, p));
        float r1 = Choose(i == 0, t, Choose(i == 3, q, p));
        float r2 = Choose(i == 2, t, Choose(i == 5, q, p));
        r0 = Choose(gray | (i == 0) | (i == 5), v, r0);
        r1 = Choose(gray | (i == 1) | (i == 2), v, r1);
        r2 = Choose(gray | (i == 3) | (i == 4), v, r2);
        c0[x] = static_cast<int>(r0 + 0.5f);
        c1[x] = static_cast<int>(r1 + 0.5f);
        c2[x] = static_cast<int>(r2 + 0.5f);
      }
      for (int x = 0; x < n; ++x)
        StoreWord(pd + 4 * x, WordOf(c0[x], c1[x], c2[x], ByteOf(LoadWord(ps + 4 * x), 3)));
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
