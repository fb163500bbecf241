/*
 * Checks the four-neighbour flood fill against a breadth-first reference run on a copy of the same
 * image, comparing the painted samples and, where a region is asked for, its area and bounds.
 * Random noise, a winding corridor and a comb of one-pixel runs supply the shapes; further tests
 * cover seeds that must change nothing and arguments that must be refused. The work buffer is
 * sized by FloodFillBufferSize before a fill.
 */
#include "kit/flood_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "kit/work_buffer.h"

namespace {

// A one-channel image whose rows carry a few spare samples that must keep their value.
template <typename T>
struct Plane {
  // No test stores or paints 77 inside an image, so it marks the spare samples.
  static constexpr T kGuard = T(77);

  Plane(int w, int h) : width(w), height(h), pitch(w + 3), samples(size_t(pitch) * h, kGuard) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) At(x, y) = T(0);
  }
  T& At(int x, int y) { return samples[size_t(y) * pitch + x]; }
  int Stride() const { return pitch * int(sizeof(T)); }
  bool GuardIntact() const {
    for (size_t i = 0; i < samples.size(); ++i)
      if (int(i % pitch) >= width && samples[i] != kGuard) return false;
    return true;
  }

  int width, height, pitch;
  std::vector<T> samples;
};

// The definition, breadth first over the 4-neighbours.
template <typename T>
kit::FilledRegion Reference(Plane<T>& p, int sx, int sy, T value) {
  // Area starts at 0 because the seed is counted when it leaves the queue; the bounds start at the
  // seed and only widen.
  kit::FilledRegion r{0, sx, sy, sx, sy};
  const T old = p.At(sx, sy);
  // NaN fails old == old and would match no neighbour. An equal value must stop here too, since
  // painted pixels would still match old and could be queued without end.
  if (!(old == old) || old == value) return {};
  std::queue<std::pair<int, int>> todo;
  todo.push({sx, sy});
  p.At(sx, sy) = value;
  while (!todo.empty()) {
    auto [x, y] = todo.front();
    todo.pop();
    ++r.area;
    r.left = std::min(r.left, x);
    r.right = std::max(r.right, x);
    r.top = std::min(r.top, y);
    r.bottom = std::max(r.bottom, y);
    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int i = 0; i < 4; ++i)
      if (nx[i] >= 0 && nx[i] < p.width && ny[i] >= 0 && ny[i] < p.height &&
          p.At(nx[i], ny[i]) == old) {
        // Painting on entry to the queue, not on leaving it, keeps a pixel with two filled
        // neighbours from being queued and counted twice.
        p.At(nx[i], ny[i]) = value;
        todo.push({nx[i], ny[i]});
      }
  }
  return r;
}

void ExpectSameRegion(const kit::FilledRegion& a, const kit::FilledRegion& b) {
  EXPECT_EQ(a.area, b.area);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
}

template <typename T>
kit::Status Fill(Plane<T>& p, int sx, int sy, T value, kit::FilledRegion* region) {
  std::size_t bytes = 0;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
  // function returns a status.
  EXPECT_EQ(kit::FloodFillBufferSize(p.width, p.height, &bytes), kit::kOk);
  kit::WorkBuffer<uint8_t> buffer(bytes);
  return kit::FloodFill4(p.samples.data(), p.Stride(), p.width, p.height, sx, sy, value, region,
                         buffer.get());
}

TEST(FloodFill, MatchesBreadthFirstFillOnNoise) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {17, 13}, {64, 48}};
  std::mt19937 rng(5);
  for (const Size s : sizes)
    for (const int density : {0, 20, 45, 60, 100}) {
      Plane<uint8_t> ours(s.w, s.h);
      // Density 0 gives all 0 and 100 all 255; the fill value 128 differs from both, so no seed is
      // a no-op.
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) ours.At(x, y) = int(rng() % 100) < density ? 255 : 0;
      Plane<uint8_t> theirs = ours;
      const int sx = int(rng() % s.w), sy = int(rng() % s.h);
      kit::FilledRegion region;
      ASSERT_EQ(Fill<uint8_t>(ours, sx, sy, 128, &region), kit::kOk);
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " density " << density);
      ExpectSameRegion(region, Reference<uint8_t>(theirs, sx, sy, 128));
      EXPECT_EQ(ours.samples, theirs.samples);
      EXPECT_TRUE(ours.GuardIntact());
    }
}

