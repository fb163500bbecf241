/*
 * Runs the row and column filters over images of fixed-seed random samples and recomputes the
 * expected samples as plain sums over the taps. Each Case passes through a byte test, which
 * demands equality, and a float test, which allows a small error. The source carries a border for
 * the taps that reach past the region, and the byte test also checks a ring around the
 * destination. Plain tests then cover a uniform image, an infinite sample and refused arguments.
 */
#include "kit/convolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "kit/tent_kernel.h"
#include "tests/kit/half_even_quotient.h"

namespace {

// The direct definition: dst(x) = sum K[i] src(x + anchor - i), exact integer sums with
// round-half-even division for bytes (DivideHalfEven), double sums for floats.

struct Case {
  int n;
  int channels;
  // Index of the channel the filter must leave as it was; -1 matches no channel, so all are
  // written.
  int skip;
  bool tent;
};

// Images with the filter's border around the region: border pixels on every side.
template <typename S>
struct Bordered {
  Bordered(int w, int h, int c, int border, uint32_t seed)
      : width(w),
        height(h),
        channels(c),
        margin(border),
        stride((w + 2 * border) * c),
        data(static_cast<size_t>(stride) * (h + 2 * border)) {
    std::mt19937 rng(seed);
    for (S& v : data) {
      if constexpr (std::is_same_v<S, float>)
        v = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
      else
        v = static_cast<S>(rng() & 0xFF);
    }
  }
  int StrideBytes() const { return stride * static_cast<int>(sizeof(S)); }
  // Coordinates may run from -margin to width + margin - 1 across, and likewise down; the pointer
  // is to the pixel's first channel.
  S* At(int x, int y) {
    return &data[static_cast<size_t>(y + margin) * stride + (x + margin) * channels];
  }
  // Members are initialised in this order, and data takes its size from stride, so stride must
  // stay ahead of it.
  int width, height, channels, margin, stride;
  std::vector<S> data;
};

std::vector<uint32_t> Kernel8u(const Case& c, std::mt19937& rng) {
  std::vector<uint32_t> k(c.n);
  for (int i = 0; i < c.n; ++i) k[i] = c.tent ? kit::TentTap(i, c.n) : rng() % 50;
  return k;
}

class Convolution : public ::testing::TestWithParam<Case> {};

TEST_P(Convolution, BytesMatchTheDirectSumsExactly) {
  const Case c = GetParam();
  std::mt19937 rng(c.n * 7 + c.channels);
  const std::vector<uint32_t> k = Kernel8u(c, rng);
  uint64_t total = 0;
  for (uint32_t v : k) total += v;
  // A random divisor has no tie to the tap sum, so quotients can pass 255: taps adding to 60 over
  // uniform 255 samples with divisor 10 give 1530, which must clamp to 255.
  const int32_t divisor = c.tent ? static_cast<int32_t>(kit::TentSum(c.n)) : 1 + rng() % 3000;
  const int anchor = c.n / 2;
  for (bool rows : {true, false}) {
    const int w = rows ? 37 : 23, h = rows ? 5 : 11;
    // A border of n pixels covers every read, since the anchor is a tap index and no tap lies more
    // than n - 1 pixels away.
    Bordered<uint8_t> src(w, h, c.channels, c.n, 1);
    // The two-pixel ring holds random bytes, and the copy in before shows whether the filter
    // writes outside the region.
    Bordered<uint8_t> dst(w, h, c.channels, 2, 2);
    const std::vector<uint8_t> before = dst.data;
    const kit::Status s =
        rows ? kit::FilterRow8u(src.At(0, 0), src.StrideBytes(), dst.At(0, 0), dst.StrideBytes(), w,
                                h, c.channels, c.skip, k.data(), c.n, anchor, divisor)
             : kit::FilterColumn8u(src.At(0, 0), src.StrideBytes(), dst.At(0, 0), dst.StrideBytes(),
                                   w, h, c.channels, c.skip, k.data(), c.n, anchor, divisor);
    ASSERT_EQ(s, kit::kOk);
    for (int y = -2; y < h + 2; ++y)
      for (int x = -2; x < w + 2; ++x)
        for (int ch = 0; ch < c.channels; ++ch) {
          const size_t at = (dst.At(x, y) - dst.data.data()) + ch;
          const bool inside = x >= 0 && y >= 0 && x < w && y < h && ch != c.skip;
          if (!inside) {
            ASSERT_EQ(dst.data[at], before[at]) << x << "," << y;
            continue;
          }
          uint64_t sum = 0;
          for (int i = 0; i < c.n; ++i) {
            // The taps run against the pixel order: with n = 5 and anchor 2, tap 0 reads x + 2 and
            // tap 4 reads x - 2.
            const int sx = rows ? x + anchor - i : x, sy = rows ? y : y + anchor - i;
            sum += uint64_t{k[i]} * src.At(sx, sy)[ch];
          }
          ASSERT_EQ(dst.data[at], DivideHalfEven(sum, divisor))
              << (rows ? "row " : "column ") << x << "," << y << "," << ch;
        }
  }
}

TEST_P(Convolution, FloatsMatchTheDirectSums) {
  const Case c = GetParam();
  std::mt19937 rng(c.n);
  std::vector<float> k(c.n);
  const float sum = kit::TentSumFloat(c.n);
  for (int i = 0; i < c.n; ++i)
    k[i] = c.tent ? kit::TentTapFloat(i, c.n, sum)
                  : std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng) / c.n;
  // Off-centre for larger kernels but always a valid tap index: n = 1 gives 0, n = 5 gives 3, n =
  // 1000 gives 666.
  const int anchor = c.n - 1 - c.n / 3;
  for (bool rows : {true, false}) {
    const int w = rows ? 29 : 17, h = rows ? 4 : 9;
    Bordered<float> src(w, h, c.channels, c.n, 3);
    Bordered<float> dst(w, h, c.channels, 2, 4);
    const kit::Status s =
        rows
            ? kit::FilterRow32f(src.At(0, 0), src.StrideBytes(), dst.At(0, 0), dst.StrideBytes(), w,
                                h, c.channels, c.skip, k.data(), c.n, anchor)
            : kit::FilterColumn32f(src.At(0, 0), src.StrideBytes(), dst.At(0, 0), dst.StrideBytes(),
                                   w, h, c.channels, c.skip, k.data(), c.n, anchor);
    ASSERT_EQ(s, kit::kOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int ch = 0; ch < c.channels; ++ch) {
          if (ch == c.skip) continue;
          double expected = 0, magnitude = 0;
          for (int i = 0; i < c.n; ++i) {
            const int sx = rows ? x + anchor - i : x, sy = rows ? y : y + anchor - i;
            expected += double{k[i]} * src.At(sx, sy)[ch];
            magnitude += std::fabs(double{k[i]} * src.At(sx, sy)[ch]);
          }
          // Signed taps can cancel to a sum near zero, so the tolerance follows the sum of
          // absolute products rather than the result.
          ASSERT_NEAR(dst.At(x, y)[ch], expected, 1e-5 * magnitude + 1e-7)
              << (rows ? "row " : "column ") << x << "," << y;
        }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Convolution,
                         ::testing::Values(Case{1, 1, -1, true}, Case{2, 4, -1, true},
                                           Case{5, 4, 3, true}, Case{15, 1, -1, true},
                                           Case{16, 4, -1, true}, Case{17, 4, 3, true},
                                           Case{50, 1, -1, true}, Case{51, 4, 0, true},
                                           Case{500, 4, -1, true}, Case{999, 1, -1, true},
                                           Case{1000, 4, 3, true}, Case{3, 4, -1, false},
                                           Case{20, 1, -1, false}, Case{64, 4, 2, false}));

TEST(Convolution, FloatTentUniformStaysExact) {
  for (int n : {16, 101, 1000}) {
    std::vector<float> k(n);
    const float sum = kit::TentSumFloat(n);
    for (int i = 0; i < n; ++i) k[i] = kit::TentTapFloat(i, n, sum);
    const int w = 40;
    std::vector<float> src(w + n, 0.7f), dst(w, 0.0f);
    // Pixel x reads src[x + 2 * (n / 2) - i], which stays inside the w + n samples: for n = 16 the
    // indices run from 1 to 55 of 56. With a single row the stride leads to no further row.
    ASSERT_EQ(kit::FilterRow32f(src.data() + n / 2, 0x10000, dst.data(), 0x10000, w, 1, 1, -1,
                                k.data(), n, n / 2),
              kit::kOk);
    for (float v : dst) ASSERT_EQ(v, 0.7f) << n;
  }
}

TEST(Convolution, LargeFloatsFallBackToDirectSums) {
  const int n = 31, w = 64;
  std::vector<float> k(n);
  const float sum = kit::TentSumFloat(n);
  for (int i = 0; i < n; ++i) k[i] = kit::TentTapFloat(i, n, sum);
  std::vector<float> src(w + n, 0.5f), dst(w, 0.0f);
  // Output x reads src[x] to src[x + 30], so the infinity reaches dst[0] but not dst[63]. A
  // running sum that took it in would become NaN on subtracting it again and spoil every later
  // output.
  src[10] = INFINITY;
  ASSERT_EQ(kit::FilterRow32f(src.data() + n / 2, 0x10000, dst.data(), 0x10000, w, 1, 1, -1,
                              k.data(), n, n / 2),
            kit::kOk);
  EXPECT_TRUE(std::isinf(dst[0]));
  EXPECT_EQ(dst[w - 1], 0.5f);
}

TEST(Convolution, RefusesBadArguments) {
  const uint32_t k[3] = {1, 2, 1};
  uint8_t src[64] = {}, dst[64] = {};
  EXPECT_EQ(kit::FilterRow8u(nullptr, 16, dst, 16, 4, 1, 1, -1, k, 3, 1, 4), kit::kNullPointer);
  EXPECT_EQ(kit::FilterRow8u(src, 16, dst, 16, 0, 1, 1, -1, k, 3, 1, 4), kit::kBadSize);
  EXPECT_EQ(kit::FilterRow8u(src, 2, dst, 16, 4, 1, 1, -1, k, 3, 1, 4), kit::kBadStride);
  EXPECT_EQ(kit::FilterRow8u(src, 16, dst, 16, 4, 1, 1, -1, k, 3, 1, 0), kit::kBadArgument);
  // Three taps allow anchors 0 to 2.
  EXPECT_EQ(kit::FilterColumn8u(src, 16, dst, 16, 4, 1, 1, -1, k, 3, 3, 4), kit::kBadArgument);
  EXPECT_EQ(kit::FilterRow8u(src, 16, dst, 16, 4, 1, 3, -1, k, 3, 1, 4), kit::kBadArgument);
}

}  // namespace
