#include "kit/colour_twist.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"

namespace kit {
namespace {

// Where the colour channels c0, c1, c2 and the alpha sit in a pixel's four samples.
template <bool kAlphaFirst>
struct Layout {
  static constexpr int c0 = kAlphaFirst ? 3 : 0;
  static constexpr int c1 = kAlphaFirst ? 2 : 1;
  static constexpr int c2 = kAlphaFirst ? 1 : 2;
  static constexpr int alpha = kAlphaFirst ? 0 : 3;
};

inline float Row(const float (&m)[3][4], int i, float c0, float c1, float c2) {
  return m[i][0] * c0 + m[i][1] * c1 + m[i][2] * c2 + m[i][3];
}

inline uint8_t ToByte(float v) {
  if (v >= 255.0f) return 255;
  if (!(v > 0.0f)) return 0;
  return static_cast<uint8_t>(std::nearbyint(v));
}

// 0..1, a NaN giving 0.
inline float Held01(float v) {
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

template <bool kAlphaFirst, typename Sample, typename Finish>
void PlainPixels(const Sample* s, Sample* d, int begin, int end, const float (&m)[3][4],
                 Finish finish) {
  using L = Layout<kAlphaFirst>;
  for (int x = begin; x < end; ++x) {
    const Sample* p = s + 4 * x;
    const float c0 = static_cast<float>(p[L::c0]);
    const float c1 = static_cast<float>(p[L::c1]);
    const float c2 = static_cast<float>(p[L::c2]);
    const Sample alpha = p[L::alpha];
    Sample* q = d + 4 * x;
    q[L::c0] = finish(Row(m, 0, c0, c1, c2));
    q[L::c1] = finish(Row(m, 1, c0, c1, c2));
    q[L::c2] = finish(Row(m, 2, c0, c1, c2));
    q[L::alpha] = alpha;
  }
}

// Eight pixels a step: each colour byte widened to a float lane, the three sums, held to
// 0..255 and rounded by the conversion (to nearest, halves to even).
template <bool kAlphaFirst>
[[gnu::target("avx2")]] void BytesRowAvx2(const uint8_t* s, uint8_t* d, int width,
                                          const float (&m)[3][4]) {
  constexpr int kShift0 = 8 * Layout<kAlphaFirst>::c0;
  constexpr int kShift1 = 8 * Layout<kAlphaFirst>::c1;
  constexpr int kShift2 = 8 * Layout<kAlphaFirst>::c2;
  const __m256i low = _mm256_set1_epi32(0xFF);
  const __m256i alpha_mask =
      _mm256_set1_epi32(static_cast<int>(0xFFu << (8 * Layout<kAlphaFirst>::alpha)));
  const __m256 zero = _mm256_setzero_ps();
  const __m256 top = _mm256_set1_ps(255.0f);
  __m256 k[3][4];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) k[i][j] = _mm256_set1_ps(m[i][j]);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
    const __m256 c0 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, kShift0), low));
    const __m256 c1 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, kShift1), low));
    const __m256 c2 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, kShift2), low));
    __m256i out = _mm256_and_si256(v, alpha_mask);
    const int shifts[3] = {kShift0, kShift1, kShift2};
    for (int i = 0; i < 3; ++i) {
      __m256 sum = _mm256_add_ps(_mm256_mul_ps(k[i][0], c0), _mm256_mul_ps(k[i][1], c1));
      sum = _mm256_add_ps(_mm256_add_ps(sum, _mm256_mul_ps(k[i][2], c2)), k[i][3]);
      const __m256i level = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(sum, zero), top));
      out = _mm256_or_si256(out, _mm256_sll_epi32(level, _mm_cvtsi32_si128(shifts[i])));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x), out);
  }
  PlainPixels<kAlphaFirst>(s, d, x, width, m, ToByte);
}

