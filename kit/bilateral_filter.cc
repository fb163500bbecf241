#include "kit/bilateral_filter.h"

#include <immintrin.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "kit/hot_loop.h"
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
// both rounded to float.
//
// Buffer layout: the header, the row offsets and weights, the column offsets, one table
// of 256 floats per counted column and a copy of its first 32 entries, then, for the
// processor path that sums converted rows, a ring of window-height source rows as
// integers and as floats and the counted rows' pointers into it.
constexpr uint32_t kMagic = 0x4B42464Cu;
constexpr int kLevels = 256;
constexpr int kNearLevels = 32;
// Windows beyond this side are refused, so that every size below fits an int.
constexpr int kMaxWindow = 4096;

struct Header {
  uint32_t magic;
  int width, height, window_width, window_height;
  int columns, rows;  // counted taps along each side
};

constexpr std::size_t Align(std::size_t n) {
  return (n + 63) / 64 * 64;
}

struct Layout {
  std::size_t row_offsets, row_weights, column_offsets, tables, near, ring_ints, ring_floats,
      row_ints, row_floats, size;
  std::size_t span;  // samples per ring row
};

Layout LayoutFor(const Header& h) {
  Layout l{};
  l.span = Align(static_cast<std::size_t>(h.width) + h.window_width - 1);
  const std::size_t ring = l.span * h.window_height;
  l.row_offsets = Align(sizeof(Header));
  l.row_weights = l.row_offsets + Align(sizeof(int) * h.rows);
  l.column_offsets = l.row_weights + Align(sizeof(float) * h.rows);
  l.tables = l.column_offsets + Align(sizeof(int) * h.columns);
  l.near = l.tables + Align(sizeof(float) * kLevels * h.columns);
  l.ring_ints = l.near + Align(sizeof(float) * kNearLevels * h.columns);
  l.ring_floats = l.ring_ints + Align(sizeof(int) * ring);
  l.row_ints = l.ring_floats + Align(sizeof(float) * ring);
  l.row_floats = l.row_ints + Align(sizeof(int*) * h.rows);
  l.size = l.row_floats + Align(sizeof(float*) * h.rows);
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
  const float* tables;        // per counted column: 256 entries by |difference|
  const float* near;          // per counted column: its table's first 32 entries
};

Tables TablesOf(const void* buffer, const Layout& l) {
  const auto* base = static_cast<const uint8_t*>(buffer);
  return {reinterpret_cast<const Header*>(base),
          reinterpret_cast<const int*>(base + l.row_offsets),
          reinterpret_cast<const float*>(base + l.row_weights),
          reinterpret_cast<const int*>(base + l.column_offsets),
          reinterpret_cast<const float*>(base + l.tables),
          reinterpret_cast<const float*>(base + l.near)};
}

