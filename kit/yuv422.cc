/*
 * Converts rows between packed luma/chroma bytes and four-byte pixels in fixed-point integer
 * arithmetic. Both entry points validate the two images through CheckRows, then go row by row,
 * handing whole pairs to UnpackRow or PackRow and finishing an odd last pixel themselves with the
 * same formulas. No state is kept between rows or calls.
 */
#include "kit/yuv422.h"

#include <algorithm>
#include <cstddef>

#include "kit/image_rows.h"

namespace kit {
namespace {

inline uint8_t ClampByte(int v) {
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// The studio-range conversions in fixed point with 16 fraction bits. The integer results
// floor, so studio white (235) unpacks to 254. One pixel comes out as the word
// blue | green << 8 | red << 16 | alpha << 24.
inline uint32_t UnpackPixel(int y, int cb, int cr, uint32_t alpha) {
  const int luma = 76284 * y;
  // The constants fold in the offsets of 16 for luma and 128 for chroma. Black (16, 128, 128)
  // gives 1220544 - 1220557 = -13 here, which shifts to -1, so even in-range input needs the
  // clamp.
  const uint32_t b = ClampByte((luma + 132186 * cb - 18140365) >> 16);
  const uint32_t g = ClampByte((luma - 25690 * cb - 53281 * cr + 8887730) >> 16);
  const uint32_t r = ClampByte((luma + 104595 * cr - 14608761) >> 16);
  return b | g << 8 | r << 16 | alpha << 24;
}

inline uint8_t Luma(int b, int g, int r) {
  // 1081344 is 16.5 * 65536: the offset of 16 plus a half for rounding. Black gives 16 and white
  // 15436824 >> 16 = 235, so no clamp is needed.
  return static_cast<uint8_t>((6423 * b + 33030 * g + 16843 * r + 1081344) >> 16);
}

// Chroma from the sums of two pixels' samples, taken modulo 256 as the packed byte.
inline uint8_t ChromaB(int b2, int g2, int r2) {
  // The weights cancel, so any grey gives 128. The shift is 17 rather than 16 because the inputs
  // are two-pixel sums, up to 510; the result stays within 128 - 112 = 16 and 128 + 112 = 240.
  return static_cast<uint8_t>(128 + ((28770 * b2 - 19071 * g2 - 9699 * r2 + 16384) >> 17));
}

inline uint8_t ChromaR(int b2, int g2, int r2) {
  return static_cast<uint8_t>(128 + ((28770 * r2 - 24117 * g2 - 4653 * b2 + 16384) >> 17));
}

// The row loops move whole 32-bit words, a pair of packed pixels or one unpacked pixel,
// and split them with shifts, so that every vector lane holds one pair.
[[gnu::target_clones("avx2", "default")]] void UnpackRow(const uint8_t* __restrict in,
                                                         uint8_t* __restrict out, int pairs,
                                                         uint8_t alpha) {
  for (int i = 0; i < pairs; ++i) {
    const uint32_t w = LoadWord(in + 4 * i);
    const int y0 = static_cast<int>(w & 255), cb = static_cast<int>((w >> 8) & 255);
    const int y1 = static_cast<int>((w >> 16) & 255), cr = static_cast<int>(w >> 24);
    StoreWord(out + 8 * i, UnpackPixel(y0, cb, cr, alpha));
    StoreWord(out + 8 * i + 4, UnpackPixel(y1, cb, cr, alpha));
  }
}

[[gnu::target_clones("avx2", "default")]] void PackRow(const uint8_t* __restrict in,
                                                       uint8_t* __restrict out, int pairs) {
  for (int i = 0; i < pairs; ++i) {
    const uint32_t p0 = LoadWord(in + 8 * i), p1 = LoadWord(in + 8 * i + 4);
    const int b0 = static_cast<int>(p0 & 255), g0 = static_cast<int>((p0 >> 8) & 255),
              r0 = static_cast<int>((p0 >> 16) & 255);
    const int b1 = static_cast<int>(p1 & 255), g1 = static_cast<int>((p1 >> 8) & 255),
              r1 = static_cast<int>((p1 >> 16) & 255);
    const int b2 = b0 + b1, g2 = g0 + g1, r2 = r0 + r1;
    StoreWord(out + 4 * i, uint32_t{Luma(b0, g0, r0)} | uint32_t{ChromaB(b2, g2, r2)} << 8 |
                               uint32_t{Luma(b1, g1, r1)} << 16 |
                               uint32_t{ChromaR(b2, g2, r2)} << 24);
  }
}

Status CheckRows(const uint8_t* yuv, int yuv_stride, const uint8_t* bgra, int bgra_stride,
                 int width, int height) {
  if (Status s = CheckImage(yuv, yuv_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(bgra, bgra_stride, width, height); s != kOk) return s;
  // Widened to 64 bits because width * 4 can overflow int.
  if (static_cast<int64_t>(width) * 2 > yuv_stride || static_cast<int64_t>(width) * 4 > bgra_stride)
    return kBadStride;
  return kOk;
}

}  // namespace

Status UnpackYUV422(const uint8_t* yuv, int yuv_stride, uint8_t* bgra, int bgra_stride, int width,
                    int height, uint8_t alpha) {
  if (Status s = CheckRows(yuv, yuv_stride, bgra, bgra_stride, width, height); s != kOk) return s;
  // With width 1 there is no earlier pair, and the Cr read below would fall before the row.
  if (width < 2) return kBadSize;
  const int pairs = width / 2;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = RowOf<uint8_t>(yuv, yuv_stride, y);
    uint8_t* out = RowOf<uint8_t>(bgra, bgra_stride, y);
    UnpackRow(in, out, pairs, alpha);
    if (width % 2 != 0) {
      const int last = width - 1;
      // For width 5, last is 4: Y and Cb are bytes 8 and 9, and Cr is byte 7, the end of the
      // second pair.
      StoreWord(out + 4 * last,
                UnpackPixel(in[2 * last], in[2 * last + 1], in[2 * last - 1], alpha));
    }
  }
  return kOk;
}

Status PackYUV422(const uint8_t* bgra, int bgra_stride, uint8_t* yuv, int yuv_stride, int width,
                  int height) {
  if (Status s = CheckRows(yuv, yuv_stride, bgra, bgra_stride, width, height); s != kOk) return s;
  const int pairs = width / 2;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = RowOf<uint8_t>(bgra, bgra_stride, y);
    uint8_t* out = RowOf<uint8_t>(yuv, yuv_stride, y);
    PackRow(in, out, pairs);
    if (width % 2 != 0) {
      const uint8_t* p = in + 4 * static_cast<ptrdiff_t>(width - 1);
      out[2 * (width - 1)] = Luma(p[0], p[1], p[2]);
      // Doubling the pixel stands in for the two-pixel sum that ChromaB expects; its Cr has no
      // byte in the row and is not computed.
      out[2 * (width - 1) + 1] = ChromaB(2 * p[0], 2 * p[1], 2 * p[2]);
    }
  }
  return kOk;
}

}  // namespace kit
