#include "kit/tent_blur.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "kit/convolution_engine.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/work_buffer.h"

namespace kit {
namespace {

using engine::TentSumType;

template <typename S>
struct Sweep {
  const S* src;
  int src_stride;
  S* dst;
  int dst_stride;
  int width, height, channels;
  int nx, ny, inset;
  bool reverse;
  int skip;
  // Set instead of dst: each row of the result goes to row and then to sink.
  S* row;
  TentRowSink sink;
  void* context;

  int Low() const { return inset; }
  int HighRow() const { return height - 1 - inset; }
  int HighColumn() const { return width - 1 - inset; }
  int InnerCount() const { return (width - 2 * inset) * channels; }
  // Row y of P from its first inner column on.
  const S* InnerRow(int y) const {
    return RowOf<S>(src, src_stride, std::clamp(y, Low(), HighRow())) + inset * channels;
  }
};

// The float tent of n taps, for the filters that sum directly. It is symmetric, so it
// reads the same either way round.
class FloatTent {
 public:
  explicit FloatTent(int n) : taps_(static_cast<size_t>(n)) {
    if (!taps_) return;
    const float sum = TentSumFloat(n);
    for (int i = 0; i < n; ++i) taps_.get()[i] = TentTapFloat(i, n, sum);
  }
  const float* get() const { return taps_.get(); }
  explicit operator bool() const { return static_cast<bool>(taps_); }

