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

// The byte of each of four pixels at position `at` of a 128-bit lane, widened to 32 bits.
[[gnu::target("avx2")]] inline __m256i ByteLanes(int at) {
  const char z = -1;
  const char a = static_cast<char>(at);
  return _mm256_setr_epi8(a, z, z, z, a + 4, z, z, z, a + 8, z, z, z, a + 12, z, z, z, a, z, z, z,
                          a + 4, z, z, z, a + 8, z, z, z, a + 12, z, z, z);
}

// Eight pixels a step: each colour byte widened to a float lane, the three sums rounded by
// the conversion (to nearest, halves to even), then packed back with saturation (0 or less
// to 0, 255 or more to 255) beside the source's alpha.
template <bool kAlphaFirst>
[[gnu::target("avx2")]] void BytesRowAvx2(const uint8_t* s, uint8_t* d, int width,
                                          const float (&m)[3][4]) {
  using L = Layout<kAlphaFirst>;
  const __m256i take0 = ByteLanes(L::c0), take1 = ByteLanes(L::c1), take2 = ByteLanes(L::c2);
  const __m256i take_alpha = ByteLanes(L::alpha);
  // Bytes of memory positions 0..3 of four pixels, as the packs leave them, to pixel order.
  const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                              0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  __m256 k[3][4];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) k[i][j] = _mm256_set1_ps(m[i][j]);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
    const __m256 c0 = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(v, take0));
    const __m256 c1 = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(v, take1));
    const __m256 c2 = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(v, take2));
    __m256i level[4];
    for (int i = 0; i < 3; ++i) {
      __m256 sum = _mm256_add_ps(_mm256_mul_ps(k[i][0], c0), _mm256_mul_ps(k[i][1], c1));
      sum = _mm256_add_ps(_mm256_add_ps(sum, _mm256_mul_ps(k[i][2], c2)), k[i][3]);
      level[i] = _mm256_cvtps_epi32(sum);
    }
    level[3] = _mm256_shuffle_epi8(v, take_alpha);
    // In memory order: alpha-last c0 c1 c2 alpha, alpha-first alpha c2 c1 c0.
    const __m256i q0 = kAlphaFirst ? level[3] : level[0];
    const __m256i q1 = kAlphaFirst ? level[2] : level[1];
    const __m256i q2 = kAlphaFirst ? level[1] : level[2];
    const __m256i q3 = kAlphaFirst ? level[0] : level[3];
    const __m256i packed =
        _mm256_packus_epi16(_mm256_packs_epi32(q0, q1), _mm256_packs_epi32(q2, q3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x),
                        _mm256_shuffle_epi8(packed, interleave));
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

// The AVX2 rows where the processor has them, the plain ones elsewhere.
template <bool kAlphaFirst, typename Sample, auto kAvx2, auto kFinish>
void DispatchedRow(const Sample* s, Sample* d, int width, const float (&m)[3][4]) {
  if (HasAvx2())
    kAvx2(s, d, width, m);
  else
    PlainPixels<kAlphaFirst>(s, d, 0, width, m, kFinish);
}

template <bool kAlphaFirst>
constexpr auto BytesRow = DispatchedRow<kAlphaFirst, uint8_t, BytesRowAvx2<kAlphaFirst>, ToByte>;
template <bool kAlphaFirst>
constexpr auto FloatsRow = DispatchedRow<kAlphaFirst, float, FloatsRowAvx2<kAlphaFirst>, Held01>;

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
