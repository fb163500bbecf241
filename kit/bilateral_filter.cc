#include "kit/bilateral_filter.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "kit/image_rows.h"

namespace kit {
namespace {

// The Gaussian's exponent is separable: the weight of a tap is the product of one table
// entry per window column (the column's spatial weight times the range weight of the
// difference) and one spatial weight per window row. Each row of the window is summed
// first and then scaled by its row weight, in the same order on every processor path, so
// that all paths give the same bytes.
//
// Each table entry is the product of the column's spatial weight and the range weight,
// both rounded to float, so a path that multiplies the two on the fly gets the same
// value as one that reads the table.
//
// Buffer layout: the header, the row offsets and weights, the column offsets and
// weights, the range weights, then one table of 256 floats per counted column.
constexpr uint32_t kMagic = 0x4B42464Cu;
constexpr int kLevels = 256;
// Windows beyond this side are refused, so that every size below fits an int.
constexpr int kMaxWindow = 4096;

struct Header {
  uint32_t magic;
  int width, height, window_width, window_height;
  int columns, rows;  // counted taps along each side
};

constexpr std::size_t Align(std::size_t n) {
  return (n + 31) / 32 * 32;
}

struct Layout {
  std::size_t row_offsets, row_weights, column_offsets, column_weights, range, tables, size;
};

Layout LayoutFor(int columns, int rows) {
  Layout l{};
  l.row_offsets = Align(sizeof(Header));
  l.row_weights = l.row_offsets + Align(sizeof(int) * rows);
  l.column_offsets = l.row_weights + Align(sizeof(float) * rows);
  l.column_weights = l.column_offsets + Align(sizeof(int) * columns);
  l.range = l.column_weights + Align(sizeof(float) * columns);
  l.tables = l.range + Align(sizeof(float) * kLevels);
  l.size = l.tables + sizeof(float) * kLevels * columns;
  return l;
}

// Counted taps of the kernel: every step-th of the window side, from its first.
int TapsFor(int window, int step) {
  return (window + step - 1) / step;
}

struct Tables {
  const Header* header;
  const int* row_offsets;     // window row minus the centre row
  const float* row_weights;   // spatial weight of each counted row
  const int* column_offsets;  // window column minus the centre column
  const float* column_weights;  // spatial weight of each counted column
  const float* range;           // range weight by |difference|
  const float* tables;          // per counted column: 256 entries by |difference|
};

Tables TablesOf(const void* buffer) {
  const auto* base = static_cast<const uint8_t*>(buffer);
  const auto* header = reinterpret_cast<const Header*>(base);
  const Layout l = LayoutFor(header->columns, header->rows);
  return {header, reinterpret_cast<const int*>(base + l.row_offsets),
          reinterpret_cast<const float*>(base + l.row_weights),
          reinterpret_cast<const int*>(base + l.column_offsets),
          reinterpret_cast<const float*>(base + l.column_weights),
          reinterpret_cast<const float*>(base + l.range),
          reinterpret_cast<const float*>(base + l.tables)};
}

inline uint8_t Mean(float numerator, float weights, int centre) {
  // The centre always weighs 1 when counted; without it, weights that all underflow
  // leave the pixel as it was.
  if (!(weights > 0.0f)) return static_cast<uint8_t>(centre);
  return static_cast<uint8_t>(static_cast<int>(numerator / weights + 0.5f));
}

// One pixel in the common order of the sums.
inline uint8_t FilterPixel(const uint8_t* src, int stride, int x, const Tables& t) {
  const int centre = src[x];
  float numerator = 0.0f, weights = 0.0f;
  for (int r = 0; r < t.header->rows; ++r) {
    const uint8_t* row = src + static_cast<ptrdiff_t>(t.row_offsets[r]) * stride + x;
    float row_numerator = 0.0f, row_weights = 0.0f;
    for (int c = 0; c < t.header->columns; ++c) {
      const int v = row[t.column_offsets[c]];
      const int d = v > centre ? v - centre : centre - v;
      const float w = t.tables[c * kLevels + d];
      row_weights = row_weights + w;
      row_numerator = row_numerator + w * static_cast<float>(v);
    }
    weights = weights + row_weights * t.row_weights[r];
    numerator = numerator + row_numerator * t.row_weights[r];
  }
  return Mean(numerator, weights, centre);
}

void FilterRowScalar(const uint8_t* src, int stride, uint8_t* dst, int from, int to,
                     const Tables& t) {
  for (int x = from; x < to; ++x) dst[x] = FilterPixel(src, stride, x, t);
}

// Eight pixels per vector, two vectors per step; the tail goes to the scalar form, whose
// arithmetic is the same.
[[gnu::target("avx2")]] void FilterRowAvx2(const uint8_t* src, int stride, uint8_t* dst,
                                           int width, const Tables& t) {
  const int rows = t.header->rows, columns = t.header->columns;
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m256i centre0 =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + x)));
    const __m256i centre1 =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + x + 8)));
    __m256 numerator0 = _mm256_setzero_ps(), weights0 = _mm256_setzero_ps();
    __m256 numerator1 = _mm256_setzero_ps(), weights1 = _mm256_setzero_ps();
    for (int r = 0; r < rows; ++r) {
      const uint8_t* row = src + static_cast<ptrdiff_t>(t.row_offsets[r]) * stride + x;
      __m256 rn0 = _mm256_setzero_ps(), rw0 = _mm256_setzero_ps();
      __m256 rn1 = _mm256_setzero_ps(), rw1 = _mm256_setzero_ps();
      for (int c = 0; c < columns; ++c) {
        const uint8_t* q = row + t.column_offsets[c];
        const float* table = t.tables + c * kLevels;
        const __m256i v0 =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)));
        const __m256i v1 =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + 8)));
        const __m256 w0 = _mm256_i32gather_ps(table, _mm256_abs_epi32(_mm256_sub_epi32(v0, centre0)), 4);
        const __m256 w1 = _mm256_i32gather_ps(table, _mm256_abs_epi32(_mm256_sub_epi32(v1, centre1)), 4);
        rw0 = _mm256_add_ps(rw0, w0);
        rw1 = _mm256_add_ps(rw1, w1);
        rn0 = _mm256_add_ps(rn0, _mm256_mul_ps(w0, _mm256_cvtepi32_ps(v0)));
        rn1 = _mm256_add_ps(rn1, _mm256_mul_ps(w1, _mm256_cvtepi32_ps(v1)));
      }
      const __m256 gy = _mm256_set1_ps(t.row_weights[r]);
      weights0 = _mm256_add_ps(weights0, _mm256_mul_ps(rw0, gy));
      weights1 = _mm256_add_ps(weights1, _mm256_mul_ps(rw1, gy));
      numerator0 = _mm256_add_ps(numerator0, _mm256_mul_ps(rn0, gy));
      numerator1 = _mm256_add_ps(numerator1, _mm256_mul_ps(rn1, gy));
    }
    alignas(32) float n[16], w[16];
    _mm256_store_ps(n, numerator0);
    _mm256_store_ps(n + 8, numerator1);
    _mm256_store_ps(w, weights0);
    _mm256_store_ps(w + 8, weights1);
    for (int i = 0; i < 16; ++i) dst[x + i] = Mean(n[i], w[i], src[x + i]);
  }
  FilterRowScalar(src, stride, dst, x, width, t);
}

