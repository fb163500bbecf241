/*
 * Filters 8-bit or float images with a one-dimensional kernel along rows or columns, one
 * destination row at a time. A call is validated, packed into a Job and handed to Filter8u or
 * Filter32f, which choose a route: direct convolution with the kernel's taps, or, for long enough
 * kernels that equal a tent exactly, sums that are built without consulting the taps. Both routes
 * finish a whole row in a scratch buffer before StoreRow writes it to the destination. Argument
 * and allocation failures are returned before the first destination row is stored.
 */
#include "kit/convolution.h"

#include <cstddef>
#include <limits>

#include "kit/convolution_engine.h"
#include "kit/hot_loop.h"
#include "kit/image_rows.h"
#include "kit/work_buffer.h"

namespace kit {
namespace {

using engine::TentSumType;

// Borrows the images and the kernel, so they must outlive the filter call. Both images are held as
// byte pointers because strides count bytes for either sample type; S comes in only when a row is
// addressed.
template <typename S, typename K>
struct Job {
  const uint8_t* src;
  int src_stride;
  uint8_t* dst;
  int dst_stride;
  int width;
  int height;
  int channels;
  // Either -1, which matches no channel, or an index below channels.
  int skip;
  const K* kernel;
  int n;
  int anchor;

  int count() const { return width * channels; }
  // Column windows reach outside the image, so y may be negative or exceed height - 1: with n 3
  // and anchor 0, output row 0 reads source row -2. Widening y first makes the product with the
  // stride a ptrdiff_t one rather than an int one.
  const S* SrcRow(int y) const {
    return reinterpret_cast<const S*>(src + static_cast<ptrdiff_t>(y) * src_stride);
  }
  S* DstRow(int y) const {
    return reinterpret_cast<S*>(dst + static_cast<ptrdiff_t>(y) * dst_stride);
  }
};

using Job8u = Job<uint8_t, uint32_t>;
using Job32f = Job<float, float>;

// CheckRows covers only the width by height area. The samples a window reads beyond it are the
// caller's to provide.
Status CheckJob(const void* src, int src_stride, const void* dst, int dst_stride, int width,
                int height, int channels, int skip, const void* kernel, int n, int anchor,
                int sample_bytes) {
  if (kernel == nullptr) return kNullPointer;
  if (channels != 1 && channels != 4) return kBadArgument;
  if (Status s = CheckRows(src, src_stride, width, height, channels, sample_bytes); s != kOk)
    return s;
  if (Status s = CheckRows(dst, dst_stride, width, height, channels, sample_bytes); s != kOk)
    return s;
  // The anchor must be one of the kernel's entries, so each window includes the output position
  // itself.
  if (n < 1 || anchor < 0 || anchor >= n || skip < -1 || skip >= channels) return kBadArgument;
  return kOk;
}

// Every tap has to match, since the tent route computes from n alone and would ignore any
// difference.
bool IsTent(const uint32_t* kernel, int n) {
  for (int i = 0; i < n; ++i)
    if (kernel[i] != TentTap(i, n)) return false;
  return true;
}

// Equality is exact: a kernel whose taps were rounded differently from TentTapFloat goes the
// direct way, and so does one holding a NaN, which equals nothing.
bool IsTent(const float* kernel, int n) {
  const float sum = TentSumFloat(n);
  for (int i = 0; i < n; ++i)
    if (kernel[i] != TentTapFloat(i, n, sum)) return false;
  return true;
}

// Taps of a row filter: kernel entry i reads the row shifted by anchor - i pixels.
template <typename S>
struct RowTaps {
  const S* in;
  int anchor;
  int channels;
  // With n 5 and anchor 2, entry 0 reads two pixels to the right and entry 4 two to the left.
  // Scaling by channels keeps each tap on the same channel of its pixel.
  const S* operator()(int i) const { return in + (anchor - i) * channels; }
};

// Taps of a column filter for output row y: kernel entry i reads row y + anchor - i.
template <typename S, typename K>
struct ColumnTaps {
  const Job<S, K>* job;
  int y;
  const S* operator()(int i) const { return job->SrcRow(y + job->anchor - i); }
};

// Window rows of a column tent for output row y: window row k is row y + anchor - n + 1 + k.
template <typename S, typename K>
struct WindowRows {
  const Job<S, K>* job;
  int y;
  // With n 5 and anchor 2, output row 0 has window rows -2 to 2 for k 0 to 4. k may also be n,
  // giving row 3, the one that enters when the window moves down.
  const S* operator()(int k) const { return job->SrcRow(y + job->anchor - job->n + 1 + k); }
};

// ---------------------------------------------------------------------------------
// Rows.

template <QuotientMode kMode, typename Acc>
KIT_INLINE void RowsDirect8uOf(const Job8u& job, uint8_t* out, const ByteDivisor& div) {
  for (int y = 0; y < job.height; ++y) {
    const RowTaps<uint8_t> taps{job.SrcRow(y), job.anchor, job.channels};
    engine::DirectConvolve8u<kMode, Acc>(taps, out, job.count(), job.kernel, job.n, div);
    engine::StoreRow(job.DstRow(y), out, job.count(), job.channels, job.skip);
  }
}

KIT_HOT void RowsDirect32f(const Job32f& job, float* out) {
  for (int y = 0; y < job.height; ++y) {
    const RowTaps<float> taps{job.SrcRow(y), job.anchor, job.channels};
    engine::DirectConvolve32f(taps, out, job.count(), job.kernel, job.n);
    engine::StoreRow(job.DstRow(y), out, job.count(), job.channels, job.skip);
  }
}

template <int C, QuotientMode kMode>
KIT_INLINE void RowsTent8uOf(const Job8u& job, uint8_t* out, int32_t* sums,
                             const ByteDivisor& div) {
  for (int y = 0; y < job.height; ++y) {
    // The leftmost pixel any tap reads for x = 0, which is kernel entry n - 1 in RowTaps. With n 5
    // and anchor 2 the window starts two pixels before the row.
    const uint8_t* window = job.SrcRow(y) + (job.anchor - job.n + 1) * C;
    engine::TentRowSums<C>(window, sums, job.width, job.n);
    engine::FinishSums<kMode>(sums, out, job.count(), div);
    engine::StoreRow(job.DstRow(y), out, job.count(), C, job.skip);
  }
}

template <int C>
KIT_INLINE void RowsTent32fOf(const Job32f& job, float* out, double* sums) {
  // The float tent's taps are normalised by this sum, so the double sums are multiplied by its
  // reciprocal.
  const double scale = 1.0 / static_cast<double>(TentSumFloat(job.n));
  for (int y = 0; y < job.height; ++y) {
    const float* window = job.SrcRow(y) + (job.anchor - job.n + 1) * C;
    // The test spans every sample the row's windows touch: width 10 and n 5 give 14 pixels.
    // Nothing carries over from row to row here, so a row that fails is convolved directly and the
    // next is judged afresh.
    if (engine::AllCarriable(window, (job.width + job.n - 1) * C)) {
      engine::TentRowSums<C>(window, sums, job.width, job.n);
      engine::FinishSums(sums, out, job.count(), scale);
    } else {
      const RowTaps<float> taps{job.SrcRow(y), job.anchor, C};
      engine::DirectConvolve32f(taps, out, job.count(), job.kernel, job.n);
    }
    engine::StoreRow(job.DstRow(y), out, job.count(), C, job.skip);
  }
}

// ---------------------------------------------------------------------------------
// Columns.

template <QuotientMode kMode, typename Acc>
KIT_INLINE void ColumnsDirect8uOf(const Job8u& job, uint8_t* out, const ByteDivisor& div) {
  for (int y = 0; y < job.height; ++y) {
    const ColumnTaps<uint8_t, uint32_t> taps{&job, y};
    engine::DirectConvolve8u<kMode, Acc>(taps, out, job.count(), job.kernel, job.n, div);
    engine::StoreRow(job.DstRow(y), out, job.count(), job.channels, job.skip);
  }
}

KIT_HOT void ColumnsDirect32f(const Job32f& job, float* out) {
  for (int y = 0; y < job.height; ++y) {
    const ColumnTaps<float, float> taps{&job, y};
    engine::DirectConvolve32f(taps, out, job.count(), job.kernel, job.n);
    engine::StoreRow(job.DstRow(y), out, job.count(), job.channels, job.skip);
  }
}

// The carried column sums of rows 0 .. height - 1, each finished by finish(sums, y).
template <typename S, typename K, typename Finish>
[[gnu::always_inline]] inline void ColumnsTent(const Job<S, K>& job,
                                               const engine::TentColumnState<S>& state,
                                               Finish finish) {
  const int n = job.n;
  // Half the tent's length, rounded up: n 5 gives m 3 and n - m 2, while n 4 gives 2 for both.
  const int m = (n + 1) >> 1;
  // Builds the sums for output row 0 from its whole window; later rows only adjust them, so rows
  // must be visited in order.
  engine::TentColumnStart(state, WindowRows<S, K>{&job, 0}, job.count(), n);
  for (int y = 0;; ++y) {
    // Runs before height is tested, so the job needs at least one row.
    finish(y);
    // Leaving before the advance matters: after the last output row, rows(n) would be source row
    // height + anchor, which no window contains.
    if (y + 1 >= job.height) break;
    const WindowRows<S, K> rows{&job, y};
    // Moves the sums from row y to row y + 1 with four source rows, whatever n is. rows(0) is the
    // oldest row of the current window and rows(n) the newest of the next.
    engine::TentColumnAdvance(state, rows(0), rows(m), rows(n - m), rows(n), job.count());
  }
}

template <QuotientMode kMode>
KIT_INLINE void ColumnsTent8uOf(const Job8u& job, const engine::TentColumnState<uint8_t>& state,
                                uint8_t* out, const ByteDivisor& div) {
  ColumnsTent(
      job, state, [&](int y) __attribute__((always_inline)) {
        engine::FinishSums<kMode>(state.t, out, job.count(), div);
        engine::StoreRow(job.DstRow(y), out, job.count(), job.channels, job.skip);
      });
}

KIT_HOT void ColumnsTent32f(const Job32f& job, const engine::TentColumnState<float>& state,
                            float* out) {
  const double scale = 1.0 / static_cast<double>(TentSumFloat(job.n));
  ColumnsTent(
      job, state, [&](int y) __attribute__((always_inline)) {
        engine::FinishSums(state.t, out, job.count(), scale);
        engine::StoreRow(job.DstRow(y), out, job.count(), job.channels, job.skip);
      });
}

// ---------------------------------------------------------------------------------
// Hot kernels: the loops above for the quotient mode, accumulator and channel count of
// a job.

// Calls f.template operator()<kMode>() for the run-time mode.
template <typename F>
KIT_INLINE void WithMode(QuotientMode mode, F f) {
  // Turns the run-time mode into a template argument, so the loops are built with it as a
  // constant. A mode without a case here would return without calling f, leaving the destination
  // unwritten.
  switch (mode) {
    case QuotientMode::kOddSmall:
      return f.template operator()<QuotientMode::kOddSmall>();
    case QuotientMode::kOdd:
      return f.template operator()<QuotientMode::kOdd>();
    case QuotientMode::kExact32:
      return f.template operator()<QuotientMode::kExact32>();
    case QuotientMode::kWide:
      return f.template operator()<QuotientMode::kWide>();
  }
}

template <QuotientMode kMode, typename Acc>
KIT_INLINE void Direct8uOf(bool rows, const Job8u& job, uint8_t* out, const ByteDivisor& div) {
  rows ? RowsDirect8uOf<kMode, Acc>(job, out, div) : ColumnsDirect8uOf<kMode, Acc>(job, out, div);
}

// sum_bits is 16, 32 or 64, the width of the accumulator.
KIT_HOT void Direct8u(bool rows, int sum_bits, const Job8u& job, uint8_t* out,
                      const ByteDivisor& div) {
  // Four modes, three accumulator widths and two directions make 24 separate loops, with the
  // choice made once per image instead of per row.
  WithMode(
      div.mode, [&]<QuotientMode kMode>() __attribute__((always_inline)) {
        if (sum_bits == 16)
          Direct8uOf<kMode, uint16_t>(rows, job, out, div);
        else if (sum_bits == 32)
          Direct8uOf<kMode, uint32_t>(rows, job, out, div);
        else
          Direct8uOf<kMode, uint64_t>(rows, job, out, div);
      });
}

KIT_HOT void RowsTent8u(const Job8u& job, uint8_t* out, int32_t* sums, const ByteDivisor& div) {
  WithMode(
      div.mode, [&]<QuotientMode kMode>() __attribute__((always_inline)) {
        // CheckJob admits only 1 or 4 channels, so anything but 1 means 4.
        job.channels == 1 ? RowsTent8uOf<1, kMode>(job, out, sums, div)
                          : RowsTent8uOf<4, kMode>(job, out, sums, div);
      });
}

KIT_HOT void ColumnsTent8u(const Job8u& job, const engine::TentColumnState<uint8_t>& state,
                           uint8_t* out, const ByteDivisor& div) {
  WithMode(
      div.mode, [&]<QuotientMode kMode>() __attribute__((always_inline)) {
        ColumnsTent8uOf<kMode>(job, state, out, div);
      });
}

KIT_HOT void RowsTent32f(const Job32f& job, float* out, double* sums) {
  job.channels == 1 ? RowsTent32fOf<1>(job, out, sums) : RowsTent32fOf<4>(job, out, sums);
}

// ---------------------------------------------------------------------------------
// Dispatch.

// Whether every source row a column filter reads can be summed by carrying.
bool ColumnsCarriable(const Job32f& job) {
  // Covers height + n - 1 rows: with height 4, n 5 and anchor 2, rows -2 to 5.
  for (int y = job.anchor - job.n + 1; y < job.height + job.anchor; ++y)
    if (!engine::AllCarriable(job.SrcRow(y), job.count())) return false;
  return true;
}

// The narrowest unsigned type that holds every 8-bit sum of the kernel; 0 when even 64
// bits do not.
int SumBits(const uint32_t* kernel, int n) {
  uint64_t total = 0;
  for (int i = 0; i < n; ++i) {
    total += kernel[i];
    // Testing after each addition keeps total small enough that adding another 32-bit tap cannot
    // wrap, and guarantees that the multiplication by 255 below fits.
    if (total > std::numeric_limits<uint64_t>::max() / 255) return 0;
  }
  total *= 255;
  // Taps adding up to 257 give 257 * 255 = 65535 and still fit 16 bits; 258 gives 65790 and needs
  // 32.
  if (total <= std::numeric_limits<uint16_t>::max()) return 16;
  if (total <= std::numeric_limits<uint32_t>::max()) return 32;
  return 64;
}

Status Filter8u(const Job8u& job, bool rows, int32_t divisor) {
  // Rejected before ByteDivisor is constructed, so it only sees positive divisors.
  if (divisor < 1) return kBadArgument;
  const ByteDivisor div(divisor);
  const size_t count = static_cast<size_t>(job.count());
  WorkBuffer<uint8_t> out(count);
  if (!out) return kNoMemory;
  // The length test comes first, which spares short kernels the scan of their taps.
  const bool tent = job.n > engine::kDirectTentTaps && IsTent(job.kernel, job.n);
  if (!tent) {
    const int bits = SumBits(job.kernel, job.n);
    if (bits == 0) return kBadArgument;
    Direct8u(rows, bits, job, out.get(), div);
    return kOk;
  }
  // Rows need one line of sums, columns three lines that live on from one output row to the next.
  WorkBuffer<int32_t> sums(count * (rows ? 1 : 3));
  if (!sums) return kNoMemory;
  if (rows) {
    RowsTent8u(job, out.get(), sums.get(), div);
  } else {
    // The state only points into sums, one third each, so the buffer must outlive it.
    const engine::TentColumnState<uint8_t> state{sums.get(), sums.get() + count,
                                                 sums.get() + 2 * count};
    ColumnsTent8u(job, state, out.get(), div);
  }
  return kOk;
}

Status Filter32f(const Job32f& job, bool rows) {
  const size_t count = static_cast<size_t>(job.count());
  WorkBuffer<float> out(count);
  if (!out) return kNoMemory;
  // Column sums pass from each row to the next, so a single unsuitable sample would affect later
  // rows too. The whole job is therefore checked in advance, whereas RowsTent32fOf decides row by
  // row.
  const bool tent = job.n > engine::kDirectTentTaps && IsTent(job.kernel, job.n) &&
                    (rows || ColumnsCarriable(job));
  if (!tent) {
    rows ? RowsDirect32f(job, out.get()) : ColumnsDirect32f(job, out.get());
    return kOk;
  }
  WorkBuffer<double> sums(count * (rows ? 1 : 3));
  if (!sums) return kNoMemory;
  if (rows) {
    RowsTent32f(job, out.get(), sums.get());
  } else {
    const engine::TentColumnState<float> state{sums.get(), sums.get() + count,
                                               sums.get() + 2 * count};
    ColumnsTent32f(job, state, out.get());
  }
  return kOk;
}

Status Checked8u(bool rows, const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                 int width, int height, int channels, int skip_channel, const uint32_t* kernel,
                 int n, int anchor, int32_t divisor) {
  if (Status s = CheckJob(src, src_stride, dst, dst_stride, width, height, channels, skip_channel,
                          kernel, n, anchor, 1);
      s != kOk)
    return s;
  // Initialised by position: the order must follow Job's fields, as swapped ints would still
  // compile.
  const Job8u job{src,      src_stride,   dst,    dst_stride, width, height,
                  channels, skip_channel, kernel, n,          anchor};
  return Filter8u(job, rows, divisor);
}

Status Checked32f(bool rows, const float* src, int src_stride, float* dst, int dst_stride,
                  int width, int height, int channels, int skip_channel, const float* kernel, int n,
                  int anchor) {
  if (Status s = CheckJob(src, src_stride, dst, dst_stride, width, height, channels, skip_channel,
                          kernel, n, anchor, 4);
      s != kOk)
    return s;
  const Job32f job{reinterpret_cast<const uint8_t*>(src),
                   src_stride,
                   reinterpret_cast<uint8_t*>(dst),
                   dst_stride,
                   width,
                   height,
                   channels,
                   skip_channel,
                   kernel,
                   n,
                   anchor};
  return Filter32f(job, rows);
}

}  // namespace

// Each source row must be readable from pixel anchor - n + 1 to width - 1 + anchor: with width 8,
// n 5 and anchor 2, pixels -2 to 9.
Status FilterRow8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                   int height, int channels, int skip_channel, const uint32_t* kernel, int n,
                   int anchor, int32_t divisor) {
  return Checked8u(true, src, src_stride, dst, dst_stride, width, height, channels, skip_channel,
                   kernel, n, anchor, divisor);
}

Status FilterRow32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                    int height, int channels, int skip_channel, const float* kernel, int n,
                    int anchor) {
  return Checked32f(true, src, src_stride, dst, dst_stride, width, height, channels, skip_channel,
                    kernel, n, anchor);
}

// Source rows anchor - n + 1 to height - 1 + anchor must be readable. Some can be read again after
// earlier destination rows are stored, so the two images must not overlap.
Status FilterColumn8u(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                      int height, int channels, int skip_channel, const uint32_t* kernel, int n,
                      int anchor, int32_t divisor) {
  return Checked8u(false, src, src_stride, dst, dst_stride, width, height, channels, skip_channel,
                   kernel, n, anchor, divisor);
}

Status FilterColumn32f(const float* src, int src_stride, float* dst, int dst_stride, int width,
                       int height, int channels, int skip_channel, const float* kernel, int n,
                       int anchor) {
  return Checked32f(false, src, src_stride, dst, dst_stride, width, height, channels, skip_channel,
                    kernel, n, anchor);
}

}  // namespace kit