 private:
  WorkBuffer<float> taps_;
};

// ---------------------------------------------------------------------------------
// Direct 8-bit tents of up to kDirectTentTaps taps in 16-bit lanes: every sum is below
// 255 * 64 < 2^15, and so is the sum plus half the divisor, which lets the quotient come
// from one 16-bit high multiply.

// round_half_even(s / d) for 0 <= s <= 255 d < 2^15: with t = s + d / 2 and l the bits of
// d - 1, floor(t / d) = (t * magic) >> (15 + l) with magic = ceil(2^(15 + l) / d), which
// fits 16 bits; a tie (d even, t a multiple of d) then goes down to even.
struct SmallDivisor {
  explicit SmallDivisor(int divisor) : d(divisor) {
    int l = 0;
    while ((1 << l) < d) ++l;
    shift = l - 1;
    magic = d == 1 ? 0 : ((1 << (15 + l)) + d - 1) / d;
  }
  int Divide(int s) const {
    if (d == 1) return s;
    const int t = s + (d >> 1);
    int q = ((t * magic) >> 16) >> shift;
    if (!(d & 1) && q * d == t) q -= q & 1;
    return q;
  }
  int d, shift, magic;
};

[[gnu::target("avx2")]] inline __m256i Widen(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The quotients of 16 sums (SmallDivisor::Divide).
struct SmallDivisorAvx2 {
  __m256i magic, half, d;
  __m128i shift;
  bool even, identity;
};

[[gnu::target("avx2")]] inline __m256i DivideAvx2(const SmallDivisorAvx2& v, __m256i sum) {
  if (v.identity) return sum;
  const __m256i t = _mm256_add_epi16(sum, v.half);
  __m256i q = _mm256_srl_epi16(_mm256_mulhi_epu16(t, v.magic), v.shift);
  if (v.even) {
    const __m256i tie = _mm256_cmpeq_epi16(_mm256_mullo_epi16(q, v.d), t);
    q = _mm256_sub_epi16(q, _mm256_and_si256(tie, _mm256_and_si256(q, _mm256_set1_epi16(1))));
  }
  return q;
}

// out[j] = round(sum over i < n of weight[i] tap[i][j] / d) for 32 <= count; the weights
// are symmetric, so taps i and n - 1 - i are added before they are weighted.
[[gnu::target("avx2")]] void DirectTent8uAvx2(const uint8_t* const* tap, const uint16_t* weight,
                                              int n, uint8_t* __restrict out, int count,
                                              const SmallDivisor& div) {
  const SmallDivisorAvx2 v{_mm256_set1_epi16(static_cast<int16_t>(div.magic)),
                           _mm256_set1_epi16(static_cast<int16_t>(div.d >> 1)),
                           _mm256_set1_epi16(static_cast<int16_t>(div.d)),
                           _mm_cvtsi32_si128(div.shift),
                           !(div.d & 1),
                           div.d == 1};
  const int pairs = n >> 1;
  for (int j = 0;; j += 32) {
    // The last block ends at the row's end, overlapping the one before.
    if (j + 32 > count) j = count - 32;
    __m256i lo = _mm256_setzero_si256(), hi = lo;
    for (int i = 0; i < pairs; ++i) {
      const __m256i w = _mm256_set1_epi16(static_cast<int16_t>(weight[i]));
      const uint8_t* a = tap[i] + j;
      const uint8_t* b = tap[n - 1 - i] + j;
      lo = _mm256_add_epi16(lo, _mm256_mullo_epi16(w, _mm256_add_epi16(Widen(a), Widen(b))));
      hi = _mm256_add_epi16(hi,
                            _mm256_mullo_epi16(w, _mm256_add_epi16(Widen(a + 16), Widen(b + 16))));
    }
    if (n & 1) {
      const __m256i w = _mm256_set1_epi16(static_cast<int16_t>(weight[pairs]));
      const uint8_t* a = tap[pairs] + j;
      lo = _mm256_add_epi16(lo, _mm256_mullo_epi16(w, Widen(a)));
      hi = _mm256_add_epi16(hi, _mm256_mullo_epi16(w, Widen(a + 16)));
    }
    const __m256i bytes =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(DivideAvx2(v, lo), DivideAvx2(v, hi)), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), bytes);
    if (j + 32 >= count) break;
  }
}

// The same for processors without AVX2 and rows shorter than one block.
void DirectTent8u(const uint8_t* const* tap, const uint16_t* weight, int n, uint8_t* __restrict out,
                  int count, const SmallDivisor& div) {
  if (count >= 32 && HasAvx2()) return DirectTent8uAvx2(tap, weight, n, out, count, div);
  for (int j = 0; j < count; ++j) {
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += weight[i] * tap[i][j];
    out[j] = static_cast<uint8_t>(div.Divide(sum));
  }
}

// The weights and divisor of a direct 8-bit tent.
struct SmallTent {
  // Longer tents are not summed directly: their divisor is left at 1.
  explicit SmallTent(int taps)
      : n(taps), div(taps <= engine::kDirectTentTaps ? static_cast<int>(TentSum(taps)) : 1) {
    for (int i = 0; i < std::min(n, engine::kDirectTentTaps); ++i)
      weight[i] = static_cast<uint16_t>(TentTap(i, n));
  }
  bool Direct() const { return n <= engine::kDirectTentTaps; }
  int n;
  SmallDivisor div;
  uint16_t weight[engine::kDirectTentTaps] = {};
};

// ---------------------------------------------------------------------------------
// One row of I at a time, down the image.

template <typename S, QuotientMode kMode>
class ColumnPass {
 public:
  ColumnPass(const Sweep<S>& sweep, const FloatTent& kernel, const ByteDivisor& div,
             TentSumType<S>* state)
      : s_(sweep), kernel_(kernel), div_(div), count_(sweep.InnerCount()) {
    const int n = s_.ny;
    // The carried sums start from the window of n copies of the first inner row, the
    // window of output row inset - n / 2; stepping on from there to the first row asked
    // for reads each row the border repeats once, not once for every copy.
    carried_ = n > engine::kDirectTentTaps && Carriable(s_.Low(), s_.Low());
    state_ = {state, state + count_, state + 2 * count_};
    advanced_ = s_.Low() - (n >> 1);
    if (carried_) engine::TentColumnStartUniform(state_, s_.InnerRow(s_.Low()), count_, n);
  }

  // Writes I(inset .. width - 1 - inset, r) to out; rows are asked for in order from
  // row inset.
  [[gnu::always_inline]] inline void Row(int r, S* __restrict out) {
    const int n = s_.ny;
    for (; carried_ && advanced_ < r; ++advanced_) {
      const auto rows = Window(advanced_);
      // A sample too large to carry sums over, entering the window, makes this row and
      // every later one sum directly.
      const int newest = advanced_ + (n >> 1) + 1;
      if (!Carriable(newest, newest)) {
        carried_ = false;
        break;
      }
      const int m = (n + 1) >> 1;
      engine::TentColumnAdvance(state_, rows(0), rows(m), rows(n - m), rows(n), count_);
    }
    if (!carried_) {
      const Sweep<S>& s = s_;
      const int hy = n >> 1;
      auto taps = [&s, r, hy](int i) { return s.InnerRow(r + hy - i); };
      if constexpr (std::is_same_v<S, uint8_t>) {
        const uint8_t* rows[engine::kDirectTentTaps];
        for (int i = 0; i < n; ++i) rows[i] = taps(i);
        DirectTent8u(rows, small_.weight, n, out, count_, small_.div);
      } else {
        if (n <= engine::kDirectTentTaps)
          engine::DirectConvolveShort32f<true, false>(taps, out, count_, kernel_.get(), n);
        else
          engine::DirectConvolve32f(taps, out, count_, kernel_.get(), n);
      }
      return;
    }
    if constexpr (std::is_same_v<S, uint8_t>)
      engine::FinishSums<kMode>(state_.t, out, count_, div_);
    else
      engine::FinishSums(state_.t, out, count_, 1.0 / static_cast<double>(TentSumFloat(n)));
  }

