/*
 * Compares byte and float morphology with a slow evaluation of the definition and requires exact
 * equality. Each comparison fills an image from a seeded generator, runs dilation and erosion into
 * a second buffer, then repeats the call with source and destination the same. Shapes and sizes
 * vary so that windows lie inside the image, cross its edges or cover it whole. A last test covers
 * masks and arguments that must be refused, and one uneven mask that must be accepted.
 */
#include "kit/morphology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The mask holds w * h cells row by row, nonzero where the cell takes part. Cell (ax, ay) lies on
// the output pixel, so cell (i, j) reads the source at (x + i - ax, y + j - ay).
struct Element {
  int w, h, ax, ay;
  std::vector<uint8_t> mask;
};

Element Ellipse(int w, int h) {
  Element e{w, h, w / 2, h / 2, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  const double rx = w / 2.0, ry = h / 2.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Cells are tested at their centres. In Ellipse(7, 3) the top row has dy = -2/3, which
      // leaves |dx| up to about 0.745 and sets columns 1 to 5, while the middle row sets all
      // seven.
      const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
      e.mask[y * w + x] = dx * dx + dy * dy <= 1.0;
    }
  return e;
}

// Row 1 is full and the other rows hold just column w - 2, so the runs nest though the shape is
// lopsided. Both uses put the anchor on an unset cell, for example (1, 2) in a 6-wide element
// where row 2 sets column 4 alone.
Element Cross(int w, int h, int ax, int ay) {
  Element e{w, h, ax, ay, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) e.mask[y * w + x] = (y == 1 || x == w - 2);
  return e;
}

// The definition: every cell of the element, edges replicated.
template <typename S>
std::vector<S> BruteForce(kit::MorphologyOp op, const std::vector<S>& src, int w, int h, int c,
                          const Element& e) {
  std::vector<S> out(src.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < c; ++k) {
        // The first set cell seeds the result, since no single start value suits both maximum and
        // minimum.
        bool first = true;
        S best{};
        for (int j = 0; j < e.h; ++j)
          for (int i = 0; i < e.w; ++i) {
            if (!e.mask[j * e.w + i]) continue;
            const int sx = std::clamp(x + i - e.ax, 0, w - 1);
            const int sy = std::clamp(y + j - e.ay, 0, h - 1);
            const S v = src[(static_cast<size_t>(sy) * w + sx) * c + k];
            if (first || (op == kit::MorphologyOp::kDilate ? v > best : v < best)) best = v;
            first = false;
          }
        out[(static_cast<size_t>(y) * w + x) * c + k] = best;
      }
  return out;
}

template <typename S>
std::vector<S> Random(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<S> v(n);
  for (S& s : v) {
    // Floats fall on both sides of zero, so a maximum wrongly begun at zero would show where a
    // window holds negative values alone.
    if constexpr (std::is_same_v<S, float>)
      s = std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng);
    else
      s = static_cast<S>(rng() & 0xFF);
  }
  return v;
}

template <typename S>
kit::Status Apply(kit::MorphologyOp op, const S* src, S* dst, int w, int h, int c,
                  const Element& e) {
  const int stride = w * c * static_cast<int>(sizeof(S));
  if constexpr (std::is_same_v<S, float>)
    return kit::Morphology32f(op, src, stride, dst, stride, w, h, c, e.mask.data(), e.w, e.h, e.ax,
                              e.ay);
  else
    return kit::Morphology8u(op, src, stride, dst, stride, w, h, c, e.mask.data(), e.w, e.h, e.ax,
                             e.ay);
}

template <typename S>
void CheckAgainstBruteForce(const Element& e, int w, int h, int c) {
  for (kit::MorphologyOp op : {kit::MorphologyOp::kDilate, kit::MorphologyOp::kErode}) {
    const std::vector<S> src = Random<S>(static_cast<size_t>(w) * h * c, e.w * 31 + e.h);
    std::vector<S> dst(src.size());
    ASSERT_EQ(Apply(op, src.data(), dst.data(), w, h, c, e), kit::kOk);
    const std::vector<S> expected = BruteForce(op, src, w, h, c, e);
    ASSERT_EQ(dst, expected) << e.w << "x" << e.h << " channels " << c;
    // With one shared buffer, a result stored before its neighbours have read the old pixel would
    // change their results.
    std::vector<S> in_place = src;
    ASSERT_EQ(Apply(op, in_place.data(), in_place.data(), w, h, c, e), kit::kOk);
    ASSERT_EQ(in_place, expected) << "in place " << e.w << "x" << e.h;
  }
}