// Thirty-two pixels per step in two vectors. Where every difference of a window row
// stays below 32, the range weights come from two registers (a permute) instead of a
// gather; a row with a larger difference is summed again through the tables. Both give
// the same weights in the same order.
constexpr int kNearLevels = 32;

[[gnu::target("avx512f,avx512bw")]] inline __m512 WeightOfNear(__m512i d, __m512 near0,
                                                               __m512 near1, __m512 gx) {
  return _mm512_mul_ps(_mm512_permutex2var_ps(near0, d, near1), gx);
}

// The zero-masked forms with every lane selected: the unmasked intrinsics of g++ 12
// start from an undefined register, which its uninitialised-use warning flags.
constexpr __mmask16 kAll = 0xFFFF;

[[gnu::target("avx512f,avx512bw")]] inline __m512i Load16(const uint8_t* p) {
  return _mm512_maskz_cvtepu8_epi32(kAll, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

[[gnu::target("avx512f,avx512bw")]] inline __m512i AbsDifference(__m512i a, __m512i b) {
  return _mm512_maskz_abs_epi32(kAll, _mm512_sub_epi32(a, b));
}

[[gnu::target("avx512f,avx512bw")]] inline __m512 ToFloat(__m512i v) {
  return _mm512_maskz_cvtepi32_ps(kAll, v);
}

[[gnu::target("avx512f,avx512bw")]] inline __m512 Gather(const float* table, __m512i d) {
  return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), kAll, d, table, 4);
}