 private:
  // Window row k of output row r.
  auto Window(int r) const {
    const Sweep<S>* s = &s_;
    const int first = r + (s_.ny >> 1) - s_.ny + 1;
    return [s, first](int k) { return s->InnerRow(first + k); };
  }

  // Whether rows y0 to y1 of P can be summed by carrying.
  bool Carriable(int y0, int y1) const {
    if constexpr (std::is_same_v<S, float>) {
      const int last = std::clamp(y1, s_.Low(), s_.HighRow());
      for (int y = std::clamp(y0, s_.Low(), s_.HighRow()); y <= last; ++y)
        if (!engine::AllCarriable(s_.InnerRow(y), count_)) return false;
    }
    return true;
  }

  const Sweep<S>& s_;
  const FloatTent& kernel_;
  const ByteDivisor& div_;
  const int count_;
  bool carried_ = false;
  const SmallTent small_{s_.ny};
  int advanced_ = 0;
  engine::TentColumnState<S> state_{};
};

// The 8-bit tent along a row from two running sums: with P the prefix sums of the window
// and Q those of P, the tent of n = m + m' - 1 taps (a box of m after one of m') at x is
// Q[x + n + 1] - Q[x + m] - Q[x + m'] + Q[x]. Unsigned arithmetic wraps, but the result
// is below 2^32, so it is exact; each pixel costs two additions in sequence and the rest
// vectorizes. The quotients go to out.
template <int C, QuotientMode kMode>
[[gnu::always_inline]] inline void TentRowPrefix(const uint8_t* __restrict window, int width, int n,
                                                 uint32_t* __restrict q, uint8_t* __restrict out,
                                                 const ByteDivisor& div) {
  const int length = width + n - 1;
  if constexpr (C == 4) {
    // The four channels of a pixel as the lanes of one register.
    const __m128i zero = _mm_setzero_si128();
    __m128i p = zero, acc = zero;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), zero);
    for (int k = 0; k < length; ++k) {
      acc = _mm_add_epi32(acc, p);
      const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(LoadWord(window + k * C)));
      p = _mm_add_epi32(p, _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(q + (k + 1) * C), acc);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + (length + 1) * C), _mm_add_epi32(acc, p));
  } else {
    uint32_t p = 0, acc = 0;
    q[0] = 0;
    for (int k = 0; k < length; ++k) {
      acc += p;
      p += window[k];
      q[k + 1] = acc;
    }
    q[length + 1] = acc + p;
  }
  const int m = (n + 1) >> 1, m2 = n + 1 - m;
  const uint32_t* __restrict far = q + (n + 1) * C;
  const uint32_t* __restrict mid1 = q + m * C;
  const uint32_t* __restrict mid2 = q + m2 * C;
  // Each tent sum is divided as it comes, without a pass over stored sums.
  for (int j = 0; j < width * C; ++j)
    out[j] = DivideRound<kMode>(static_cast<int32_t>(far[j] - mid1[j] - mid2[j] + q[j]), div);
}

