#include "kit/morphology.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kit/hot_loop.h"
#include "kit/prefetch.h"
#include "kit/unaligned_vector.h"
#include "kit/work_buffer.h"

namespace kit {
namespace {

// One rectangle of the element, relative to the anchor.
struct Rect {
  int left, right;  // columns
  int top, bottom;  // rows
};

// Splits the mask into nested rectangles, ordered from the lowest (and widest) to the
// highest (and narrowest); false when the mask is not such a union.
bool Decompose(const uint8_t* mask, int w, int h, int ax, int ay, std::vector<Rect>* out) {
  struct Run {
    int left, right;
  };
  std::vector<Run> runs(static_cast<size_t>(h), Run{1, 0});
  std::vector<Run> distinct;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = mask + static_cast<ptrdiff_t>(r) * w;
    int first = -1, last = -1;
    for (int c = 0; c < w; ++c)
      if (row[c] != 0) {
        if (first < 0) first = c;
        last = c;
      }
    if (first < 0) continue;
    for (int c = first; c <= last; ++c)
      if (row[c] == 0) return false;
    runs[r] = {first, last};
    if (std::none_of(distinct.begin(), distinct.end(),
                     [&](const Run& d) { return d.left == first && d.right == last; }))
      distinct.push_back(runs[r]);
  }
  if (distinct.empty()) return false;
  std::sort(distinct.begin(), distinct.end(),
            [](const Run& a, const Run& b) { return a.right - a.left > b.right - b.left; });
  out->clear();
  for (size_t i = 0; i < distinct.size(); ++i) {
    const Run& d = distinct[i];
    if (i > 0 && (d.left < distinct[i - 1].left || d.right > distinct[i - 1].right)) return false;
    int top = -1, bottom = -1;
    for (int r = 0; r < h; ++r)
      if (runs[r].left <= d.left && runs[r].right >= d.right) {
        if (top < 0) top = r;
        if (bottom >= 0 && bottom != r - 1) return false;
        bottom = r;
      }
    out->push_back({d.left - ax, d.right - ax, top - ay, bottom - ay});
  }
  return true;
}

template <typename S, MorphologyOp kOp>
[[gnu::always_inline]] inline S Pick(S a, S b) {
  if constexpr (kOp == MorphologyOp::kDilate)
    return a < b ? b : a;
  else
    return b < a ? b : a;
}

template <typename S, MorphologyOp kOp>
[[gnu::always_inline]] inline void Combine(S* __restrict acc, const S* __restrict p, int count) {
  for (int i = 0; i < count; ++i) acc[i] = Pick<S, kOp>(acc[i], p[i]);
}

template <typename S, MorphologyOp kOp>
[[gnu::always_inline]] inline void Combine2(S* __restrict acc, const S* __restrict p,
                                            const S* __restrict q, int count, bool first) {
  if (first) {
    for (int i = 0; i < count; ++i) acc[i] = Pick<S, kOp>(p[i], q[i]);
  } else {
    for (int i = 0; i < count; ++i) acc[i] = Pick<S, kOp>(acc[i], Pick<S, kOp>(p[i], q[i]));
  }
}

template <typename S, MorphologyOp kOp>
[[gnu::always_inline]] inline void Combine3(S* __restrict acc, const S* __restrict p,
                                            const S* __restrict q, const S* __restrict r,
                                            int count) {
  for (int i = 0; i < count; ++i) acc[i] = Pick<S, kOp>(Pick<S, kOp>(p[i], q[i]), r[i]);
}

// Runs up to this long are folded by a direct maximum over their shifts, in registers;
// longer ones by doubling.
constexpr int kDirectRun = 16;

// 32 bytes of samples, for the direct folds, loaded and stored at any alignment.
template <typename S>
struct Vector32;
template <>
struct Vector32<uint8_t> {
  using Type = UnalignedBytes32;
  using Register = RegisterBytes32;
};
template <>
struct Vector32<float> {
  using Type = UnalignedFloats8;
  using Register = RegisterFloats8;
};

// a = Pick(a, b) for samples and for vectors of them; taken and given by reference, so
// that a vector wider than the baseline's registers never crosses a call. Vectors are passed
// as locals, of Vector32's Register type: a reference into the rows would be read as if
// aligned.
template <MorphologyOp kOp, typename T>
[[gnu::always_inline]] inline void PickInto(T& a, const T& b) {
  if constexpr (kOp == MorphologyOp::kDilate)
    a = a < b ? b : a;
  else
    a = b < a ? b : a;
}

// out (or, when first, nothing) folded with the maximum over len shifts of c samples of
// base, block by block so that each block's maximum stays in registers.
template <typename S, MorphologyOp kOp>
[[gnu::always_inline]] inline void FoldRun(S* __restrict out, const S* __restrict base, int count,
                                           int len, int c, bool first) {
  using V = typename Vector32<S>::Type;
  using R = typename Vector32<S>::Register;
  constexpr int kVectors = 4, kBlock = kVectors * 32 / sizeof(S);
  int x = 0;
  for (; x + kBlock <= count; x += kBlock) {
    const V* __restrict in = reinterpret_cast<const V*>(base + x);
    V* __restrict to = reinterpret_cast<V*>(out + x);
    R m[kVectors];
    for (int v = 0; v < kVectors; ++v) m[v] = in[v];
    for (int k = 1; k < len; ++k) {
      const V* __restrict shifted = reinterpret_cast<const V*>(base + x + k * c);
      for (int v = 0; v < kVectors; ++v) PickInto<kOp>(m[v], R(shifted[v]));
    }
    for (int v = 0; v < kVectors; ++v) {
      if (!first) {
        R o = to[v];
        PickInto<kOp>(o, m[v]);
        m[v] = o;
      }
      to[v] = m[v];
    }
  }
  for (; x < count; ++x) {
    S m = base[x];
    for (int k = 1; k < len; ++k) PickInto<kOp>(m, base[x + k * c]);
    if (!first) {
      S o = out[x];
      PickInto<kOp>(o, m);
      m = o;
    }
    out[x] = m;
  }
}

struct Geometry {
  int width, height, channels;
  int pad_left, pad_right;
  int src_stride, dst_stride;
};

template <typename S>
const S* SourceRow(const S* src, const Geometry& g, int y) {
  y = std::clamp(y, 0, g.height - 1);
  return reinterpret_cast<const S*>(reinterpret_cast<const uint8_t*>(src) +
                                    static_cast<ptrdiff_t>(y) * g.src_stride);
}

// Repeats the first pixel of the row into its left padding (left) or the last into its
// right padding.
template <typename S>
[[gnu::always_inline]] inline void PadRow(S* ext, const Geometry& g, bool left) {
  const int c = g.channels;
  if (left) {
    const S* first = ext + g.pad_left * c;
    for (int x = 0; x < g.pad_left; ++x)
      for (int k = 0; k < c; ++k) ext[x * c + k] = first[k];
    return;
  }
  const S* last = ext + (g.pad_left + g.width - 1) * c;
  S* right = ext + (g.pad_left + g.width) * c;
  for (int x = 0; x < g.pad_right; ++x)
    for (int k = 0; k < c; ++k) right[x * c + k] = last[k];
}

// Output pixels x0 .. x1 - 1 of row y: columns of the source rows under each rectangle
// are folded into column, then the row maximum of each rectangle's width is taken
// directly or by doubling.
template <typename S, MorphologyOp kOp>
KIT_INLINE void MorphSpanOf(const S* src, S* out, const Geometry& g, const Rect* rects, int count,
                            int y, int x0, int x1, S* column, S* level) {
  const int c = g.channels;
  const int span_count = (x1 - x0) * c;
  // The columns the span reads, padding aside.
  const int lo = std::max(0, x0 - g.pad_left), hi = std::min(g.width, x1 + g.pad_right);
  S* column_span = column + (g.pad_left + lo) * c;
  const int column_count = (hi - lo) * c;
  auto row_at = [&](int dy) { return SourceRow(src, g, y + dy) + lo * c; };
  out += x0 * c;
  int top = 0, bottom = -1;  // rows folded into column so far, relative to y
  for (int j = 0; j < count; ++j) {
    const Rect& r = rects[j];
    if (bottom < top) {
      std::memcpy(column_span, row_at(r.top), sizeof(S) * column_count);
      top = bottom = r.top;
    }
    // The rows the rectangle adds, two to a pass over column.
    const S* pending = nullptr;
    auto add = [&](const S* row) {
      if (pending == nullptr) {
        pending = row;
        return;
      }
      Combine2<S, kOp>(column_span, pending, row, column_count, false);
      pending = nullptr;
    };
    while (top > r.top) add(row_at(--top));
    while (bottom < r.bottom) add(row_at(++bottom));
    if (pending != nullptr) Combine<S, kOp>(column_span, pending, column_count);
    if (lo == 0) PadRow(column, g, true);
    if (hi == g.width) PadRow(column, g, false);

    const int len = r.right - r.left + 1;
    const S* base = column + (g.pad_left + r.left + x0) * c;
    if (len <= kDirectRun) {
      FoldRun<S, kOp>(out, base, span_count, len, c, j == 0);
      continue;
    }
    int span = 1;
    while (span * 2 <= len) span *= 2;
    // level holds, from base on, the running maximum over span samples.
    int valid = span_count + (len - 1) * c;
    std::memcpy(level, base, sizeof(S) * valid);
    for (int s = 1; s < span; s *= 2) {
      valid -= s * c;
      S* __restrict l = level;
      const S* __restrict shifted = level + s * c;
      for (int i = 0; i < valid; ++i) l[i] = Pick<S, kOp>(l[i], shifted[i]);
    }
    Combine2<S, kOp>(out, level, level + (len - span) * c, span_count, j == 0);
  }
}

// Rows are taken in spans of about this many bytes, so that the spans of the source
// rows, the column and the output stay in the first-level cache.
constexpr int kSpanBytes = 4096;

template <typename S, MorphologyOp kOp>
KIT_INLINE void MorphRowOf(const S* src, S* out, const Geometry& g, const Rect* rects, int count,
                           int y, S* column, S* level) {
  const int step = std::max(1, kSpanBytes / static_cast<int>(sizeof(S)) / g.channels);
  for (int x0 = 0; x0 < g.width; x0 += step)
    MorphSpanOf<S, kOp>(src, out, g, rects, count, y, x0, std::min(g.width, x0 + step), column,
                        level);
}

template <typename S>
KIT_INLINE void MorphRowWith(MorphologyOp op, const S* src, S* out, const Geometry& g,
                             const Rect* rects, int count, int y, S* column, S* level) {
  if (op == MorphologyOp::kDilate)
    MorphRowOf<S, MorphologyOp::kDilate>(src, out, g, rects, count, y, column, level);
  else
    MorphRowOf<S, MorphologyOp::kErode>(src, out, g, rects, count, y, column, level);
}

KIT_HOT void MorphRow(MorphologyOp op, const uint8_t* src, uint8_t* out, const Geometry& g,
                      const Rect* rects, int count, int y, uint8_t* column, uint8_t* level) {
  MorphRowWith(op, src, out, g, rects, count, y, column, level);
}

KIT_HOT void MorphRow(MorphologyOp op, const float* src, float* out, const Geometry& g,
                      const Rect* rects, int count, int y, float* column, float* level) {
  MorphRowWith(op, src, out, g, rects, count, y, column, level);
}

// One load of the nested fold: the samples of column `column` at `shift` from the anchor.
struct Tap {
  int column, shift;
};

// Column j, the extreme over rectangle j's rows, is at least column j - 1 everywhere
// (rectangle j spans rectangle j - 1's rows and more), and rectangle j's columns lie inside
// rectangle j - 1's. So column j is needed only at the shifts of rectangle j outside
// rectangle j + 1: one load per cell of the widest row, however many rectangles there are.
std::vector<Tap> NestedTaps(const std::vector<Rect>& rects) {
  std::vector<Tap> taps;
  for (size_t j = 0; j < rects.size(); ++j)
    for (int k = rects[j].left; k <= rects[j].right; ++k)
      if (j + 1 == rects.size() || k < rects[j + 1].left || k > rects[j + 1].right)
        taps.push_back({static_cast<int>(j), k});
  return taps;
}

// out = the extreme over the taps of at[t][x], block by block in registers. newest is the
// source row this span read first, in step with out: the lines of both a few kilobytes
// ahead (the next span's, or the next row's) are requested as the fold goes.
template <typename S, MorphologyOp kOp>
KIT_INLINE void FoldTaps(S* __restrict out, const S* const* at, int taps, int count,
                         const S* newest) {
  using V = typename Vector32<S>::Type;
  using R = typename Vector32<S>::Register;
  constexpr int kLanes = 32 / sizeof(S), kVectors = 4, kBlock = kVectors * kLanes;
  constexpr int kPrefetchSamples = kPrefetchBlockBytes / sizeof(S);
  int x = 0;
  for (; x + kBlock <= count; x += kBlock) {
    if (x % kPrefetchSamples == 0) {
      PrefetchBlockAhead(newest + x);
      PrefetchBlockAheadForWriting(out + x);
    }
    R m[kVectors];
    const V* in = reinterpret_cast<const V*>(at[0] + x);
    for (int v = 0; v < kVectors; ++v) m[v] = in[v];
    for (int t = 1; t < taps; ++t) {
      const V* shifted = reinterpret_cast<const V*>(at[t] + x);
      for (int v = 0; v < kVectors; ++v) PickInto<kOp>(m[v], R(shifted[v]));
    }
    V* to = reinterpret_cast<V*>(out + x);
    for (int v = 0; v < kVectors; ++v) to[v] = m[v];
  }
  auto one_vector = [&](int at_x) {
    R m = *reinterpret_cast<const V*>(at[0] + at_x);
    for (int t = 1; t < taps; ++t) PickInto<kOp>(m, R(*reinterpret_cast<const V*>(at[t] + at_x)));
    *reinterpret_cast<V*>(out + at_x) = m;
  };
  for (; x + kLanes <= count; x += kLanes) one_vector(x);
  // The last samples as one vector ending with them: out is read by no tap.
  if (x < count && count >= kLanes) {
    one_vector(count - kLanes);
    return;
  }
  for (; x < count; ++x) {
    S m = at[0][x];
    for (int t = 1; t < taps; ++t) PickInto<kOp>(m, at[t][x]);
    out[x] = m;
  }
}

// Work space of the nested fold: one span of each rectangle's column, and the tap pointers.
template <typename S>
struct Nested {
  const Rect* rects;
  int count;
  const Tap* taps;
  int tap_count;
  S* columns;
  size_t column_stride;
  const S** bases;  // per rectangle: its column, from source column x0 - pad_left on
  const S** at;     // per tap
};

// Output pixels x0 .. x1 - 1 of row y by the nested fold. Column j holds source columns
// x0 - pad_left .. x1 + pad_right - 1, edges repeated; a span inside the image reads a
// one-row first rectangle straight from the source.
template <typename S, MorphologyOp kOp>
KIT_INLINE void NestedSpanOf(const S* src, S* out, const Geometry& g, const Nested<S>& w, int y,
                             int x0, int x1) {
  const int c = g.channels;
  const int first = x0 - g.pad_left, end = x1 + g.pad_right;
  const int lo = std::max(0, first), hi = std::min(g.width, end);
  const int skip = (lo - first) * c, n = (hi - lo) * c;
  auto row_at = [&](int dy) { return SourceRow(src, g, y + dy) + lo * c; };
  int top = 0, bottom = -1;  // rows folded so far, relative to y
  for (int j = 0; j < w.count; ++j) {
    const Rect& r = w.rects[j];
    if (j == 0) {
      top = r.top;
      bottom = r.top - 1;
      if (r.top == r.bottom && skip == 0 && hi == end) {
        w.bases[0] = row_at(r.top);
        bottom = r.top;
        continue;
      }
    }
    S* column = w.columns + w.column_stride * j;
    S* acc = column + skip;
    // acc = the extreme of the previous column and the rows the rectangle adds: three of
    // them in the first pass over acc, two in each further one.
    const S* held[2];
    int holding = 0;
    bool started = false;
    auto add = [&](const S* source) {
      if (holding < (started ? 1 : 2)) {
        held[holding++] = source;
        return;
      }
      if (started)
        Combine2<S, kOp>(acc, held[0], source, n, false);
      else
        Combine3<S, kOp>(acc, held[0], held[1], source, n);
      started = true;
      holding = 0;
    };
    if (j > 0) add(w.bases[j - 1] + skip);
    while (top > r.top) add(row_at(--top));
    while (bottom < r.bottom) add(row_at(++bottom));
    if (holding == 2)
      Combine2<S, kOp>(acc, held[0], held[1], n, true);
    else if (holding == 1 && started)
      Combine<S, kOp>(acc, held[0], n);
    else if (holding == 1)
      std::memcpy(acc, held[0], sizeof(S) * n);
    for (int i = 0; i < skip; i += c)
      for (int k = 0; k < c; ++k) column[i + k] = acc[k];
    const S* last = acc + n - c;
    for (int i = n; i < n + (end - hi) * c; i += c)
      for (int k = 0; k < c; ++k) acc[i + k] = last[k];
    w.bases[j] = column;
  }
  for (int t = 0; t < w.tap_count; ++t)
    w.at[t] = w.bases[w.taps[t].column] + (w.taps[t].shift + g.pad_left) * c;
  FoldTaps<S, kOp>(out + x0 * c, w.at, w.tap_count, (x1 - x0) * c,
                   SourceRow(src, g, y + bottom) + x0 * c);
}

// Spans reaching past an edge of the image are as wide as the element's reach or a few
// blocks of the fold, whichever is more; the spans between read the source directly.
constexpr int kNestedEdgeBytes = 256;

template <typename S, MorphologyOp kOp>
KIT_INLINE void NestedRowOf(const S* src, S* out, const Geometry& g, const Nested<S>& w, int y,
                            int step) {
  const int edge = std::max(1, kNestedEdgeBytes / static_cast<int>(sizeof(S)) / g.channels);
  const int left = std::min(g.width, std::max(g.pad_left, edge));
  const int right = std::max(left, g.width - std::max(g.pad_right, edge));
  if (left > 0) NestedSpanOf<S, kOp>(src, out, g, w, y, 0, left);
  for (int x0 = left; x0 < right; x0 += step)
    NestedSpanOf<S, kOp>(src, out, g, w, y, x0, std::min(right, x0 + step));
  if (right < g.width) NestedSpanOf<S, kOp>(src, out, g, w, y, right, g.width);
}

template <typename S>
KIT_INLINE void NestedRowWith(MorphologyOp op, const S* src, S* out, const Geometry& g,
                              const Nested<S>& w, int y, int step) {
  if (op == MorphologyOp::kDilate)
    NestedRowOf<S, MorphologyOp::kDilate>(src, out, g, w, y, step);
  else
    NestedRowOf<S, MorphologyOp::kErode>(src, out, g, w, y, step);
}

KIT_HOT void NestedRow(MorphologyOp op, const uint8_t* src, uint8_t* out, const Geometry& g,
                       const Nested<uint8_t>& w, int y, int step) {
  NestedRowWith(op, src, out, g, w, y, step);
}

KIT_HOT void NestedRow(MorphologyOp op, const float* src, float* out, const Geometry& g,
                       const Nested<float>& w, int y, int step) {
  NestedRowWith(op, src, out, g, w, y, step);
}

// The nested fold takes spans of this many bytes of output, so that its columns and the
// source rows under them stay in cache; its columns of all rectangles take at most
// kNestedColumnBytes.
constexpr int kNestedSpanBytes = 4096;
constexpr size_t kNestedColumnBytes = size_t{1} << 20;

// Whether the nested fold costs less than folding each rectangle on its own, by the loads
// and stores per output vector of each: the nested fold builds one column per rectangle
// from the rows it adds and reads each of its taps (a tap, in a fold of many, costs about
// two loads of a pass); the other builds each rectangle's column and folds it directly or
// by about log2(width) doubling passes. Flat, wide elements are the other's.
bool NestedIsCheaper(const std::vector<Rect>& rects) {
  const int widest = rects[0].right - rects[0].left + 1;
  if (widest <= kDirectRun) return true;
  const int count = static_cast<int>(rects.size());
  const int64_t rows = rects.back().bottom - rects.back().top + 1;
  const int64_t nested = 2 * int64_t{widest} + rows + 2 * count;
  int64_t separate = 0;
  for (const Rect& r : rects) {
    const int len = r.right - r.left + 1;
    separate += 4 + (len <= kDirectRun ? len + 2 : 3 * (std::bit_width(unsigned(len)) - 1) + 6);
  }
  return nested < separate;
}

template <typename S, MorphologyOp kOp>
Status Run(const S* src, int src_stride, S* dst, int dst_stride, int width, int height,
           int channels, const std::vector<Rect>& rects) {
  Geometry g{width, height, channels, 0, 0, src_stride, dst_stride};
  for (const Rect& r : rects) {
    g.pad_left = std::max(g.pad_left, -r.left);
    g.pad_right = std::max(g.pad_right, r.right);
  }
  // Output rows are written in order and row y reads source rows from y - (lowest
  // rectangle top) on, so in place a copy of the rows still to be read is needed: keep
  // the whole source when src and dst are one image.
  const bool in_place = static_cast<const void*>(src) == static_cast<const void*>(dst);
  const size_t row_bytes = static_cast<size_t>(width) * channels * sizeof(S);
  WorkBuffer<uint8_t> copy(in_place ? row_bytes * height : 0);
  if (in_place && !copy) return kNoMemory;
  if (in_place) {
    for (int y = 0; y < height; ++y)
      std::memcpy(copy.get() + row_bytes * y,
                  reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(y) * src_stride,
                  row_bytes);
    src = reinterpret_cast<const S*>(copy.get());
    g.src_stride = static_cast<int>(row_bytes);
  }
  auto out_row = [&](int y) {
    return reinterpret_cast<S*>(reinterpret_cast<uint8_t*>(dst) +
                                static_cast<ptrdiff_t>(y) * dst_stride);
  };
  const int count = static_cast<int>(rects.size());
  const int step = std::max(1, kNestedSpanBytes / static_cast<int>(sizeof(S)) / channels);
  const size_t column_stride = static_cast<size_t>(step + g.pad_left + g.pad_right) * channels;
  if (NestedIsCheaper(rects) && column_stride * count * sizeof(S) <= kNestedColumnBytes) {
    const std::vector<Tap> taps = NestedTaps(rects);
    WorkBuffer<S> columns(column_stride * count);
    std::vector<const S*> bases(rects.size()), at(taps.size());
    if (!columns) return kNoMemory;
    const Nested<S> w{rects.data(),  count,         taps.data(),  static_cast<int>(taps.size()),
                      columns.get(), column_stride, bases.data(), at.data()};
    for (int y = 0; y < height; ++y) NestedRow(kOp, src, out_row(y), g, w, y, step);
    return kOk;
  }
  const size_t extended = static_cast<size_t>(width + g.pad_left + g.pad_right) * channels;
  WorkBuffer<S> column(extended), level(extended);
  if (!column || !level) return kNoMemory;
  for (int y = 0; y < height; ++y)
    MorphRow(kOp, src, out_row(y), g, rects.data(), count, y, column.get(), level.get());
  return kOk;
}

template <typename S>
Status Morphology(MorphologyOp op, const S* src, int src_stride, S* dst, int dst_stride, int width,
                  int height, int channels, const uint8_t* mask, int mask_width, int mask_height,
                  int anchor_x, int anchor_y) {
  if (src == nullptr || dst == nullptr || mask == nullptr) return kNullPointer;
  if (width < 1 || height < 1 || mask_width < 1 || mask_height < 1) return kBadSize;
  if (channels != 1 && channels != 4) return kBadArgument;
  const int64_t row = static_cast<int64_t>(width) * channels * sizeof(S);
  if (src_stride < row || dst_stride < row) return kBadStride;
  if (anchor_x < 0 || anchor_x >= mask_width || anchor_y < 0 || anchor_y >= mask_height)
    return kBadArgument;
  if (mask_width > (1 << 20) || mask_height > (1 << 20)) return kBadArgument;
  std::vector<Rect> rects;
  if (!Decompose(mask, mask_width, mask_height, anchor_x, anchor_y, &rects)) return kBadArgument;
  return op == MorphologyOp::kDilate
             ? Run<S, MorphologyOp::kDilate>(src, src_stride, dst, dst_stride, width, height,
                                             channels, rects)
             : Run<S, MorphologyOp::kErode>(src, src_stride, dst, dst_stride, width, height,
                                            channels, rects);
}

}  // namespace

Status Morphology8u(MorphologyOp op, const uint8_t* src, int src_stride, uint8_t* dst,
                    int dst_stride, int width, int height, int channels, const uint8_t* mask,
                    int mask_width, int mask_height, int anchor_x, int anchor_y) {
  return Morphology(op, src, src_stride, dst, dst_stride, width, height, channels, mask, mask_width,
                    mask_height, anchor_x, anchor_y);
}

Status Morphology32f(MorphologyOp op, const float* src, int src_stride, float* dst, int dst_stride,
                     int width, int height, int channels, const uint8_t* mask, int mask_width,
                     int mask_height, int anchor_x, int anchor_y) {
  return Morphology(op, src, src_stride, dst, dst_stride, width, height, channels, mask, mask_width,
                    mask_height, anchor_x, anchor_y);
}

}  // namespace kit