[[gnu::target("avx512f,avx512bw")]] void FilterRowAvx512(const uint8_t* src, int stride,
                                                         uint8_t* dst, int width,
                                                         const Tables& t) {
  const int rows = t.header->rows, columns = t.header->columns;
  const __m512 near0 = _mm512_loadu_ps(t.range);
  const __m512 near1 = _mm512_loadu_ps(t.range + 16);
  const __m512i far = _mm512_set1_epi32(~(kNearLevels - 1));
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const __m512i centre0 = Load16(src + x);
    const __m512i centre1 = Load16(src + x + 16);
    __m512 numerator0 = _mm512_setzero_ps(), weights0 = _mm512_setzero_ps();
    __m512 numerator1 = _mm512_setzero_ps(), weights1 = _mm512_setzero_ps();
    for (int r = 0; r < rows; ++r) {
      const uint8_t* row = src + static_cast<ptrdiff_t>(t.row_offsets[r]) * stride + x;
      __m512 rn0 = _mm512_setzero_ps(), rw0 = _mm512_setzero_ps();
      __m512 rn1 = _mm512_setzero_ps(), rw1 = _mm512_setzero_ps();
      __m512i spread = _mm512_setzero_si512();
      for (int c = 0; c < columns; ++c) {
        const uint8_t* q = row + t.column_offsets[c];
        const __m512 gx = _mm512_set1_ps(t.column_weights[c]);
        const __m512i v0 = Load16(q);
        const __m512i v1 = Load16(q + 16);
        const __m512i d0 = AbsDifference(v0, centre0);
        const __m512i d1 = AbsDifference(v1, centre1);
        spread = _mm512_or_si512(spread, _mm512_or_si512(d0, d1));
        const __m512 w0 = WeightOfNear(d0, near0, near1, gx);
        const __m512 w1 = WeightOfNear(d1, near0, near1, gx);
        rw0 = _mm512_add_ps(rw0, w0);
        rw1 = _mm512_add_ps(rw1, w1);
        rn0 = _mm512_add_ps(rn0, _mm512_mul_ps(w0, ToFloat(v0)));
        rn1 = _mm512_add_ps(rn1, _mm512_mul_ps(w1, ToFloat(v1)));
      }
      if (_mm512_test_epi32_mask(spread, far) != 0) {
        rn0 = rw0 = rn1 = rw1 = _mm512_setzero_ps();
        for (int c = 0; c < columns; ++c) {
          const uint8_t* q = row + t.column_offsets[c];
          const float* table = t.tables + c * kLevels;
          const __m512i v0 = Load16(q);
          const __m512i v1 = Load16(q + 16);
          const __m512 w0 = Gather(table, AbsDifference(v0, centre0));
          const __m512 w1 = Gather(table, AbsDifference(v1, centre1));
          rw0 = _mm512_add_ps(rw0, w0);
          rw1 = _mm512_add_ps(rw1, w1);
          rn0 = _mm512_add_ps(rn0, _mm512_mul_ps(w0, ToFloat(v0)));
          rn1 = _mm512_add_ps(rn1, _mm512_mul_ps(w1, ToFloat(v1)));
        }
      }
      const __m512 gy = _mm512_set1_ps(t.row_weights[r]);
      weights0 = _mm512_add_ps(weights0, _mm512_mul_ps(rw0, gy));
      weights1 = _mm512_add_ps(weights1, _mm512_mul_ps(rw1, gy));
      numerator0 = _mm512_add_ps(numerator0, _mm512_mul_ps(rn0, gy));
      numerator1 = _mm512_add_ps(numerator1, _mm512_mul_ps(rn1, gy));
    }
    alignas(64) float n[32], w[32];
    _mm512_store_ps(n, numerator0);
    _mm512_store_ps(n + 16, numerator1);
    _mm512_store_ps(w, weights0);
    _mm512_store_ps(w + 16, weights1);
    for (int i = 0; i < 32; ++i) dst[x + i] = Mean(n[i], w[i], src[x + i]);
  }
  FilterRowAvx2(src + x, stride, dst + x, width - x, t);
}