// The window rows of one output row for the converted-row path: each counted row and
// the centre row from the region's column 0, and the source row for the tail.
struct Rows {
  const int* const* ints;
  const float* const* floats;
  const int* centre;
  const uint8_t* src;
  int stride;
};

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
[[gnu::target("avx2")]] void FilterRowAvx2(const uint8_t* src, int stride, uint8_t* dst, int width,
                                           const Tables& t) {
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
        const __m256 w0 =
            _mm256_i32gather_ps(table, _mm256_abs_epi32(_mm256_sub_epi32(v0, centre0)), 4);
        const __m256 w1 =
            _mm256_i32gather_ps(table, _mm256_abs_epi32(_mm256_sub_epi32(v1, centre1)), 4);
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

// Thirty-two pixels per step in two vectors, over window rows converted once to 32-bit
// integers (the differences) and floats (the sums). Where every difference of a window
// row stays below 32, the weights come from the first 32 entries of each column's table
// held in two registers (a permute); a row with a larger difference is summed again with
// one permute per 32 entries its differences reach, or with gathers. All give the
// table's weights in the same order.

// The zero-masked forms with every lane selected: the unmasked intrinsics of g++ 12
// start from an undefined register, which its uninitialised-use warning flags.
constexpr __mmask16 kAll = 0xFFFF;

[[gnu::target("avx512f,avx512bw")]] inline __m512i LoadInts(const int* p) {
  return _mm512_loadu_si512(p);
}

[[gnu::target("avx512f,avx512bw")]] inline __m512i AbsDifference(__m512i a, __m512i b) {
  return _mm512_maskz_abs_epi32(kAll, _mm512_sub_epi32(a, b));
}

// table[d] for differences below chunks x 32: one permute per 32 entries, each lane
// taking the one of its chunk; beyond a few chunks a gather of the 16 lanes is cheaper.
constexpr int kMostPermutedChunks = 4;

[[gnu::target("avx512f,avx512bw")]] inline __m512 Lookup(const float* table, __m512i d,
                                                         int chunks) {
  if (chunks > kMostPermutedChunks)
    return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), kAll, d, table, 4);
  const __m512i chunk = _mm512_maskz_srli_epi32(kAll, d, 5);
  __m512 w = _mm512_permutex2var_ps(_mm512_loadu_ps(table), d, _mm512_loadu_ps(table + 16));
  for (int k = 1; k < chunks; ++k) {
    const __mmask16 mine = _mm512_cmpeq_epi32_mask(chunk, _mm512_set1_epi32(k));
    const float* part = table + k * kNearLevels;
    w = _mm512_mask_mov_ps(
        w, mine, _mm512_permutex2var_ps(_mm512_loadu_ps(part), d, _mm512_loadu_ps(part + 16)));
  }
  return w;
}

// One source row from column -window_width / 2 on, as integers and floats.
[[gnu::target("avx512f,avx512bw")]] void ConvertRow(const uint8_t* src, int length, int* ints,
                                                    float* floats) {
  for (int i = 0; i < length; ++i) {
    ints[i] = src[i];
    floats[i] = static_cast<float>(src[i]);
  }
}

