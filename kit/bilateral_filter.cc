#include "kit/bilateral_filter.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "kit/hot_loop.h"
#include "kit/image_rows.h"

namespace kit {
namespace {

// A tap's weight is one power of two: weight = 2^-(A d^2 + T), with d the difference from
// the centre, A = log2(e) / (2 value_sigma2) and T the tap's position term, log2(e) times
// its squared distance over 2 position_sigma2. Both terms of the position add in the
// exponent, so a tap costs one exponent and one power of two, evaluated in vector
// registers for sixteen pixels at once.
//
// Taps past the region's edge read the edge pixel of their row (or of their column):
// within one window row, all the taps that every pixel of a vector sees past the edge read
// one value, so they count as one tap whose weight is the sum of theirs, whose term is
// -log2 of the sum of their 2^-T. Window rows past the top or the bottom edge read the
// edge row, and count as one window row the same way. So the work of a pixel is the part
// of its window inside the region, with the weights the whole window gives.
//
// Each output row is summed window row by window row into two rows of sums (weights and
// weighted differences from the centre) over rows of the source converted to floats once,
// when they enter a ring of the window's height. Summing differences keeps the mean's
// rounding error to that of the correction from the centre, not that of the whole mean.
//
// Buffer layout: the header, per counted column its offset, term and the terms of the
// left and right groups that end or start there, the same per counted row, the terms of
// one window row, the column groups of each vector of the row, the ring and the two rows
// of sums.
constexpr uint32_t kMagic = 0x4B42464Du;
// Windows beyond this side are refused, so that every size below fits an int.
constexpr int kMaxWindow = 4096;
// Pixels per vector; and the replicated samples on each side of a ring row, so that a
// vector whose window reaches past the edge reads the edge sample.
constexpr int kLanes = 16;
constexpr int kPad = kLanes;
// A term so large that its weight is 0 (a far tap of a tiny position sigma).
constexpr double kFarTerm = 1.0e4;

struct Header {
  uint32_t magic;
  int width, height, window_width, window_height;
  int columns, rows;  // counted taps along each side
  int step;
  float a;        // log2(e) / (2 value_sigma2)
  int symmetric;  // every counted offset's opposite is counted too
};

constexpr std::size_t Align(std::size_t n) {
  return (n + 63) / 64 * 64;
}

// One side of the window: the counted taps' offsets from the centre, their terms, and
// the terms of the groups of taps from the first to each one and from each one to the last.
struct Side {
  std::size_t offsets, terms, first_groups, last_groups;
};

struct Layout {
  Side columns, rows;
  std::size_t row_terms, blocks, ring, sums, pair_sums, edge_terms, size;
  std::size_t span;  // floats per ring row
  int slots;         // ring rows
  int pair_slots;    // rows of sums of the paired form
  int block_count;   // vectors per output row
};

Side SideFor(std::size_t& at, int taps) {
  Side s{};
  s.offsets = at;
  s.terms = s.offsets + Align(sizeof(int) * taps);
  s.first_groups = s.terms + Align(sizeof(double) * taps);
  s.last_groups = s.first_groups + Align(sizeof(double) * taps);
  at = s.last_groups + Align(sizeof(double) * taps);
  return s;
}

Layout LayoutFor(const Header& h) {
  Layout l{};
  l.span = Align(sizeof(float) * (static_cast<std::size_t>(h.width) + 2 * kPad)) / sizeof(float);
  l.slots = std::min(h.window_height, h.height);
  l.block_count = (h.width + kLanes - 1) / kLanes;
  std::size_t at = Align(sizeof(Header));
  l.columns = SideFor(at, h.columns);
  l.rows = SideFor(at, h.rows);
  l.row_terms = at;
  l.blocks = l.row_terms + Align(sizeof(float) * h.columns);
  l.ring = l.blocks + Align(sizeof(int) * 2 * static_cast<std::size_t>(l.block_count));
  l.sums = l.ring + Align(sizeof(float) * l.span * static_cast<std::size_t>(l.slots));
  l.pair_slots = std::min(h.window_height / 2 + 1, h.height);
  l.pair_sums = l.sums + Align(sizeof(float) * 2 * l.span);
  l.edge_terms = l.pair_sums + Align(sizeof(float) * 2 * l.span * (l.pair_slots + 1));
  l.size = l.edge_terms + Align(sizeof(float) * 2 * l.span);
  return l;
}

// Counted taps of the kernel: every step-th of the window side, from its first.
int TapsFor(int window, int step) {
  return (window + step - 1) / step;
}

// Offsets and terms of one side: tap k lies k x step - window / 2 from the centre.
void FillSide(uint8_t* base, const Side& s, int taps, int window, int step, double position) {
  auto* offsets = reinterpret_cast<int*>(base + s.offsets);
  auto* terms = reinterpret_cast<double*>(base + s.terms);
  auto* first = reinterpret_cast<double*>(base + s.first_groups);
  auto* last = reinterpret_cast<double*>(base + s.last_groups);
  const auto group_term = [](double weights) { return std::min(-std::log2(weights), kFarTerm); };
  for (int k = 0; k < taps; ++k) {
    const int offset = k * step - window / 2;
    offsets[k] = offset;
    terms[k] = std::min(std::numbers::log2e * offset * offset / position, kFarTerm);
  }
  double weights = 0.0;
  for (int k = 0; k < taps; ++k) {
    weights += std::exp2(-terms[k]);
    first[k] = group_term(weights);
  }
  weights = 0.0;
  for (int k = taps - 1; k >= 0; --k) {
    weights += std::exp2(-terms[k]);
    last[k] = group_term(weights);
  }
}

// The counted taps of one side that fall in a group past the edges, for the pixels
// first..first + count - 1 of a side of `size` pixels: taps [0, before) read pixel 0 for
// all of them, taps [after, taps) pixel size - 1; the taps between read each their own.
struct Groups {
  int before, after;
};

Groups GroupsFor(int first, int count, int size, int window, int step, int taps) {
  const int centre = window / 2;
  // Tap k reads pixel 0 for all when first + count - 1 + k x step - centre <= 0.
  const int reach = centre - (first + count - 1);
  const int before = reach >= 0 ? std::min(taps, reach / step + 1) : 0;
  // And pixel size - 1 for all when first + k x step - centre >= size - 1.
  const int from = size - 1 - first + centre;
  const int after = std::max(before, std::min(taps, (from + step - 1) / step));
  return {before, after};
}

// Vectors of floats of the processor path's width, and their integer twins; a pixel
// block of kLanes is kLanes / lanes of them.
template <typename Float, typename Int>
struct Vectors {
  using F = Float;
  using I = Int;
  static constexpr int kWidth = sizeof(F) / sizeof(float);
  static constexpr int kParts = kLanes / kWidth;
};
using Vectors128 =
    Vectors<float __attribute__((vector_size(16))), int32_t __attribute__((vector_size(16)))>;
using Vectors256 =
    Vectors<float __attribute__((vector_size(32))), int32_t __attribute__((vector_size(32)))>;
using Vectors512 =
    Vectors<float __attribute__((vector_size(64))), int32_t __attribute__((vector_size(64)))>;

template <typename F>
KIT_INLINE F Broadcast(float v) {
  return F{} + v;
}

template <typename F>
KIT_INLINE F Load(const float* p) {
  F v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename F>
KIT_INLINE void Store(float* p, F v) {
  std::memcpy(p, &v, sizeof v);
}

// 2^u for -2^22 <= u <= 24, at least 2^-125 (so that weights past the normal range stay
// normal and add nothing a mean can show): u = n + f with n the nearest integer, 2^f from
// a polynomial (relative error below 3e-7 on |f| <= 0.5, 2^0 exactly 1) and n added to its
// exponent. Adding 1.5 x 2^23 rounds u to an integer held in the low bits of the sum.
template <typename V>
KIT_INLINE typename V::F Pow2(typename V::F u) {
  using F = typename V::F;
  using I = typename V::I;
  constexpr int32_t kRounderBits = 0x4B400000;
  const F rounder = Broadcast<F>(12582912.0f);
  const F k = u + rounder;
  const F f = u - (k - rounder);
  F p = Broadcast<F>(0.00133813021f);
  p = p * f + 0.00966636837f;
  p = p * f + 0.0555038117f;
  p = p * f + 0.240223497f;
  p = p * f + 0.693147182f;
  p = p * f + 1.0f;
  const I lowest = I{} + (kRounderBits - 125);
  I n = reinterpret_cast<I>(k);
  n = n > lowest ? n : lowest;
  return reinterpret_cast<F>(reinterpret_cast<I>(p) + (n << 23));
}

// The sums of one block of pixels, as kParts vectors.
template <typename V>
struct Block {
  typename V::F part[V::kParts];
};

template <typename V>
KIT_INLINE Block<V> LoadBlock(const float* p) {
  Block<V> b;
  for (int i = 0; i < V::kParts; ++i) b.part[i] = Load<typename V::F>(p + i * V::kWidth);
  return b;
}

template <typename V>
KIT_INLINE void StoreBlock(float* p, const Block<V>& b) {
  for (int i = 0; i < V::kParts; ++i) Store(p + i * V::kWidth, b.part[i]);
}

template <typename V>
KIT_INLINE Block<V> BroadcastBlock(float v) {
  Block<V> b;
  for (int i = 0; i < V::kParts; ++i) b.part[i] = Broadcast<typename V::F>(v);
  return b;
}

// One tap for a block: values v against centres c, terms t.
template <typename V>
KIT_INLINE void Tap(const Block<V>& v, const Block<V>& c, typename V::F minus_a, const Block<V>& t,
                    Block<V>& weights, Block<V>& differences) {
  for (int p = 0; p < V::kParts; ++p) {
    const typename V::F d = v.part[p] - c.part[p];
    const typename V::F w = Pow2<V>(d * d * minus_a - t.part[p]);
    weights.part[p] += w;
    differences.part[p] += w * d;
  }
}

struct Tables {
  const Header& h;
  const int* column_offsets;
  const double* column_terms;
  const double* column_first;
  const double* column_last;
  const int* row_offsets;
  const double* row_terms;
  const double* row_first;
  const double* row_last;
};

Tables TablesOf(const uint8_t* base, const Layout& l) {
  const auto ints = [&](std::size_t at) { return reinterpret_cast<const int*>(base + at); };
  const auto doubles = [&](std::size_t at) { return reinterpret_cast<const double*>(base + at); };
  return {*reinterpret_cast<const Header*>(base),
          ints(l.columns.offsets),
          doubles(l.columns.terms),
          doubles(l.columns.first_groups),
          doubles(l.columns.last_groups),
          ints(l.rows.offsets),
          doubles(l.rows.terms),
          doubles(l.rows.first_groups),
          doubles(l.rows.last_groups)};
}

KIT_INLINE float TermOf(double column, double row) {
  return static_cast<float>(std::min(column + row, kFarTerm));
}

// Adds one window row (a ring row, its row term) to the sums of an output row.
template <typename V>
KIT_INLINE void SumWindowRow(const float* row, double row_term, const float* centre,
                             const Tables& t, const int* blocks, int block_count, float* terms,
                             float* weights, float* differences) {
  const Header& h = t.h;
  // The taps some vector reads one by one: the first vector's groups are the widest on
  // the left, the last one's on the right.
  const int from = blocks[2 * (block_count - 1)], to = blocks[1];
  for (int k = from; k < to; ++k) terms[k] = TermOf(t.column_terms[k], row_term);
  const typename V::F minus_a = Broadcast<typename V::F>(-h.a);
  const Block<V> first = BroadcastBlock<V>(row[0]), last = BroadcastBlock<V>(row[h.width - 1]);
  for (int b = 0; b < block_count; ++b) {
    const int x = b * kLanes;
    const int before = blocks[2 * b], after = blocks[2 * b + 1];
    const Block<V> c = LoadBlock<V>(centre + x);
    Block<V> w = LoadBlock<V>(weights + x), n = LoadBlock<V>(differences + x);
    const float* q = row + x;
    for (int k = before; k < after; ++k)
      Tap<V>(LoadBlock<V>(q + t.column_offsets[k]), c, minus_a, BroadcastBlock<V>(terms[k]), w, n);
    if (before > 0) {
      Tap<V>(first, c, minus_a, BroadcastBlock<V>(TermOf(t.column_first[before - 1], row_term)), w,
             n);
    }
    if (after < h.columns)
      Tap<V>(last, c, minus_a, BroadcastBlock<V>(TermOf(t.column_last[after], row_term)), w, n);
    StoreBlock(weights + x, w);
    StoreBlock(differences + x, n);
  }
}

// The rounded means of an output row: the centre plus the rounded mean difference, or
// the centre where every weight vanished.
template <typename V>
KIT_INLINE void WriteMeans(const float* centre, const float* weights, const float* differences,
                           int width, uint8_t* dst, int pixel_bytes) {
  using F = typename V::F;
  using I = typename V::I;
  for (int x = 0; x < width; x += V::kWidth) {
    const F w = Load<F>(weights + x), c = Load<F>(centre + x);
    const F r = (w > 0.0f ? Load<F>(differences + x) / w : 0.0f) + 0.5f;
    F down = __builtin_convertvector(__builtin_convertvector(r, I), F);
    down = down > r ? down - 1.0f : down;
    const F mean = w > 0.0f ? c + down : c;
    const I bytes = __builtin_convertvector(mean, I);
    const int count = std::min(V::kWidth, width - x);
    for (int i = 0; i < count; ++i)
      dst[static_cast<ptrdiff_t>(x + i) * pixel_bytes] = static_cast<uint8_t>(bytes[i]);
  }
}

// Source row y into its ring row, with kPad copies of its edge samples on each side.
KIT_INLINE void ConvertRow(const uint8_t* src, int width, int pixel_bytes, float* row) {
  for (int x = 0; x < width; ++x)
    row[x] = static_cast<float>(src[static_cast<ptrdiff_t>(x) * pixel_bytes]);
  for (int i = 1; i <= kPad; ++i) {
    row[-i] = row[0];
    row[width - 1 + i] = row[width - 1];
  }
}

// The column groups of each vector of a row.
KIT_INLINE void FillBlocks(const Header& h, const Layout& l, int* blocks) {
  for (int b = 0; b < l.block_count; ++b) {
    const int x = b * kLanes;
    const Groups g =
        GroupsFor(x, std::min(kLanes, h.width - x), h.width, h.window_width, h.step, h.columns);
    blocks[2 * b] = g.before;
    blocks[2 * b + 1] = g.after;
  }
}

// Ring row of source row sy, from its first sample.
KIT_INLINE float* RingRow(float* ring, const Layout& l, int sy) {
  return ring + static_cast<std::size_t>(sy % l.slots) * l.span + kPad;
}

// What both forms work with: the tables, the terms of one window row, the column groups
// of each vector (filled here) and the ring of converted rows.
struct Work {
  Tables t;
  float* terms;
  int* blocks;
  float* ring;
};

KIT_INLINE Work WorkOf(uint8_t* base, const Layout& l) {
  const Work work{TablesOf(base, l), reinterpret_cast<float*>(base + l.row_terms),
                  reinterpret_cast<int*>(base + l.blocks), reinterpret_cast<float*>(base + l.ring)};
  FillBlocks(work.t.h, l, work.blocks);
  return work;
}

// Converts the source rows from `converted` through `last` into the ring; returns the
// next row to convert.
KIT_INLINE int ConvertThrough(const uint8_t* src, int src_stride, int width, int pixel_bytes,
                              const Layout& l, float* ring, int converted, int last) {
  for (; converted <= last; ++converted) {
    ConvertRow(RowOf<uint8_t>(src, src_stride, converted), width, pixel_bytes,
               RingRow(ring, l, converted));
  }
  return converted;
}

template <typename V>
KIT_INLINE void FilterImage(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                            int pixel_bytes, const Layout& l, uint8_t* base) {
  const Work work = WorkOf(base, l);
  const Tables& t = work.t;
  const Header& h = t.h;
  float* weights = reinterpret_cast<float*>(base + l.sums);
  float* differences = weights + l.span;
  const int below = t.row_offsets[h.rows - 1];
  int converted = 0;
  for (int y = 0; y < h.height; ++y) {
    converted = ConvertThrough(src, src_stride, h.width, pixel_bytes, l, work.ring, converted,
                               std::min(h.height - 1, y + below));
    std::fill_n(weights, 2 * l.span, 0.0f);
    const float* centre = RingRow(work.ring, l, y);
    const Groups g = GroupsFor(y, 1, h.height, h.window_height, h.step, h.rows);
    for (int r = g.before > 0 ? g.before - 1 : 0; r < std::min(h.rows, g.after + 1); ++r) {
      // The top group stands at its last row, the bottom one at its first.
      const bool top = r < g.before, bottom = r >= g.after;
      const int sy = top ? 0 : bottom ? h.height - 1 : y + t.row_offsets[r];
      const double term = top ? t.row_first[r] : bottom ? t.row_last[r] : t.row_terms[r];
      SumWindowRow<V>(RingRow(work.ring, l, sy), term, centre, t, work.blocks, l.block_count,
                      work.terms, weights, differences);
    }
    WriteMeans<V>(centre, weights, differences, h.width, RowOf<uint8_t>(dst, dst_stride, y),
                  pixel_bytes);
  }
}

// The paired form, for windows whose counted offsets come in opposite pairs: the weight
// of pixels p and q is the same from either side, so each pair of the region is weighed
// once and added to the sums of both. Output row y adds its pairs with itself (q right of
// p) and with the rows below (q anywhere in the window row); the rows above added theirs
// with y before. Taps past the region's edges have no pixel to pair with: they are summed
// one-sided, the rows past the top and bottom as in the direct form, the columns past the
// left and right as one tap per pixel and window row whose term groups them all.

// Adds the pairs of row_p's pixels with those of each row of rows_q at dx along the row,
// terms t: the weight goes to both pixels' sums, the difference q - p to p's and its
// opposite to q's. Only pairs of two pixels of the region count. Several rows at once
// share the reads and writes of p's sums.
template <typename V, int kRows>
KIT_INLINE void SumPairs(const float* row_p, const float* const (&rows_q)[kRows], int dx,
                         const float (&t)[kRows], typename V::F minus_a, int width, float* pw,
                         float* pn, float* const (&qw)[kRows], float* const (&qn)[kRows]) {
  using F = typename V::F;
  using I = typename V::I;
  const int from = std::max(0, -dx), to = std::min(width, width - dx);
  F terms[kRows];
  for (int r = 0; r < kRows; ++r) terms[r] = Broadcast<F>(t[r]);
  for (int x = from / kLanes * kLanes; x < to; x += kLanes) {
    const bool whole = x >= from && x + kLanes <= to;
    for (int p = 0; p < V::kParts; ++p) {
      const int at = x + p * V::kWidth;
      I inside = I{} - 1;
      if (!whole) {
        I lane;
        for (int i = 0; i < V::kWidth; ++i) lane[i] = at + i;
        inside = (lane >= from) & (lane < to);
      }
      const F vp = Load<F>(row_p + at);
      F sw = Load<F>(pw + at), sn = Load<F>(pn + at);
      for (int r = 0; r < kRows; ++r) {
        const F d = Load<F>(rows_q[r] + at + dx) - vp;
        F w = Pow2<V>(d * d * minus_a - terms[r]);
        if (!whole) w = reinterpret_cast<F>(reinterpret_cast<I>(w) & inside);
        const F wd = w * d;
        sw += w;
        sn += wd;
        Store(qw[r] + at + dx, Load<F>(qw[r] + at + dx) + w);
        Store(qn[r] + at + dx, Load<F>(qn[r] + at + dx) - wd);
      }
      Store(pw + at, sw);
      Store(pn + at, sn);
    }
  }
}

// Per pixel of a row, the terms of its window columns past the left and the right edge,
// grouped, or kFarTerm where there are none.
KIT_INLINE void FillEdgeTerms(const Tables& t, float* left, float* right) {
  const Header& h = t.h;
  const int centre = h.window_width / 2;
  for (int x = 0; x < h.width + kLanes; ++x) {
    const int reach = centre - x;
    const int before = reach > 0 ? std::min(h.columns, (reach + h.step - 1) / h.step) : 0;
    const int after = (h.width - 1 - x + centre) / h.step + 1;
    const bool inside = x < h.width;
    left[x] = inside && before > 0 ? static_cast<float>(t.column_first[before - 1]) : kFarTerm;
    right[x] = inside && after < h.columns ? static_cast<float>(t.column_last[after]) : kFarTerm;
  }
}

// The weights of row sy in the paired form's ring of sums; its differences follow.
KIT_INLINE float* PairSums(float* pair_sums, const Layout& l, int sy) {
  return pair_sums + static_cast<std::size_t>(sy % l.pair_slots) * 2 * l.span + kPad;
}

template <typename V>
KIT_INLINE void FilterImagePaired(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                                  int pixel_bytes, const Layout& l, uint8_t* base) {
  using F = typename V::F;
  const Work work = WorkOf(base, l);
  const Tables& t = work.t;
  const Header& h = t.h;
  auto* pair_sums = reinterpret_cast<float*>(base + l.pair_sums);
  float* left = reinterpret_cast<float*>(base + l.edge_terms);
  float* right = left + l.span;
  FillEdgeTerms(t, left, right);
  float* beside_weights = pair_sums + static_cast<std::size_t>(l.pair_slots) * 2 * l.span + kPad;
  float* beside_differences = beside_weights + l.span;
  std::fill_n(pair_sums, static_cast<std::size_t>(l.pair_slots) * 2 * l.span, 0.0f);
  const F minus_a = Broadcast<F>(-h.a);
  const int above = h.window_height / 2, half = h.window_width / 2;
  // Columns at or beyond this one lie a row's width or more from the centre: no pixel of
  // the row has a partner there.
  const int nearest_beyond = std::min(h.columns, (half + h.width - 1) / h.step + 1);
  const int edge_blocks_left = std::min(l.block_count, (half + kLanes - 1) / kLanes);
  const int edge_blocks_right = std::max(edge_blocks_left, (h.width - half) / kLanes);
  int converted = 0;
  for (int y = 0; y < h.height; ++y) {
    converted = ConvertThrough(src, src_stride, h.width, pixel_bytes, l, work.ring, converted,
                               std::min(h.height - 1, y + above));
    const float* row = RingRow(work.ring, l, y);
    float* weights = PairSums(pair_sums, l, y);
    float* differences = weights + l.span;
    for (int x = 0; x < h.width; ++x) weights[x] += 1.0f;  // the centre
    // Pairs within the row: q right of p, its sums apart so that no store overlaps a load.
    std::fill_n(beside_weights - kPad, 2 * l.span, 0.0f);
    for (int k = h.columns / 2 + 1; k < nearest_beyond; ++k) {
      SumPairs<V, 1>(row, {row}, t.column_offsets[k], {TermOf(t.column_terms[k], 0.0)}, minus_a,
                     h.width, weights, differences, {beside_weights}, {beside_differences});
    }
    for (int x = 0; x < h.width; ++x) {
      weights[x] += beside_weights[x];
      differences[x] += beside_differences[x];
    }
    // Pairs with the rows below inside the region, two rows at a time.
    int r = h.rows / 2 + 1;
    for (; r + 1 < h.rows && y + t.row_offsets[r + 1] < h.height; r += 2) {
      const int first = y + t.row_offsets[r], second = y + t.row_offsets[r + 1];
      float* first_weights = PairSums(pair_sums, l, first);
      float* second_weights = PairSums(pair_sums, l, second);
      for (int k = h.columns - nearest_beyond; k < nearest_beyond; ++k) {
        SumPairs<V, 2>(row, {RingRow(work.ring, l, first), RingRow(work.ring, l, second)},
                       t.column_offsets[k],
                       {TermOf(t.column_terms[k], t.row_terms[r]),
                        TermOf(t.column_terms[k], t.row_terms[r + 1])},
                       minus_a, h.width, weights, differences, {first_weights, second_weights},
                       {first_weights + l.span, second_weights + l.span});
      }
    }
    if (r < h.rows && y + t.row_offsets[r] < h.height) {
      const int below = y + t.row_offsets[r];
      float* below_weights = PairSums(pair_sums, l, below);
      for (int k = h.columns - nearest_beyond; k < nearest_beyond; ++k) {
        SumPairs<V, 1>(row, {RingRow(work.ring, l, below)}, t.column_offsets[k],
                       {TermOf(t.column_terms[k], t.row_terms[r])}, minus_a, h.width, weights,
                       differences, {below_weights}, {below_weights + l.span});
      }
    }
    // Window rows past the top and the bottom edge, one-sided.
    const int past_top = above - y > 0 ? std::min(h.rows, (above - y + h.step - 1) / h.step) : 0;
    if (past_top > 0) {
      SumWindowRow<V>(RingRow(work.ring, l, 0), t.row_first[past_top - 1], row, t, work.blocks,
                      l.block_count, work.terms, weights, differences);
    }
    const int past_bottom = (h.height - 1 - y + above) / h.step + 1;
    if (past_bottom < h.rows) {
      SumWindowRow<V>(RingRow(work.ring, l, h.height - 1), t.row_last[past_bottom], row, t,
                      work.blocks, l.block_count, work.terms, weights, differences);
    }
    // Window columns past the left and the right edge in the rows inside, one-sided.
    for (int r = past_top; r < std::min(h.rows, past_bottom); ++r) {
      const float* window_row = RingRow(work.ring, l, y + t.row_offsets[r]);
      const Block<V> first = BroadcastBlock<V>(window_row[0]);
      const Block<V> last = BroadcastBlock<V>(window_row[h.width - 1]);
      const Block<V> row_term = BroadcastBlock<V>(static_cast<float>(t.row_terms[r]));
      for (int b = 0; b < l.block_count;
           b = b + 1 == edge_blocks_left ? std::max(b + 1, edge_blocks_right) : b + 1) {
        const int x = b * kLanes;
        const Block<V> c = LoadBlock<V>(row + x);
        Block<V> w = LoadBlock<V>(weights + x), n = LoadBlock<V>(differences + x);
        Block<V> lt = LoadBlock<V>(left + x), rt = LoadBlock<V>(right + x);
        for (int p = 0; p < V::kParts; ++p) {
          lt.part[p] += row_term.part[p];
          rt.part[p] += row_term.part[p];
        }
        Tap<V>(first, c, minus_a, lt, w, n);
        Tap<V>(last, c, minus_a, rt, w, n);
        StoreBlock(weights + x, w);
        StoreBlock(differences + x, n);
      }
    }
    WriteMeans<V>(row, weights, differences, h.width, RowOf<uint8_t>(dst, dst_stride, y),
                  pixel_bytes);
    std::fill_n(weights - kPad, 2 * l.span, 0.0f);
  }
}

[[gnu::target("avx512f,avx512bw,fma")]] void FilterAvx512(const uint8_t* src, int src_stride,
                                                          uint8_t* dst, int dst_stride,
                                                          int pixel_bytes, const Layout& l,
                                                          uint8_t* base) {
  if (reinterpret_cast<const Header*>(base)->symmetric)
    FilterImagePaired<Vectors512>(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
  else
    FilterImage<Vectors512>(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
}

[[gnu::target("avx2,fma")]] void FilterAvx2(const uint8_t* src, int src_stride, uint8_t* dst,
                                            int dst_stride, int pixel_bytes, const Layout& l,
                                            uint8_t* base) {
  if (reinterpret_cast<const Header*>(base)->symmetric)
    FilterImagePaired<Vectors256>(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
  else
    FilterImage<Vectors256>(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
}

void FilterPortable(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride,
                    int pixel_bytes, const Layout& l, uint8_t* base) {
  if (reinterpret_cast<const Header*>(base)->symmetric)
    FilterImagePaired<Vectors128>(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
  else
    FilterImage<Vectors128>(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
}

// A = log2(e) / (2 value_sigma2), at most 64: beyond, every difference of 1 or more
// weighs at most 2^-64 of the centre, far below what a mean can show, and the bound keeps
// every exponent within the range of Pow2.
float RangeFactor(float value_sigma2) {
  return static_cast<float>(std::min(std::numbers::log2e / (2.0 * value_sigma2), 64.0));
}

bool WindowOk(int width, int height, int window_width, int window_height) {
  return width >= 1 && height >= 1 && window_width >= 1 && window_height >= 1 &&
         window_width <= kMaxWindow && window_height <= kMaxWindow;
}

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

Status BilateralFilterBufferSize(int width, int height, int window_width, int window_height,
                                 int* size) {
  if (size == nullptr) return kNullPointer;
  if (!WindowOk(width, height, window_width, window_height)) return kBadSize;
  // The largest layout, that of kernel step 1.
  const Header h{kMagic,       width,         height, window_width, window_height,
                 window_width, window_height, 1,      0.0f,         1};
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
  Header header{kMagic,
                width,
                height,
                window_width,
                window_height,
                TapsFor(window_width, kernel_step),
                TapsFor(window_height, kernel_step),
                kernel_step,
                RangeFactor(value_sigma2),
                0};
  const int left = window_width / 2, above = window_height / 2;
  header.symmetric = left % kernel_step == 0 && (header.columns - 1) * kernel_step == 2 * left &&
                     above % kernel_step == 0 && (header.rows - 1) * kernel_step == 2 * above;
  const Layout l = LayoutFor(header);
  auto* base = static_cast<uint8_t*>(buffer);
  std::memcpy(base, &header, sizeof header);
  const double position = 2.0 * position_sigma2;
  FillSide(base, l.columns, header.columns, window_width, kernel_step, position);
  FillSide(base, l.rows, header.rows, window_height, kernel_step, position);
  return kOk;
}

Status BilateralFilter(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width,
                       int height, int window_width, int window_height, int pixel_bytes,
                       void* buffer) {
  if (Status s = CheckImage(src, src_stride, width, height); s != kOk) return s;
  if (Status s = CheckImage(dst, dst_stride, width, height); s != kOk) return s;
  if (buffer == nullptr) return kNullPointer;
  if (pixel_bytes < 1) return kBadArgument;
  Header h;
  std::memcpy(&h, buffer, sizeof h);
  if (h.magic != kMagic || h.width != width || h.height != height ||
      h.window_width != window_width || h.window_height != window_height) {
    return kBadArgument;
  }
  const Layout l = LayoutFor(h);
  auto* base = static_cast<uint8_t*>(buffer);
  const FlushSubnormals flush;
  if (HasAvx512())
    FilterAvx512(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
  else if (HasAvx2())
    FilterAvx2(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
  else
    FilterPortable(src, src_stride, dst, dst_stride, pixel_bytes, l, base);
  return kOk;
}

}  // namespace kit