TEST(Morphology, MatchesTheBruteForceDefinition) {
  const Element elements[] = {Ellipse(1, 1),  Ellipse(7, 3),     Ellipse(3, 7),    Ellipse(5, 5),
                              Ellipse(4, 6),  Ellipse(31, 31),   Ellipse(40, 9),   Ellipse(1, 9),
                              Ellipse(60, 3), Cross(6, 4, 1, 2), Cross(5, 3, 4, 0)};
  for (const Element& e : elements) {
    CheckAgainstBruteForce<uint8_t>(e, 37, 23, 4);
    CheckAgainstBruteForce<uint8_t>(e, 29, 17, 1);
    CheckAgainstBruteForce<float>(e, 33, 19, 4);
    CheckAgainstBruteForce<float>(e, 8, 5, 1);
  }
}

// Long rows are taken a span at a time (a few kilobytes); spans meet inside the element's
// reach, whether the element folds its nested columns at once (narrow or tall elements) or
// each rectangle on its own (flat, wide ones).
TEST(Morphology, WideRowsMatchTheBruteForceDefinition) {
  for (const Element& e : {Ellipse(7, 3), Ellipse(40, 9), Ellipse(60, 3)}) {
    CheckAgainstBruteForce<uint8_t>(e, 1100, 4, 4);
    CheckAgainstBruteForce<uint8_t>(e, 4200, 3, 1);
    CheckAgainstBruteForce<float>(e, 300, 5, 4);
    CheckAgainstBruteForce<float>(e, 1100, 3, 1);
  }
}

TEST(Morphology, ElementLargerThanTheImage) {
  CheckAgainstBruteForce<uint8_t>(Ellipse(101, 101), 9, 12, 4);
  CheckAgainstBruteForce<float>(Ellipse(61, 21), 3, 2, 1);
  CheckAgainstBruteForce<uint8_t>(Ellipse(15, 5), 4, 3, 4);
  CheckAgainstBruteForce<float>(Ellipse(13, 3), 5, 2, 1);
  CheckAgainstBruteForce<uint8_t>(Ellipse(90, 3), 7, 4, 1);
}

TEST(Morphology, RefusesMasksThatAreNotNestedRectangles) {
  const uint8_t gap[3] = {1, 0, 1};
  const uint8_t staircase[4] = {1, 1, 0, 1};  // runs [0, 1] and [1, 1]: nested
  const uint8_t skew[6] = {1, 1, 0, 0, 1, 1};
  const uint8_t empty[4] = {0, 0, 0, 0};
  uint8_t src[16] = {}, dst[16] = {};
  using kit::MorphologyOp;
  EXPECT_EQ(kit::Morphology8u(MorphologyOp::kDilate, src, 4, dst, 4, 4, 4, 1, gap, 3, 1, 1, 0),
            kit::kBadArgument);
  EXPECT_EQ(
      kit::Morphology8u(MorphologyOp::kDilate, src, 4, dst, 4, 4, 4, 1, staircase, 2, 2, 0, 0),
      kit::kOk);
  // Runs [0, 1] and [1, 2] overlap, but neither contains the other.
  EXPECT_EQ(kit::Morphology8u(MorphologyOp::kDilate, src, 4, dst, 4, 4, 4, 1, skew, 3, 2, 0, 0),
            kit::kBadArgument);
  EXPECT_EQ(kit::Morphology8u(MorphologyOp::kErode, src, 4, dst, 4, 4, 4, 1, empty, 2, 2, 0, 0),
            kit::kBadArgument);
  EXPECT_EQ(kit::Morphology8u(MorphologyOp::kErode, src, 4, dst, 4, 4, 4, 1, gap, 3, 1, 3, 0),
            kit::kBadArgument);
  // At size 1 x 1 only gap[0] counts, a valid element, which leaves the stride of 3 bytes for 4
  // pixels as the bad argument.
  EXPECT_EQ(kit::Morphology8u(MorphologyOp::kErode, src, 3, dst, 4, 4, 4, 1, gap, 1, 1, 0, 0),
            kit::kBadStride);
  EXPECT_EQ(kit::Morphology8u(MorphologyOp::kErode, nullptr, 4, dst, 4, 4, 4, 1, gap, 1, 1, 0, 0),
            kit::kNullPointer);
}

}  // namespace
