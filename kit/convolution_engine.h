#pragma once
// Row loops shared by the kit's convolutions and its tent blur (internal to the kit).
//
// A filter's taps for output sample x cover the window of n input samples starting at
// x; a kernel K applies K[n - 1 - k] to window position k (a true convolution). Every
// loop works on interleaved samples: C channels per pixel, a tap step of C samples.
//
// Tent kernels (1, 2, ..., m, ..., 2, 1) are two box filters in sequence, so their sums
// can be carried from one output to the next: with A the sum of the first m and B the sum
// of the last m samples of a window,
//   T(x + 1) = T(x) - A(x) + B(x + 1),
// each of T, A and B changing by two samples per step, whatever n is. Integer sums are
// exact, so 8-bit results match the direct convolution bit for bit; float sums are
// carried in double precision.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kit/byte_quotient.h"
#include "kit/prefetch.h"
#include "kit/tent_kernel.h"
#include "kit/unaligned_vector.h"

namespace kit::engine {

// Up to this many taps a tent is convolved directly, which is cheaper than carrying sums.
constexpr int kDirectTentTaps = 15;

// Samples of one direct-convolution chunk: the sums stay in the first-level cache.
constexpr int kChunk = 512;

// Writes count samples of row into dst, leaving channel skip of every pixel alone
// (skip < 0: every channel is written).
template <typename S>
[[gnu::always_inline]] inline void StoreRow(S* __restrict dst, const S* __restrict row, int count,
                                            int channels, int skip) {
  if (skip < 0) {
    std::memcpy(dst, row, sizeof(S) * static_cast<size_t>(count));
    return;
  }
  for (int j = 0; j < count; ++j)
    if (j % channels != skip) dst[j] = row[j];
}

// ---------------------------------------------------------------------------------
// Direct convolution: tap(i) is the input at window position 0 for kernel entry i
// (already offset so that sample j of the output reads tap(i)[j]).

template <QuotientMode kMode, typename Acc, typename TapFn>
[[gnu::always_inline]] inline void DirectConvolve8u(TapFn tap, uint8_t* __restrict out, int count,
                                                    const uint32_t* kernel, int n,
                                                    const ByteDivisor& div) {
  Acc acc[kChunk];
  for (int start = 0; start < count; start += kChunk) {
    const int len = std::min(kChunk, count - start);
    for (int j = 0; j < len; ++j) acc[j] = 0;
    for (int i = 0; i < n; ++i) {
      const Acc k = static_cast<Acc>(kernel[i]);
      const uint8_t* __restrict p = tap(i) + start;
      for (int j = 0; j < len; ++j) acc[j] += static_cast<Acc>(k * p[j]);
    }
    for (int j = 0; j < len; ++j) out[start + j] = DivideRound<kMode>(acc[j], div);
  }
}

template <typename TapFn>
[[gnu::always_inline]] inline void DirectConvolve32f(TapFn tap, float* __restrict out, int count,
                                                     const float* kernel, int n) {
  float acc[kChunk];
  for (int start = 0; start < count; start += kChunk) {
    const int len = std::min(kChunk, count - start);
    for (int j = 0; j < len; ++j) acc[j] = 0.0f;
    for (int i = 0; i < n; ++i) {
      const float k = kernel[i];
      const float* __restrict p = tap(i) + start;
      for (int j = 0; j < len; ++j) acc[j] += k * p[j];
    }
    std::memcpy(out + start, acc, sizeof(float) * static_cast<size_t>(len));
  }
}

// The same sums for kernels of up to kDirectTentTaps taps, each block of 64 outputs
// summed in registers (eight independent sums, enough to hide the adds' latency). Where
// the caller knows which memory is new to the cache, the block's lines ahead are asked
// for: tap 0's (kAheadTap0, the row a column filter has not read yet) and out's
// (kAheadOut, a destination row).
template <bool kAheadTap0, bool kAheadOut, typename TapFn>
[[gnu::always_inline]] inline void DirectConvolveShort32f(TapFn tap, float* __restrict out,
                                                          int count, const float* kernel, int n) {
  using V = UnalignedFloats8;
  constexpr int kVectors = 8, kBlock = kVectors * 8;
  static_assert(kBlock * sizeof(float) == kPrefetchBlockBytes);
  const float* taps[kDirectTentTaps];
  for (int i = 0; i < n; ++i) taps[i] = tap(i);
  if (count < kBlock) {
    for (int j = 0; j < count; ++j) {
      float acc = 0.0f;
      for (int i = 0; i < n; ++i) acc += kernel[i] * taps[i][j];
      out[j] = acc;
    }
    return;
  }
  for (int j = 0;; j += kBlock) {
    // The last block ends at the row's end, overlapping the one before: its outputs
    // come out the same again.
    if (j + kBlock > count) j = count - kBlock;
    if constexpr (kAheadTap0) PrefetchBlockAhead(taps[0] + j);
    if constexpr (kAheadOut) PrefetchBlockAheadForWriting(out + j);
    V acc[kVectors] = {};
    for (int i = 0; i < n; ++i) {
      const float k = kernel[i];
      const V* __restrict p = reinterpret_cast<const V*>(taps[i] + j);
      for (int v = 0; v < kVectors; ++v) acc[v] += k * p[v];
    }
    V* __restrict o = reinterpret_cast<V*>(out + j);
    for (int v = 0; v < kVectors; ++v) o[v] = acc[v];
    if (j + kBlock >= count) break;
  }
}

// ---------------------------------------------------------------------------------
// Carried tent sums. Sum is int32_t for 8-bit samples, double for float samples.

template <typename S>
using TentSumType = std::conditional_t<std::is_same_v<S, uint8_t>, int32_t, double>;

// The C sums of one pixel: a vector for four channels, so that the carried sums of a row
// step all channels at once (each lane takes the very operations of the scalar form).
using Int32x4 = int32_t __attribute__((vector_size(16)));
using Doublex4 = double __attribute__((vector_size(32)));

template <int C, typename Sum>
struct PixelSums {
  using Type = Sum;
};
template <>
struct PixelSums<4, int32_t> {
  using Type = Int32x4;
};
template <>
struct PixelSums<4, double> {
  using Type = Doublex4;
};

// Adds (sign 1) or subtracts (sign -1) the samples of pixel p to v. Written to v rather
// than returned, so that a vector wider than the baseline's registers never crosses a call.
template <int kSign, int C, typename Sum, typename S>
[[gnu::always_inline]] inline void AccumulatePixel(typename PixelSums<C, Sum>::Type& v,
                                                   const S* p) {
  if constexpr (C == 1) {
    v += kSign * static_cast<Sum>(*p);
  } else {
    for (int c = 0; c < C; ++c) v[c] += kSign * static_cast<Sum>(p[c]);
  }
}

// Sum of taps 0 .. k - 1 of the tent of n taps, for k <= n.
inline int64_t TentTapsBelow(int k, int n) {
  const int m = (n + 1) >> 1;
  const int64_t rest = n - k;
  return k <= m ? int64_t{k} * (k + 1) / 2 : TentSum(n) - rest * (rest + 1) / 2;
}

// Along a row: out[x] (C channels each) from the window in[x .. x + n - 1]; sums are
// written to sums[] for a separate, vectorized rounding pass. The first `same` pixels of
// the first window are one pixel repeated (a border): their sums are that pixel times
// their weights' sum, which is exactly what adding them one by one gives.
template <int C, typename S>
[[gnu::always_inline]] inline void TentRowSums(const S* __restrict in,
                                               TentSumType<S>* __restrict sums, int width, int n,
                                               int same = 0) {
  using Sum = TentSumType<S>;
  using Px = typename PixelSums<C, Sum>::Type;
  const int m = (n + 1) >> 1;
  Px t = {}, a = {}, b = {};
  if (same > 0) {
    Px v = {};
    AccumulatePixel<1, C, Sum>(v, in);
    t = static_cast<Sum>(TentTapsBelow(same, n)) * v;
    a = static_cast<Sum>(std::min(same, m)) * v;
    b = static_cast<Sum>(std::max(0, same - (n - m))) * v;
  }
  for (int k = same; k < n; ++k) {
    const Sum w = static_cast<Sum>(TentTap(k, n));
    Px v = {};
    AccumulatePixel<1, C, Sum>(v, in + k * C);
    t += w * v;
    if (k < m) a += v;
    if (k >= n - m) b += v;
  }
  for (int x = 0;; ++x) {
    std::memcpy(sums + x * C, &t, sizeof t);
    if (x + 1 >= width) break;
    const S* p = in + x * C;
    Px db = {}, da = {};
    AccumulatePixel<1, C, Sum>(db, p + n * C);
    AccumulatePixel<-1, C, Sum>(db, p + (n - m) * C);
    AccumulatePixel<1, C, Sum>(da, p + m * C);
    AccumulatePixel<-1, C, Sum>(da, p);
    b += db;
    t += b - a;
    a += da;
  }
}

// Down columns: the state of count samples for one output row, advanced row by row.
template <typename S>
struct TentColumnState {
  TentSumType<S>* t;
  TentSumType<S>* a;
  TentSumType<S>* b;
};

// Sets the state from the n rows of the first window (row(k) is window row k).
template <typename S, typename RowFn>
[[gnu::always_inline]] inline void TentColumnStart(const TentColumnState<S>& st, RowFn row,
                                                   int count, int n) {
  using Sum = TentSumType<S>;
  const int m = (n + 1) >> 1;
  for (int j = 0; j < count; ++j) st.t[j] = st.a[j] = st.b[j] = 0;
  for (int k = 0; k < n; ++k) {
    const S* __restrict p = row(k);
    const Sum w = static_cast<Sum>(TentTap(k, n));
    Sum* __restrict t = st.t;
    for (int j = 0; j < count; ++j) t[j] += w * static_cast<Sum>(p[j]);
    if (k < m) {
      Sum* __restrict a = st.a;
      for (int j = 0; j < count; ++j) a[j] += static_cast<Sum>(p[j]);
    }
    if (k >= n - m) {
      Sum* __restrict b = st.b;
      for (int j = 0; j < count; ++j) b[j] += static_cast<Sum>(p[j]);
    }
  }
}

// Sets the state of a window whose n rows are all row p: the tent's sum and the two
// boxes' sums of m rows times p, as TentColumnStart gives them.
template <typename S>
[[gnu::always_inline]] inline void TentColumnStartUniform(const TentColumnState<S>& st,
                                                          const S* __restrict p, int count, int n) {
  using Sum = TentSumType<S>;
  const Sum whole = static_cast<Sum>(TentSum(n)), box = static_cast<Sum>((n + 1) >> 1);
  Sum* __restrict t = st.t;
  Sum* __restrict a = st.a;
  Sum* __restrict b = st.b;
  for (int j = 0; j < count; ++j) {
    const Sum v = static_cast<Sum>(p[j]);
    t[j] = whole * v;
    a[j] = box * v;
    b[j] = box * v;
  }
}

// Moves the window one row on: first is window row 0 of the old window, then the old
// window's rows m and n - m, and the new window's last row.
template <typename S>
[[gnu::always_inline]] inline void TentColumnAdvance(const TentColumnState<S>& st,
                                                     const S* __restrict first,
                                                     const S* __restrict row_m,
                                                     const S* __restrict row_nm,
                                                     const S* __restrict last, int count) {
  using Sum = TentSumType<S>;
  Sum* __restrict t = st.t;
  Sum* __restrict a = st.a;
  Sum* __restrict b = st.b;
  for (int j = 0; j < count; ++j) {
    const Sum nb = b[j] + (static_cast<Sum>(last[j]) - static_cast<Sum>(row_nm[j]));
    b[j] = nb;
    t[j] += nb - a[j];
    a[j] += static_cast<Sum>(row_m[j]) - static_cast<Sum>(first[j]);
  }
}

// Float samples whose magnitude is at most this are summed by carrying: double-precision
// sums then stay within 1e-6 of the direct ones. Anything larger, infinities and NaN make
// the filters sum directly, so that such a sample only touches its own neighbourhood.
constexpr float kCarriedFloatLimit = 65536.0f;

[[gnu::always_inline]] inline bool AllCarriable(const float* __restrict p, int count) {
  // Counted in integers (NaN compares false) so that the loop vectorizes.
  int32_t outside = 0;
  for (int j = 0; j < count; ++j) outside |= std::fabs(p[j]) <= kCarriedFloatLimit ? 0 : 1;
  return outside == 0;
}

// Sums to samples.
template <QuotientMode kMode>
[[gnu::always_inline]] inline void FinishSums(const int32_t* __restrict sums,
                                              uint8_t* __restrict out, int count,
                                              const ByteDivisor& div) {
  for (int j = 0; j < count; ++j) out[j] = DivideRound<kMode>(sums[j], div);
}

[[gnu::always_inline]] inline void FinishSums(const double* __restrict sums, float* __restrict out,
                                              int count, double scale) {
  for (int j = 0; j < count; ++j) out[j] = static_cast<float>(sums[j] * scale);
}

}  // namespace kit::engine