// Two pixels a register: each colour channel broadcast over its pixel's lanes, times the
// column of coefficients laid out in output-channel lanes, then held to 0..1 and the
// source's alpha lane put back.
template <bool kAlphaFirst>
[[gnu::target("avx2")]] void FloatsRowAvx2(const float* s, float* d, int width,
                                           const float (&m)[3][4]) {
  using L = Layout<kAlphaFirst>;
  constexpr int kBroadcast0 = L::c0 * 0x55;
  constexpr int kBroadcast1 = L::c1 * 0x55;
  constexpr int kBroadcast2 = L::c2 * 0x55;
  constexpr int kAlphaLanes = 0x11 << L::alpha;
  __m256 k[4];
  for (int j = 0; j < 4; ++j) {
    float lanes[4] = {};
    lanes[L::c0] = m[0][j];
    lanes[L::c1] = m[1][j];
    lanes[L::c2] = m[2][j];
    k[j] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(lanes));
  }
  const __m256 zero = _mm256_setzero_ps();
  const __m256 one = _mm256_set1_ps(1.0f);
  int x = 0;
  for (; x + 2 <= width; x += 2) {
    const __m256 v = _mm256_loadu_ps(s + 4 * x);
    __m256 sum = _mm256_add_ps(_mm256_mul_ps(k[0], _mm256_permute_ps(v, kBroadcast0)),
                               _mm256_mul_ps(k[1], _mm256_permute_ps(v, kBroadcast1)));
    sum = _mm256_add_ps(_mm256_add_ps(sum, _mm256_mul_ps(k[2], _mm256_permute_ps(v, kBroadcast2))),
                        k[3]);
    const __m256 held = _mm256_min_ps(_mm256_max_ps(sum, zero), one);
    _mm256_storeu_ps(d + 4 * x, _mm256_blend_ps(held, v, kAlphaLanes));
  }
  PlainPixels<kAlphaFirst>(s, d, x, width, m, Held01);
}

template <typename Sample, typename RowFn>
Status ForEachRow(const void* src, int src_stride, void* dst, int dst_stride, int width, int height,
                  const float m[3][4], RowFn row) {
  if (m == nullptr) return kNullPointer;
  if (Status s = CheckRows(src, src_stride, width, height, 4, sizeof(Sample)); s != kOk) return s;
  if (Status s = CheckRows(dst, dst_stride, width, height, 4, sizeof(Sample)); s != kOk) return s;
  // A local copy: the rows written cannot alias it.
  float local[3][4];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) local[i][j] = m[i][j];
  for (int y = 0; y < height; ++y)
    row(RowOf<Sample>(src, src_stride, y), RowOf<Sample>(dst, dst_stride, y), width, local);
  return kOk;
}

template <bool kAlphaFirst>
void BytesRow(const uint8_t* s, uint8_t* d, int width, const float (&m)[3][4]) {
  if (HasAvx2())
    BytesRowAvx2<kAlphaFirst>(s, d, width, m);
  else
    PlainPixels<kAlphaFirst>(s, d, 0, width, m, ToByte);
}

template <bool kAlphaFirst>
void FloatsRow(const float* s, float* d, int width, const float (&m)[3][4]) {
  if (HasAvx2())
    FloatsRowAvx2<kAlphaFirst>(s, d, width, m);
  else
    PlainPixels<kAlphaFirst>(s, d, 0, width, m, Held01);
}

}  // namespace

Status ColorTwistBytes(const void* src, int src_stride, void* dst, int dst_stride, int width,
                       int height, const float m[3][4], bool alpha_first) {
  return ForEachRow<uint8_t>(src, src_stride, dst, dst_stride, width, height, m,
                             alpha_first ? BytesRow<true> : BytesRow<false>);
}

Status ColorTwistFloatsClamped(const void* src, int src_stride, void* dst, int dst_stride,
                               int width, int height, const float m[3][4], bool alpha_first) {
  return ForEachRow<float>(src, src_stride, dst, dst_stride, width, height, m,
                           alpha_first ? FloatsRow<true> : FloatsRow<false>);
}

}  // namespace kit
