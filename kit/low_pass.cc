#include "kit/low_pass.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/replicate_border.h"
#include "kit/work_buffer.h"

namespace kit {
namespace {

// Bytes: sums of up to 9 x 255 fit 16-bit lanes, and (S + 5) x 455 >> 12 is the high half
// of (S + 5) x 7280, one 16-bit multiply.
constexpr uint16_t kRoundBias = 5;
constexpr uint16_t kNinthScale = 7280;

KIT_HOT_WIDE void ColumnSums(const uint8_t* __restrict above, const uint8_t* __restrict row,
                             const uint8_t* __restrict below, uint16_t* __restrict sums,
                             int count) {
  for (int x = 0; x < count; ++x) sums[x] = static_cast<uint16_t>(above[x] + row[x] + below[x]);
}

KIT_HOT_WIDE void RowMeans(const uint16_t* __restrict sums, uint8_t* __restrict out, int width) {
  for (int x = 0; x < width; ++x) {
    const uint32_t s = static_cast<uint16_t>(sums[x] + sums[x + 1] + sums[x + 2] + kRoundBias);
    out[x] = static_cast<uint8_t>((s * kNinthScale) >> 16);
  }
}

KIT_HOT_WIDE void ColumnSums(const float* __restrict above, const float* __restrict row,
                             const float* __restrict below, float* __restrict sums, int count) {
  for (int x = 0; x < count; ++x) sums[x] = (above[x] + row[x]) + below[x];
}

KIT_HOT_WIDE void RowMeans(const float* __restrict sums, float* __restrict out, int width) {
  for (int x = 0; x < width; ++x) out[x] = ((sums[x] + sums[x + 1]) + sums[x + 2]) / 9.0f;
}

template <typename T>
struct SumOf;
template <>
struct SumOf<uint8_t> {
  using Type = uint16_t;
};
template <>
struct SumOf<float> {
  using Type = float;
};

// One row of a pass: out[0, width) from the rows above, row and below, each read from
// pixel -1 to pixel width.
template <typename T>
void PassRow(const T* above, const T* row, const T* below, T* out, int width,
             typename SumOf<T>::Type* sums) {
  ColumnSums(above - 1, row - 1, below - 1, sums, width + 2);
  RowMeans(sums, out, width);
}

// Bytes with vectors. Every byte row is split as it is loaded into two planes of 16-bit
// lanes, the even pixels (lane i holds pixel 2i, the low byte of a 16-bit word) and the
// odd ones (pixel 2i + 1), so that column sums are plain lane additions and nothing is
// widened or packed, and the means are merged back into bytes as they are stored. Lane i
// of the even means adds the odd column sum of lane i - 1, lane i of the odd means the
// even column sum of lane i + 1: both are the column sums of the neighbouring vector
// shifted in by one lane. Two output rows are made at a time, sharing the sum of the two
// input rows between them. The rows a sweep keeps between its passes stay bytes: the
// passes are bound by the traffic between the core's caches, and bytes carry half of it.
//
// The kernel is written once over the lane operations of an instruction set, a struct of
// them for AVX2 and one for AVX-512, and compiled once per set (low_pass_rows.inc, included
// into a namespace of each), every function of a copy enabling its set. Its vectors then only
// ever pass between functions of one calling convention, which clang checks call by call
// before it inlines anything; each copy's entry is flattened, so that none of those calls
// remains.
#define KIT_AVX2 [[gnu::target("avx2")]]
#define KIT_AVX512 [[gnu::target("avx2,avx512f,avx512bw")]]

// (S x 3641 + 2^14) >> 15, the rounded high half of one signed 16-bit multiply, equals
// (S + 5) x 455 >> 12 for every neighbourhood sum S from 0 to 9 x 255.
constexpr int16_t kNinthRounded = 3641;

struct Avx2Lanes {
  using Vector = __m256i;
  static constexpr int kLanes = 16;