bool WindowOk(int width, int height, int window_width, int window_height) {
  return width >= 1 && height >= 1 && window_width >= 1 && window_height >= 1 &&
         window_width <= kMaxWindow && window_height <= kMaxWindow;
}

}  // namespace

Status BilateralFilterBufferSize(int width, int height, int window_width, int window_height,
                                 int* size) {
  if (size == nullptr) return kNullPointer;
  if (!WindowOk(width, height, window_width, window_height)) return kBadSize;
  // The largest layout, that of kernel step 1.
  *size = static_cast<int>(LayoutFor(window_width, window_height).size);
  return kOk;
}

Status InitBilateralFilter(int width, int height, int window_width, int window_height,
                           float value_sigma2, float position_sigma2, int kernel_step,
                           void* buffer) {
  if (buffer == nullptr) return kNullPointer;
  if (!WindowOk(width, height, window_width, window_height)) return kBadSize;
  if (!(value_sigma2 > 0.0f) || !(position_sigma2 > 0.0f) || std::isinf(value_sigma2) ||
      std::isinf(position_sigma2) || kernel_step < 1) {
    return kBadArgument;
  }
  const int columns = TapsFor(window_width, kernel_step);
  const int rows = TapsFor(window_height, kernel_step);
  const Layout l = LayoutFor(columns, rows);
  auto* base = static_cast<uint8_t*>(buffer);
  const Header header{kMagic, width, height, window_width, window_height, columns, rows};
  std::memcpy(base, &header, sizeof header);
  auto* row_offsets = reinterpret_cast<int*>(base + l.row_offsets);
  auto* row_weights = reinterpret_cast<float*>(base + l.row_weights);
  auto* column_offsets = reinterpret_cast<int*>(base + l.column_offsets);
  auto* column_weights = reinterpret_cast<float*>(base + l.column_weights);
  auto* range = reinterpret_cast<float*>(base + l.range);
  auto* tables = reinterpret_cast<float*>(base + l.tables);
  const double position = 2.0 * position_sigma2, value = 2.0 * value_sigma2;
  for (int d = 0; d < kLevels; ++d) range[d] = static_cast<float>(std::exp(-d * d / value));
  for (int r = 0; r < rows; ++r) {
    const int dy = r * kernel_step - window_height / 2;
    row_offsets[r] = dy;
    row_weights[r] = static_cast<float>(std::exp(-dy * dy / position));
  }
  for (int c = 0; c < columns; ++c) {
    const int dx = c * kernel_step - window_width / 2;
    column_offsets[c] = dx;
    column_weights[c] = static_cast<float>(std::exp(-dx * dx / position));
    for (int d = 0; d < kLevels; ++d) tables[c * kLevels + d] = column_weights[c] * range[d];
  }
  return kOk;
}

Status BilateralFilter(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                       int height, int window_width, int window_height, const void* buffer) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  if (buffer == nullptr) return kNullPointer;
  const Tables t = TablesOf(buffer);
  if (t.header->magic != kMagic || t.header->width != width || t.header->height != height ||
      t.header->window_width != window_width || t.header->window_height != window_height) {
    return kBadArgument;
  }
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  const bool avx2 = __builtin_cpu_supports("avx2");
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    if (avx512)
      FilterRowAvx512(s, src_stride, d, width, t);
    else if (avx2)
      FilterRowAvx2(s, src_stride, d, width, t);
    else
      FilterRowScalar(s, src_stride, d, 0, width, t);
  }
  return kOk;
}

}  // namespace kit