// The row filter of one padded row of I: in points at image column 0 and holds nx / 2
// samples' worth of pixels on either side.
template <int C, typename S, QuotientMode kMode>
[[gnu::always_inline]] inline void RowPass(const Sweep<S>& s, const FloatTent& kernel,
                                           const ByteDivisor& div, const SmallTent& small,
                                           const S* in, S* out, TentSumType<S>* sums,
                                           uint32_t* prefix) {
  const int n = s.nx, hx = n >> 1, count = s.width * C;
  const S* window = in + (hx - n + 1) * C;
  if constexpr (std::is_same_v<S, uint8_t>) {
    if (small.Direct()) {
      const uint8_t* taps[engine::kDirectTentTaps];
      for (int i = 0; i < n; ++i) taps[i] = in + (hx - i) * C;
      DirectTent8u(taps, small.weight, n, out, count, small.div);
      return;
    }
    TentRowPrefix<C, kMode>(window, s.width, n, prefix, out, div);
  } else {
    if (n > engine::kDirectTentTaps && engine::AllCarriable(window, (s.width + n - 1) * C)) {
      // The window's pixels up to the first inner column are the left border.
      engine::TentRowSums<C>(window, sums, s.width, n, std::min(n, s.Low() + n - hx));
      engine::FinishSums(sums, out, count, 1.0 / static_cast<double>(TentSumFloat(n)));
      return;
    }
    auto taps = [in, hx](int i) { return in + (hx - i) * C; };
    if (n <= engine::kDirectTentTaps)
      engine::DirectConvolveShort32f<false, true>(taps, out, count, kernel.get(), n);
    else
      engine::DirectConvolve32f(taps, out, count, kernel.get(), n);
  }
}

// Writes pixel over the count pixels from p. A pixel of four 8-bit samples is stored as
// one word, so that long borders fill whole vectors at a time.
template <int C, typename S>
[[gnu::always_inline]] inline void FillPixels(S* __restrict p, int count, const S* pixel) {
  if constexpr (C * sizeof(S) == sizeof(uint32_t)) {
    uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    uint32_t* __restrict words = reinterpret_cast<uint32_t*>(p);
    for (int x = 0; x < count; ++x) words[x] = word;
  } else {
    S value[C];
    std::memcpy(value, pixel, sizeof value);
    for (int x = 0; x < count; ++x) std::memcpy(p + x * C, value, sizeof value);
  }
}

// Repeats the first and last inner pixels of a row of I over its border.
template <int C, typename S>
[[gnu::always_inline]] inline void PadRow(const Sweep<S>& s, S* in) {
  const int left = -(s.nx >> 1);
  FillPixels<C>(in + left * C, s.Low() - left, in + s.Low() * C);
  const int right = s.HighColumn() + 1;
  FillPixels<C>(in + right * C, s.width + (s.nx >> 1) - right, in + s.HighColumn() * C);
}

template <int C, typename S, QuotientMode kModeX, QuotientMode kModeY>
KIT_INLINE Status RunOf(const Sweep<S>& s) {
  using Sum = TentSumType<S>;
  const int hx = s.nx >> 1;
  const size_t padded = static_cast<size_t>(s.width + 2 * hx) * C;
  const size_t count = static_cast<size_t>(s.width) * C;
  FloatTent kx(s.nx), ky(s.ny);
  WorkBuffer<S> inter(padded), out(count);
  // 8-bit rows are summed from prefix sums, float rows carry sums in row_sums.
  constexpr bool kBytes = std::is_same_v<S, uint8_t>;
  WorkBuffer<Sum> row_sums(kBytes ? 0 : count);
  WorkBuffer<Sum> column_state(3 * static_cast<size_t>(s.InnerCount()));
  WorkBuffer<uint32_t> prefix(kBytes ? padded + 2 * C : 0);
  if (!kx || !ky || !inter || !out || !column_state) return kNoMemory;
  if (kBytes ? !prefix : !row_sums) return kNoMemory;
  const ByteDivisor div_x(static_cast<int32_t>(TentSum(s.nx)));
  const ByteDivisor div_y(static_cast<int32_t>(TentSum(s.ny)));
  const SmallTent small_x(s.nx);

  S* image_col0 = inter.get() + hx * C;
  const bool whole = !s.reverse && s.skip < 0 && !s.sink;
  ColumnPass<S, kModeY> columns(s, ky, div_y, column_state.get());
  // The rows above the first inner row repeat its result.
  for (int r = s.Low(); r <= s.HighRow(); ++r) {
    columns.Row(r, image_col0 + s.Low() * C);
    PadRow<C>(s, image_col0);
    const int y_first = r == s.Low() ? 0 : r;
    const int y_last = r == s.HighRow() ? s.height - 1 : r;
    // Rows written whole and in order go straight to their first destination row.
    S* row = s.sink ? s.row : whole ? RowOf<S>(s.dst, s.dst_stride, y_first) : out.get();
    RowPass<C, S, kModeX>(s, kx, div_x, small_x, image_col0, row, row_sums.get(), prefix.get());
    if (s.sink) {
      for (int y = y_first; y <= y_last; ++y) s.sink(s.context, y, row);
      continue;
    }
    if (s.reverse)
      for (size_t p = 0; p < count; p += C) std::reverse(out.get() + p, out.get() + p + C);
    for (int y = whole ? y_first + 1 : y_first; y <= y_last; ++y)
      engine::StoreRow(RowOf<S>(s.dst, s.dst_stride, y), row, static_cast<int>(count), C, s.skip);
  }
  return kOk;
}