[[gnu::target("avx512f,avx512bw")]] void FilterRowAvx512(const Rows& rows, uint8_t* dst, int width,
                                                         const Tables& t) {
  const int count = t.header->rows, columns = t.header->columns;
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const __m512i centre0 = LoadInts(rows.centre + x);
    const __m512i centre1 = LoadInts(rows.centre + x + 16);
    __m512 numerator0 = _mm512_setzero_ps(), weights0 = _mm512_setzero_ps();
    __m512 numerator1 = _mm512_setzero_ps(), weights1 = _mm512_setzero_ps();
    for (int r = 0; r < count; ++r) {
      const int* ints = rows.ints[r] + x;
      const float* floats = rows.floats[r] + x;
      __m512 rn0 = _mm512_setzero_ps(), rw0 = _mm512_setzero_ps();
      __m512 rn1 = _mm512_setzero_ps(), rw1 = _mm512_setzero_ps();
      __m512i spread = _mm512_setzero_si512();
      for (int c = 0; c < columns; ++c) {
        const int offset = t.column_offsets[c];
        const float* near = t.near + c * kNearLevels;
        const __m512 near0 = _mm512_loadu_ps(near);
        const __m512 near1 = _mm512_loadu_ps(near + 16);
        const __m512i d0 = AbsDifference(LoadInts(ints + offset), centre0);
        const __m512i d1 = AbsDifference(LoadInts(ints + offset + 16), centre1);
        spread = _mm512_or_si512(spread, _mm512_or_si512(d0, d1));
        const __m512 w0 = _mm512_permutex2var_ps(near0, d0, near1);
        const __m512 w1 = _mm512_permutex2var_ps(near0, d1, near1);
        rw0 = _mm512_add_ps(rw0, w0);
        rw1 = _mm512_add_ps(rw1, w1);
        rn0 = _mm512_add_ps(rn0, _mm512_mul_ps(w0, _mm512_loadu_ps(floats + offset)));
        rn1 = _mm512_add_ps(rn1, _mm512_mul_ps(w1, _mm512_loadu_ps(floats + offset + 16)));
      }
      alignas(64) int lanes[16];
      _mm512_store_si512(lanes, spread);
      int widest = 0;
      for (int lane : lanes) widest |= lane;
      if (widest >= kNearLevels) {
        const int chunks = widest / kNearLevels + 1;
        rn0 = rw0 = rn1 = rw1 = _mm512_setzero_ps();
        for (int c = 0; c < columns; ++c) {
          const int offset = t.column_offsets[c];
          const float* table = t.tables + c * kLevels;
          const __m512 w0 = Lookup(table, AbsDifference(LoadInts(ints + offset), centre0), chunks);
          const __m512 w1 =
              Lookup(table, AbsDifference(LoadInts(ints + offset + 16), centre1), chunks);
          rw0 = _mm512_add_ps(rw0, w0);
          rw1 = _mm512_add_ps(rw1, w1);
          rn0 = _mm512_add_ps(rn0, _mm512_mul_ps(w0, _mm512_loadu_ps(floats + offset)));
          rn1 = _mm512_add_ps(rn1, _mm512_mul_ps(w1, _mm512_loadu_ps(floats + offset + 16)));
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
    for (int i = 0; i < 32; ++i) dst[x + i] = Mean(n[i], w[i], rows.centre[x + i]);
  }
  FilterRowAvx2(rows.src + x, rows.stride, dst + x, width - x, t);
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
  const Header h{kMagic, width, height, window_width, window_height, window_width, window_height};
  const std::size_t bytes = LayoutFor(h).size;
  if (bytes > static_cast<std::size_t>(INT_MAX)) return kBadSize;
  *size = static_cast<int>(bytes);
  return kOk;
}

Status InitBilateralFilter(int width, int height, int window_width, int window_height,
                           float value_sigma2, float position_sigma2, int kernel_step,
                           void* buffer) {
  if (buffer == nullptr) return kNullPointer;
  int size = 0;
  if (Status s = BilateralFilterBufferSize(width, height, window_width, window_height, &size);
      s != kOk) {
    return s;
  }
  if (!(value_sigma2 > 0.0f) || !(position_sigma2 > 0.0f) || std::isinf(value_sigma2) ||
      std::isinf(position_sigma2) || kernel_step < 1) {
    return kBadArgument;
  }
  const int columns = TapsFor(window_width, kernel_step);
  const int rows = TapsFor(window_height, kernel_step);
  const Header header{kMagic, width, height, window_width, window_height, columns, rows};
  const Layout l = LayoutFor(header);
  auto* base = static_cast<uint8_t*>(buffer);
  std::memcpy(base, &header, sizeof header);
  auto* row_offsets = reinterpret_cast<int*>(base + l.row_offsets);
  auto* row_weights = reinterpret_cast<float*>(base + l.row_weights);
  auto* column_offsets = reinterpret_cast<int*>(base + l.column_offsets);
  auto* tables = reinterpret_cast<float*>(base + l.tables);
  auto* near = reinterpret_cast<float*>(base + l.near);
  const double position = 2.0 * position_sigma2, value = 2.0 * value_sigma2;
  float range[kLevels];
  for (int d = 0; d < kLevels; ++d) range[d] = static_cast<float>(std::exp(-d * d / value));
  for (int r = 0; r < rows; ++r) {
    const int dy = r * kernel_step - window_height / 2;
    row_offsets[r] = dy;
    row_weights[r] = static_cast<float>(std::exp(-dy * dy / position));
  }
  for (int c = 0; c < columns; ++c) {
    const int dx = c * kernel_step - window_width / 2;
    column_offsets[c] = dx;
    const float spatial = static_cast<float>(std::exp(-dx * dx / position));
    for (int d = 0; d < kLevels; ++d) tables[c * kLevels + d] = spatial * range[d];
    std::memcpy(near + c * kNearLevels, tables + c * kLevels, sizeof(float) * kNearLevels);
  }
  return kOk;
}

namespace {

// The converted-row path: each source row is converted once, when it enters the ring of
// window-height rows, and read from there by every output row whose window holds it.
[[gnu::target("avx512f,avx512bw")]] void FilterAvx512(const uint8_t* src, int src_stride,
                                                      uint8_t* dst, int dst_stride, const Header& h,
                                                      const Layout& l, uint8_t* base) {
  const Tables t = TablesOf(base, l);
  auto* ring_ints = reinterpret_cast<int*>(base + l.ring_ints);
  auto* ring_floats = reinterpret_cast<float*>(base + l.ring_floats);
  auto* row_ints = reinterpret_cast<const int**>(base + l.row_ints);
  auto* row_floats = reinterpret_cast<const float**>(base + l.row_floats);
  const int kh = h.window_height, above = kh / 2, left = h.window_width / 2;
  const int length = h.width + h.window_width - 1;
  // Source row sy (from -above on) lives in slot (sy + above) mod kh.
  const auto slot = [&](int sy) { return static_cast<std::size_t>((sy + above) % kh) * l.span; };
  const auto convert = [&](int sy) {
    ConvertRow(RowOf<uint8_t>(src, src_stride, sy) - left, length, ring_ints + slot(sy),
               ring_floats + slot(sy));
  };
  for (int sy = -above; sy < kh - above - 1; ++sy) convert(sy);
  for (int y = 0; y < h.height; ++y) {
    convert(y + kh - above - 1);
    for (int r = 0; r < h.rows; ++r) {
      row_ints[r] = ring_ints + slot(y + t.row_offsets[r]) + left;
      row_floats[r] = ring_floats + slot(y + t.row_offsets[r]) + left;
    }
    const Rows rows{row_ints, row_floats, ring_ints + slot(y) + left,
                    RowOf<uint8_t>(src, src_stride, y), src_stride};
    FilterRowAvx512(rows, RowOf<uint8_t>(dst, dst_stride, y), h.width, t);
  }
}

}  // namespace

namespace {

// Flushes subnormal inputs and results to zero for the length of a filter call. The
// weights of far differences fall below the normal range, where every operation would
// take the processor's slow path; they lie far below the last bit of any sum that holds
// a normal weight (the centre's is 1), so flushing them changes no mean.
class FlushSubnormals {
 public:
  FlushSubnormals() : saved_(_mm_getcsr()) {
    _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
  }
  ~FlushSubnormals() { _mm_setcsr(saved_); }
  FlushSubnormals(const FlushSubnormals&) = delete;
  FlushSubnormals& operator=(const FlushSubnormals&) = delete;

 private:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  unsigned saved_;
};

}  // namespace

Status BilateralFilter(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                       int height, int window_width, int window_height, void* buffer) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  if (buffer == nullptr) return kNullPointer;
  Header h;
  std::memcpy(&h, buffer, sizeof h);
  if (h.magic != kMagic || h.width != width || h.height != height ||
      h.window_width != window_width || h.window_height != window_height) {
    return kBadArgument;
  }
  const Layout l = LayoutFor(h);
  auto* base = static_cast<uint8_t*>(buffer);
  const FlushSubnormals flush;
  if (HasAvx512()) {
    FilterAvx512(src, src_stride, dst, dst_stride, h, l, base);
    return kOk;
  }
  const Tables t = TablesOf(base, l);
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = RowOf<uint8_t>(src, src_stride, y);
    uint8_t* d = RowOf<uint8_t>(dst, dst_stride, y);
    if (HasAvx2())
      FilterRowAvx2(s, src_stride, d, width, t);
    else
      FilterRowScalar(s, src_stride, d, 0, width, t);
  }
  return kOk;
}

}  // namespace kit