  KIT_AVX2 static Vector Load(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  KIT_AVX2 static void Store(uint8_t* p, Vector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  KIT_AVX2 static Vector Add(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
  KIT_AVX2 static Vector Even(Vector bytes) {
    return _mm256_and_si256(bytes, _mm256_set1_epi16(0x00FF));
  }
  KIT_AVX2 static Vector Odd(Vector bytes) { return _mm256_srli_epi16(bytes, 8); }
  KIT_AVX2 static Vector Merge(Vector even, Vector odd) {
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
  }
  KIT_AVX2 static Vector Ninths(Vector sums) {
    return _mm256_mulhrs_epi16(sums, _mm256_set1_epi16(kNinthRounded));
  }
  // Lane i of v moved to lane i + 1, the last lane of before to lane 0.
  KIT_AVX2 static Vector ShiftedUp(Vector before, Vector v) {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(before, v, 0x21), 14);
  }
  // Lane i of v moved to lane i - 1, lane 0 of after to the last lane.
  KIT_AVX2 static Vector ShiftedDown(Vector v, Vector after) {
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, after, 0x21), v, 2);
  }
  KIT_AVX2 static Vector InFirst(int v) {
    return _mm256_insert_epi16(_mm256_setzero_si256(), static_cast<int16_t>(v), 0);
  }
  KIT_AVX2 static Vector InLast(int v) {
    return _mm256_insert_epi16(_mm256_setzero_si256(), static_cast<int16_t>(v), 15);
  }
};

struct Avx512Lanes {
  using Vector = __m512i;
  static constexpr int kLanes = 32;

  KIT_AVX512 static Vector Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
  KIT_AVX512 static void Store(uint8_t* p, Vector v) { _mm512_storeu_si512(p, v); }
  KIT_AVX512 static Vector Add(Vector a, Vector b) { return _mm512_add_epi16(a, b); }
  KIT_AVX512 static Vector Even(Vector bytes) {
    return _mm512_and_si512(bytes, _mm512_set1_epi16(0x00FF));
  }
  KIT_AVX512 static Vector Odd(Vector bytes) { return _mm512_srli_epi16(bytes, 8); }
  KIT_AVX512 static Vector Merge(Vector even, Vector odd) {
    return _mm512_or_si512(even, _mm512_slli_epi16(odd, 8));
  }
  KIT_AVX512 static Vector Ninths(Vector sums) {
    return _mm512_mulhrs_epi16(sums, _mm512_set1_epi16(kNinthRounded));
  }
  KIT_AVX512 static Vector ShiftedUp(Vector before, Vector v) {
    return _mm512_alignr_epi8(v, _mm512_maskz_alignr_epi64(0xFF, v, before, 6), 14);
  }
  KIT_AVX512 static Vector ShiftedDown(Vector v, Vector after) {
    return _mm512_alignr_epi8(_mm512_maskz_alignr_epi64(0xFF, after, v, 2), v, 2);
  }
  KIT_AVX512 static Vector InFirst(int v) {
    return _mm512_maskz_set1_epi16(1u, static_cast<int16_t>(v));
  }
  KIT_AVX512 static Vector InLast(int v) {
    return _mm512_maskz_set1_epi16(1u << 31, static_cast<int16_t>(v));
  }
};

// Room for the input rows of two output rows, whatever the count.
constexpr int kMostInputRows = 4;

// count + 2 byte rows, read from pixel -1 to pixel 2 x lanes + 1, and the count rows
// made from them.
template <int count>
struct ByteRows {
  const uint8_t* in[kMostInputRows];
  uint8_t* out[count];

  int Column(int r, int p) const { return in[r][p] + in[r + 1][p] + in[r + 2][p]; }
};

namespace avx2 {
using L = Avx2Lanes;
#define KIT_LANES_TARGET KIT_AVX2
#include "kit/low_pass_rows.inc"
#undef KIT_LANES_TARGET
}  // namespace avx2

namespace avx512 {
using L = Avx512Lanes;
#define KIT_LANES_TARGET KIT_AVX512
#include "kit/low_pass_rows.inc"
#undef KIT_LANES_TARGET
}  // namespace avx512

// One pass over a region whose border the caller's image holds.
template <typename T>
Status LowPass(const T* src, int src_stride, T* dst, int dst_stride, int width, int height) {
  if (src == nullptr || dst == nullptr) return kNullPointer;
  if (width < 1 || height < 1) return kBadSize;
  const int row_bytes = width * static_cast<int>(sizeof(T));
  if (src_stride < row_bytes || dst_stride < row_bytes ||
      src_stride % static_cast<int>(sizeof(T)) != 0 ||
      dst_stride % static_cast<int>(sizeof(T)) != 0) {
    return kBadStride;
  }
  using Sum = typename SumOf<T>::Type;
  WorkBuffer<Sum> sums(static_cast<size_t>(width) + 2);
  if (!sums) return kNoMemory;
  for (int y = 0; y < height; ++y) {
    const T* row = RowOf<T>(src, src_stride, y);
    PassRow(RowOf<T>(row, src_stride, -1), row, RowOf<T>(row, src_stride, 1),
            RowOf<T>(dst, dst_stride, y), width, sums.get());
  }
  return kOk;
}

// A sweep: levels passes from src into dst (never the same pixels) in one walk down the
// image, two rows at a time. Pass k works on the two rows below the ones pass k + 1 works
// on and keeps its last six rows in a ring, so that every pass reads rows that were written
// a moment ago. rows(level, y, count, in) computes rows y .. y + count - 1 of pass `level`
// (1 .. levels) from the rows in[0 .. count + 1] of the pass before it (pass 0 is src).
// Rows -1 and height of src are src's own when it is bordered; everywhere else rows 0 and
// height - 1 stand for them.
template <typename Rows>
void Sweep(bool bordered, int height, int levels, Rows& rows) {
  const int pairs = (height + 1) / 2;
  for (int step = 0; step < pairs + levels - 1; ++step) {
    for (int level = 1; level <= levels; ++level) {
      const int pair = step - (level - 1);
      if (pair < 0) break;
      if (pair >= pairs) continue;
      const int y = 2 * pair;
      const int count = std::min(2, height - y);
      int in[kMostInputRows] = {};
      for (int i = 0; i < count + 2; ++i) {
        in[i] = level == 1 && bordered ? y - 1 + i : std::clamp(y - 1 + i, 0, height - 1);
      }
      rows(level, y, count, in);
    }
  }
}

// Rows of a pass a sweep keeps: the last three pairs.
constexpr int kRingRows = 6;

// Where a sweep reads and writes: src, dst, and a ring of the rows that every pass but the
// last keeps of its output. Ring rows are readable from pixel -kRingMargin on, start on a
// vector boundary, and keep copies of their edge pixels beyond both ends.
template <typename T>
class SweepRows {
 public:
  static constexpr int kRingMargin = 32;

