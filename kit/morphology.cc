#include "kit/morphology.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kit/hot_loop.h"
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

// Runs up to this long are folded by a direct maximum over their shifts, in registers;
// longer ones by doubling.
constexpr int kDirectRun = 16;

// 32 bytes of samples, for the direct folds, loaded and stored at any alignment.
template <typename S>
struct Vector32;
template <>
struct Vector32<uint8_t> {
  using Type = uint8_t __attribute__((vector_size(32), aligned(1), may_alias));
};
template <>
struct Vector32<float> {
  using Type = float __attribute__((vector_size(32), aligned(4), may_alias));
};

// a = Pick(a, b) for samples and for vectors of them; taken and given by reference, so
// that a vector wider than the baseline's registers never crosses a call.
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
  constexpr int kVectors = 4, kBlock = kVectors * 32 / sizeof(S);
  int x = 0;
  for (; x + kBlock <= count; x += kBlock) {
    const V* __restrict in = reinterpret_cast<const V*>(base + x);
    V* __restrict to = reinterpret_cast<V*>(out + x);
    V m[kVectors];
    for (int v = 0; v < kVectors; ++v) m[v] = in[v];
    for (int k = 1; k < len; ++k) {
      const V* __restrict shifted = reinterpret_cast<const V*>(base + x + k * c);
      for (int v = 0; v < kVectors; ++v) PickInto<kOp>(m[v], shifted[v]);
    }
    for (int v = 0; v < kVectors; ++v) {
      if (!first) {
        V o = to[v];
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

template <typename S, MorphologyOp kOp>
Status Run(const S* src, int src_stride, S* dst, int dst_stride, int width, int height,
           int channels, const std::vector<Rect>& rects) {
  Geometry g{width, height, channels, 0, 0, src_stride, dst_stride};
  for (const Rect& r : rects) {
    g.pad_left = std::max(g.pad_left, -r.left);
    g.pad_right = std::max(g.pad_right, r.right);
  }
  const size_t extended = static_cast<size_t>(width + g.pad_left + g.pad_right) * channels;
  // Output rows are written in order and row y reads source rows from y - (lowest
  // rectangle top) on, so in place a copy of the rows still to be read is needed: keep
  // the whole source when src and dst are one image.
  const bool in_place = static_cast<const void*>(src) == static_cast<const void*>(dst);
  const size_t row_bytes = static_cast<size_t>(width) * channels * sizeof(S);
  WorkBuffer<S> column(extended), level(extended);
  WorkBuffer<uint8_t> copy(in_place ? row_bytes * height : 0);
  if (!column || !level || (in_place && !copy)) return kNoMemory;
  if (in_place) {
    for (int y = 0; y < height; ++y)
      std::memcpy(copy.get() + row_bytes * y,
                  reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(y) * src_stride,
                  row_bytes);
    src = reinterpret_cast<const S*>(copy.get());
    g.src_stride = static_cast<int>(row_bytes);
  }
  for (int y = 0; y < height; ++y) {
    S* out = reinterpret_cast<S*>(reinterpret_cast<uint8_t*>(dst) +
                                  static_cast<ptrdiff_t>(y) * dst_stride);
    MorphRow(kOp, src, out, g, rects.data(), static_cast<int>(rects.size()), y, column.get(),
             level.get());
  }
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