// Odd divisors (all tent sums are below 2^23) take the double-precision quotient, which
// is exact for all of them; even ones the corrected single-precision one.
template <int C>
KIT_INLINE Status Run8u(const Sweep<uint8_t>& s) {
  constexpr QuotientMode kOdd = QuotientMode::kOdd, kExact = QuotientMode::kExact32;
  const bool odd_x = TentSum(s.nx) & 1, odd_y = TentSum(s.ny) & 1;
  if (odd_x) return odd_y ? RunOf<C, uint8_t, kOdd, kOdd>(s) : RunOf<C, uint8_t, kOdd, kExact>(s);
  return odd_y ? RunOf<C, uint8_t, kExact, kOdd>(s) : RunOf<C, uint8_t, kExact, kExact>(s);
}

// Sweeps of one or four channels.
KIT_HOT_WIDE Status Run(const Sweep<uint8_t>& s) {
  return s.channels == 1 ? Run8u<1>(s) : Run8u<4>(s);
}

KIT_HOT Status Run(const Sweep<float>& s) {
  constexpr QuotientMode kExact = QuotientMode::kExact32;
  return s.channels == 1 ? RunOf<1, float, kExact, kExact>(s) : RunOf<4, float, kExact, kExact>(s);
}

template <typename S>
Status Blur(const Sweep<S>& s) {
  if (s.channels != 1 && s.channels != 4) return kBadArgument;
  if (Status st = CheckRows(s.src, s.src_stride, s.width, s.height, s.channels, sizeof(S));
      st != kOk)
    return st;
  if (s.sink == nullptr) {
    if (Status st = CheckRows(s.dst, s.dst_stride, s.width, s.height, s.channels, sizeof(S));
        st != kOk)
      return st;
  } else if (s.row == nullptr) {
    return kNullPointer;
  } else if (reinterpret_cast<uintptr_t>(s.row) % sizeof(S) != 0) {
    return kMisaligned;
  }
  // Tents up to this many taps keep every 8-bit sum and divisor in the 32-bit paths.
  constexpr int kMaxTaps = 4096;
  if (s.nx < 1 || s.ny < 1 || s.nx > kMaxTaps || s.ny > kMaxTaps) return kBadArgument;
  if (s.inset < 0 || s.width <= 2 * int64_t{s.inset} || s.height <= 2 * int64_t{s.inset})
    return kBadSize;
  if (s.skip < -1 || s.skip >= s.channels) return kBadArgument;
  return Run(s);
}

}  // namespace

Status TentBlur8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                  int height, int channels, int nx, int ny, int inset, bool reverse,
                  int skip_channel) {
  return Blur(Sweep<uint8_t>{src, src_stride, dst, dst_stride, width, height, channels, nx, ny,
                             inset, reverse, skip_channel, nullptr, nullptr, nullptr});
}

Status TentBlur32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                   int height, int channels, int nx, int ny, int inset, bool reverse,
                   int skip_channel) {
  return Blur(Sweep<float>{src, src_stride, dst, dst_stride, width, height, channels, nx, ny, inset,
                           reverse, skip_channel, nullptr, nullptr, nullptr});
}

Status TentBlurRows8u(const uint8_t* src, int src_stride, int width, int height, int channels,
                      int nx, int ny, int inset, uint8_t* row, TentRowSink sink, void* context) {
  return Blur(Sweep<uint8_t>{src, src_stride, nullptr, 0, width, height, channels, nx, ny, inset,
                             false, -1, row, sink, context});
}

Status TentBlurRows32f(const float* src, int src_stride, int width, int height, int channels,
                       int nx, int ny, int inset, float* row, TentRowSink sink, void* context) {
  return Blur(Sweep<float>{src, src_stride, nullptr, 0, width, height, channels, nx, ny, inset,
                           false, -1, row, sink, context});
}

}  // namespace kit