  SweepRows(int width, int levels)
      : width_(width),
        levels_(levels),
        stride_((kRingMargin + width + 2 + kRingMargin - 1) / kRingMargin * kRingMargin),
        ring_(RingSize(levels, stride_)) {
    if (ring_) std::memset(ring_.get(), 0, RingSize(levels, stride_) * sizeof(T));
  }

  bool ok() const { return levels_ == 1 || ring_; }

  void Start(const T* src, int src_stride, T* dst, int dst_stride, int levels) {
    src_ = src;
    src_stride_ = src_stride;
    dst_ = dst;
    dst_stride_ = dst_stride;
    levels_ = levels;
  }

 protected:
  // Row y of what pass `level` (1 .. levels) reads and of what it writes.
  const T* In(int level, int y) const {
    return level == 1 ? RowOf<T>(src_, src_stride_, y) : Ring(level - 1, y);
  }
  T* Out(int level, int y) const {
    return level == levels_ ? RowOf<T>(dst_, dst_stride_, y) : Ring(level, y);
  }

  // Rows y .. y + count - 1 of pass `level` are written: the ring keeps their edges.
  void KeepEdges(int level, int y, int count) const {
    if (level == levels_) return;
    for (int r = 0; r < count; ++r) {
      T* row = Ring(level, y + r);
      row[-1] = row[0];
      row[width_] = row[width_ - 1];
    }
  }

  int width_;

 private:
  static size_t RingSize(int levels, int stride) {
    return static_cast<size_t>(levels - 1) * kRingRows * stride;
  }
  T* Ring(int level, int y) const {
    return ring_.get() + kRingMargin +
           static_cast<ptrdiff_t>((level - 1) * kRingRows + y % kRingRows) * stride_;
  }

  int levels_;
  int stride_;
  WorkBuffer<T> ring_;
  const T* src_ = nullptr;
  int src_stride_ = 0;
  T* dst_ = nullptr;
  int dst_stride_ = 0;
};

// The rows of a sweep of the plain row pass. Every row it reads is read from pixel -1 to
// pixel width.
template <typename T>
class PlainRows : public SweepRows<T> {
 public:
  PlainRows(int width, int levels)
      : SweepRows<T>(width, levels), sums_(static_cast<size_t>(width) + 2) {}

  bool ok() const { return sums_ && SweepRows<T>::ok(); }

  void operator()(int level, int y, int count, const int* in) {
    for (int r = 0; r < count; ++r) {
      PassRow(this->In(level, in[r]), this->In(level, in[r + 1]), this->In(level, in[r + 2]),
              this->Out(level, y + r), this->width_, sums_.get());
    }
    this->KeepEdges(level, y, count);
  }

 private:
  WorkBuffer<typename SumOf<T>::Type> sums_;
};

// The rows of a sweep of the vector byte pass, 512-bit wherever the rows hold such a vector
// and the processor has it. Every row it reads is read from pixel -1 to pixel width + 1
// (the last only when width is odd, for a mean that is not stored).
class VectorRows : public SweepRows<uint8_t> {
 public:
  VectorRows(int width, int levels)
      : SweepRows<uint8_t>(width, levels),
        lanes_((width + 1) / 2),
        avx512_(lanes_ >= Avx512Lanes::kLanes && HasAvx512()) {}