// A one-pixel-wide corridor that winds through the whole image: a fill that recursed per
// pixel, or per span, would go as deep as the image has rows or pixels.
TEST(FloodFill, WindingCorridorFillsWithoutDepth) {
  const int w = 1501, h = 1501;
  Plane<float> p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool wall_row = y % 2 == 1;
      // The opening alternates sides: wall row 1 opens at x = 1500 and wall row 3 at x = 0, so the
      // path crosses the full width between walls.
      const bool gap = (y / 2) % 2 == 0 ? x == w - 1 : x == 0;
      p.At(x, y) = wall_row && !gap ? 1.0f : 0.0f;
    }
  Plane<float> expected = p;
  kit::FilledRegion region;
  ASSERT_EQ(Fill<float>(p, 0, 0, 0.5f, &region), kit::kOk);
  ExpectSameRegion(region, Reference<float>(expected, 0, 0, 0.5f));
  EXPECT_EQ(p.samples, expected.samples);
  EXPECT_EQ(region.bottom, h - 1);
}

TEST(FloodFill, ComblikeRowsStayWithinTheQueriedBuffer) {
  // Every other pixel of every row is a run of its own: the most runs an image can hold,
  // all joined through one full row at the top.
  const int w = 33, h = 21;
  Plane<uint8_t> p(w, h);
  // With w = 33 the 9s stand at odd x from 1 to 31, leaving 17 single-pixel runs in each of the 20
  // lower rows, 340 in all.
  for (int y = 1; y < h; ++y)
    for (int x = 1; x < w; x += 2) p.At(x, y) = 9;
  Plane<uint8_t> expected = p;
  ASSERT_EQ(Fill<uint8_t>(p, 0, 0, 1, nullptr), kit::kOk);
  Reference<uint8_t>(expected, 0, 0, uint8_t{1});
  EXPECT_EQ(p.samples, expected.samples);
}

TEST(FloodFill, SeedsThatChangeNothing) {
  Plane<float> p(4, 3);
  p.At(1, 1) = NAN;
  p.At(2, 2) = 0.25f;
  const std::vector<float> before = p.samples;
  // Starting from area 5 lets the first zero checked below prove that the call wrote the region.
  kit::FilledRegion region{5, 1, 1, 1, 1};
  ASSERT_EQ(Fill<float>(p, 1, 1, 1.0f, &region), kit::kOk);  // NaN equals nothing
  EXPECT_EQ(region.area, 0);
  ASSERT_EQ(Fill<float>(p, 2, 2, 0.25f, &region), kit::kOk);  // already the new value
  EXPECT_EQ(region.area, 0);
  // NaN never compares equal to itself, so comparing the vectors with == would fail even on an
  // unchanged image.
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_TRUE(std::isnan(before[i]) ? std::isnan(p.samples[i]) : p.samples[i] == before[i]);
}

TEST(FloodFill, RefusesBadArgumentsWithoutWriting) {
  Plane<uint8_t> p(5, 4);
  const std::vector<uint8_t> before = p.samples;
  std::size_t bytes = 0;
  ASSERT_EQ(kit::FloodFillBufferSize(5, 4, &bytes), kit::kOk);
  kit::WorkBuffer<uint8_t> buffer(bytes);
  uint8_t* img = p.samples.data();
  const int stride = p.Stride();
  EXPECT_EQ(kit::FloodFill4(img, stride, 5, 4, -1, 0, 1, nullptr, buffer.get()), kit::kBadArgument);
  EXPECT_EQ(kit::FloodFill4(img, stride, 5, 4, 5, 0, 1, nullptr, buffer.get()), kit::kBadArgument);
  EXPECT_EQ(kit::FloodFill4(img, stride, 5, 4, 0, 4, 1, nullptr, buffer.get()), kit::kBadArgument);
  EXPECT_EQ(kit::FloodFill4(img, stride, 5, 4, 0, 0, 1, nullptr, nullptr), kit::kNullPointer);
  EXPECT_EQ(
      kit::FloodFill4(static_cast<uint8_t*>(nullptr), stride, 5, 4, 0, 0, 1, nullptr, buffer.get()),
      kit::kNullPointer);
  EXPECT_EQ(kit::FloodFill4(img, stride, 0, 4, 0, 0, 1, nullptr, buffer.get()), kit::kBadSize);
  EXPECT_EQ(kit::FloodFill4(img, 4, 5, 4, 0, 0, 1, nullptr, buffer.get()), kit::kBadStride);
  // The work buffer must be aligned even for byte images; one byte past its start is refused.
  EXPECT_EQ(kit::FloodFill4(img, stride, 5, 4, 0, 0, 1, nullptr, buffer.get() + 1),
            kit::kMisaligned);
  EXPECT_EQ(p.samples, before);
  EXPECT_EQ(kit::FloodFillBufferSize(0, 4, &bytes), kit::kBadSize);
  EXPECT_EQ(kit::FloodFillBufferSize(4, 4, nullptr), kit::kNullPointer);
  // The pixel count is near 2^62, far past what 32 bits hold, and must be refused as a size, not
  // wrapped.
  EXPECT_EQ(kit::FloodFillBufferSize(INT32_MAX, INT32_MAX, &bytes), kit::kBadSize);
}

}  // namespace