  void operator()(int level, int y, int count, const int* in) {
    if (count == 2) {
      Pass<2>(level, y, in);
    } else {
      Pass<1>(level, y, in);
    }
    KeepEdges(level, y, count);
  }

 private:
  template <int count>
  void Pass(int level, int y, const int* in) {
    ByteRows<count> rows;
    for (int r = 0; r < count + 2; ++r) rows.in[r] = In(level, in[r]);
    for (int r = 0; r < count; ++r) rows.out[r] = Out(level, y + r);
    if (avx512_) {
      avx512::PassRows<count>(rows, lanes_);
    } else {
      avx2::PassRows<count>(rows, lanes_);
    }
  }

  int lanes_;
  bool avx512_;
};

// The columns left and right of an image's rows made copies of its edge pixels.
template <typename T>
void ReplicateEdgeColumns(T* image, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    T* row = RowOf<T>(image, stride, y);
    row[-1] = row[0];
    row[width] = row[width - 1];
  }
}

// Passes walked down the image together: enough to reuse each row many times while the
// rings of all of them stay within the core's own cache.
constexpr int kLevels = 12;

// passes passes over the inner pixels of image and work, the first from inner[0] with its
// own border, every later one from the inner pixels of the one before with their edges
// repeated; returns which of the two holds the result.
template <typename T, typename Rows>
int Sweeps(T* const inner[2], const int strides[2], int width, int height, int passes, Rows& rows) {
  int current = 0;
  bool bordered = true;
  for (int left = passes; left > 0;) {
    const int now = std::min(left, kLevels);
    if (!bordered) ReplicateEdgeColumns(inner[current], strides[current], width, height);
    rows.Start(inner[current], strides[current], inner[1 - current], strides[1 - current], now);
    Sweep(bordered, height, now, rows);
    current = 1 - current;
    left -= now;
    bordered = false;
  }
  return current;
}

template <typename T>
Status RepeatedLowPass(T* image, int stride, T* work, int work_stride, int width, int height,
                       int passes) {
  const Status checked = CheckImage(image, stride, width, height, sizeof(T));
  if (checked != kOk) return checked;
  const Status work_checked = CheckImage(work, work_stride, width, height, sizeof(T));
  if (work_checked != kOk) return work_checked;
  const int row_bytes = width * static_cast<int>(sizeof(T));
  if (stride < row_bytes || work_stride < row_bytes) return kBadStride;
  if (passes < 0) return kBadArgument;
  if (passes == 0 || width < 7 || height < 7) return kOk;

  const int inner_width = width - 6;
  const int inner_height = height - 6;
  T* const inner[2] = {RowOf<T>(image, stride, 3) + 3, RowOf<T>(work, work_stride, 3) + 3};
  const int strides[2] = {stride, work_stride};
  const int levels = std::min(passes, kLevels);
  int result = -1;
  // The vector pass wants at least one vector of pixel pairs.
  if constexpr (std::is_same_v<T, uint8_t>) {
    if (HasAvx2() && inner_width >= 2 * Avx2Lanes::kLanes) {
      VectorRows rows(inner_width, levels);
      if (!rows.ok()) return kNoMemory;
      result = Sweeps(inner, strides, inner_width, inner_height, passes, rows);
    }
  }
  if (result < 0) {
    PlainRows<T> rows(inner_width, levels);
    if (!rows.ok()) return kNoMemory;
    result = Sweeps(inner, strides, inner_width, inner_height, passes, rows);
  }
  return CopyReplicateBorder(inner[result], strides[result], inner_width, inner_height, image,
                             stride, width, height, 3, 3, sizeof(T));
}

}  // namespace

Status LowPass3x3_8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                     int height) {
  return LowPass(src, src_stride, dst, dst_stride, width, height);
}

Status LowPass3x3_32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                      int height) {
  return LowPass(src, src_stride, dst, dst_stride, width, height);
}

Status RepeatedLowPass3x3_8u(uint8_t* image, int stride, uint8_t* work, int work_stride, int width,
                             int height, int passes) {
  return RepeatedLowPass(image, stride, work, work_stride, width, height, passes);
}

Status RepeatedLowPass3x3_32f(float* image, int stride, float* work, int work_stride, int width,
                              int height, int passes) {
  return RepeatedLowPass(image, stride, work, work_stride, width, height, passes);
}

}  // namespace kit
