#include "kit/resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "kit/cubic_resize.h"
#include "kit/cubic_weights.h"

namespace {

struct Sizes {
  int src_width, src_height, dst_width, dst_height;
};

// Shrinking, enlarging, odd sizes, and sources of one pixel in either direction.
constexpr Sizes kSizes[] = {{7, 5, 3, 2},  {17, 9, 40, 23}, {1, 1, 5, 3},  {2, 1, 1, 1},
                            {1, 6, 4, 13}, {9, 1, 4, 2},    {33, 4, 33, 4}};

// The sampled point of output i in pixel-centre coordinates, and the two source pixels
// around it clamped to the image, as the straightforward definition of linear sampling.
struct Neighbours {
  int lo, hi;
  double d;
};

Neighbours Around(int i, double factor, int size) {
  const double pos = (i + 0.5) / factor - 0.5;
  const double base = std::floor(pos);
  const int b = static_cast<int>(base);
  return {std::clamp(b, 0, size - 1), std::clamp(b + 1, 0, size - 1), pos - base};
}

template <typename S>
std::vector<S> Pattern(const Sizes& s, int stride) {
  std::vector<S> image(static_cast<size_t>(stride) * s.src_height);
  for (size_t i = 0; i < image.size(); ++i) {
    const auto v = static_cast<uint8_t>(i * 37 + i / 7 * 11);
    if constexpr (std::is_same_v<S, float>)
      image[i] = v / 255.0f;
    else
      image[i] = v;
  }
  return image;
}

// Resizes src by nearest picks into a destination of dst_stride bytes a row, first filled
// with 0xA5, and checks each pixel against the plain per-pixel pick and the padding past
// the row's pixels as untouched.
void ExpectNearestBytes(const std::vector<uint8_t>& src, int src_stride, const Sizes& s,
                        int dst_stride) {
  std::vector<uint8_t> dst(static_cast<size_t>(dst_stride) * s.dst_height, 0xA5);
  const double fx = static_cast<double>(s.dst_width) / s.src_width;
  const double fy = static_cast<double>(s.dst_height) / s.src_height;
  ASSERT_EQ(
      kit::Resize8u4(src.data(), src_stride, s.src_width, s.src_height, dst.data(), dst_stride,
                     s.dst_width, s.dst_height, fx, fy, kit::ResizeKernel::kNearest),
      kit::kOk);
  for (int y = 0; y < s.dst_height; ++y) {
    const int sy = std::min(static_cast<int>((y + 0.5) / fy), s.src_height - 1);
    for (int x = 0; x < s.dst_width; ++x) {
      const int sx = std::min(static_cast<int>((x + 0.5) / fx), s.src_width - 1);
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(dst[y * dst_stride + x * 4 + c], src[sy * src_stride + sx * 4 + c])
            << x << " " << y;
    }
    for (int i = s.dst_width * 4; i < dst_stride; ++i) ASSERT_EQ(dst[y * dst_stride + i], 0xA5);
  }
}

TEST(KitResize, LinearBytesMatchTheDirectSumWithEightBitWeights) {
  for (const Sizes& s : kSizes) {
    SCOPED_TRACE(::testing::Message() << s.src_width << "x" << s.src_height << " -> " << s.dst_width
                                      << "x" << s.dst_height);
    const int src_stride = s.src_width * 4 + 4, dst_stride = s.dst_width * 4 + 8;
    const std::vector<uint8_t> src = Pattern<uint8_t>(s, src_stride);
    std::vector<uint8_t> dst(static_cast<size_t>(dst_stride) * s.dst_height + 8, 0xA5);
    const double fx = static_cast<double>(s.dst_width) / s.src_width;
    const double fy = static_cast<double>(s.dst_height) / s.src_height;
    ASSERT_EQ(
        kit::Resize8u4(src.data(), src_stride, s.src_width, s.src_height, dst.data(), dst_stride,
                       s.dst_width, s.dst_height, fx, fy, kit::ResizeKernel::kLinear),
        kit::kOk);
    for (int y = 0; y < s.dst_height; ++y) {
      const Neighbours ny = Around(y, fy, s.src_height);
      const int wy = static_cast<int>(std::lround(ny.d * 256));
      for (int x = 0; x < s.dst_width; ++x) {
        const Neighbours nx = Around(x, fx, s.src_width);
        const int wx = static_cast<int>(std::lround(nx.d * 256));
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int sx, int sy) { return src[sy * src_stride + sx * 4 + c]; };
          const int top = at(nx.lo, ny.lo) * (256 - wx) + at(nx.hi, ny.lo) * wx;
          const int bottom = at(nx.lo, ny.hi) * (256 - wx) + at(nx.hi, ny.hi) * wx;
          const int expected = (top * (256 - wy) + bottom * wy + 32768) >> 16;
          ASSERT_EQ(dst[y * dst_stride + x * 4 + c], expected) << x << " " << y << " " << c;
        }
      }
      // The rest of the row is not written.
      for (int i = s.dst_width * 4; i < dst_stride; ++i) ASSERT_EQ(dst[y * dst_stride + i], 0xA5);
    }
  }
}

TEST(KitResize, LinearFloatsAndNearestFollowTheSamplingPoints) {
  for (const Sizes& s : kSizes) {
    SCOPED_TRACE(::testing::Message() << s.src_width << "x" << s.src_height << " -> " << s.dst_width
                                      << "x" << s.dst_height);
    const int src_stride = s.src_width * 16, dst_stride = s.dst_width * 16;
    const std::vector<float> src = Pattern<float>(s, s.src_width * 4);
    std::vector<float> dst(static_cast<size_t>(s.dst_width) * 4 * s.dst_height);
    const double fx = static_cast<double>(s.dst_width) / s.src_width;
    const double fy = static_cast<double>(s.dst_height) / s.src_height;
    ASSERT_EQ(
        kit::Resize32f4(src.data(), src_stride, s.src_width, s.src_height, dst.data(), dst_stride,
                        s.dst_width, s.dst_height, fx, fy, kit::ResizeKernel::kLinear),
        kit::kOk);
    auto at = [&](int sx, int sy, int c) { return src[(sy * s.src_width + sx) * 4 + c]; };
    for (int y = 0; y < s.dst_height; ++y)
      for (int x = 0; x < s.dst_width; ++x) {
        const Neighbours nx = Around(x, fx, s.src_width), ny = Around(y, fy, s.src_height);
        for (int c = 0; c < 4; ++c) {
          const double top = at(nx.lo, ny.lo, c) * (1 - nx.d) + at(nx.hi, ny.lo, c) * nx.d;
          const double bottom = at(nx.lo, ny.hi, c) * (1 - nx.d) + at(nx.hi, ny.hi, c) * nx.d;
          ASSERT_NEAR(dst[(y * s.dst_width + x) * 4 + c], top * (1 - ny.d) + bottom * ny.d, 1e-5)
              << x << " " << y;
        }
      }

    ASSERT_EQ(
        kit::Resize32f4(src.data(), src_stride, s.src_width, s.src_height, dst.data(), dst_stride,
                        s.dst_width, s.dst_height, fx, fy, kit::ResizeKernel::kNearest),
        kit::kOk);
    for (int y = 0; y < s.dst_height; ++y)
      for (int x = 0; x < s.dst_width; ++x) {
        const int sx = std::min(static_cast<int>((x + 0.5) / fx), s.src_width - 1);
        const int sy = std::min(static_cast<int>((y + 0.5) / fy), s.src_height - 1);
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(dst[(y * s.dst_width + x) * 4 + c], at(sx, sy, c)) << x << " " << y;
      }

    // Byte pixels are picked by the same rule, a whole word each, up to the row's end.
    ExpectNearestBytes(Pattern<uint8_t>(s, s.src_width * 4), s.src_width * 4, s,
                       s.dst_width * 4 + 4);
  }
}

// Nearest bytes pick their words by several routes (permutes of nearby words, gathers,
// single words at the ends of rows); all of them must give the plain per-pixel pick, on
// random pixels, odd widths and rows padded past their pixels. The factors put the eight
// words of a step within, on and past the sixteen-word reach of the permutes.
TEST(KitResize, NearestBytesPickWhatThePlainLoopPicks) {
  const Sizes sizes[] = {{1917, 5, 1279, 7}, {211, 3, 211, 3}, {211, 3, 106, 2}, {211, 2, 100, 2},
                         {211, 2, 93, 3},    {211, 2, 423, 2}, {300, 2, 37, 3},  {35, 1, 34, 1},
                         {17, 2, 16, 2},     {23, 2, 23, 2}};
  std::mt19937 rng(11);
  for (const Sizes& s : sizes) {
    SCOPED_TRACE(::testing::Message() << s.src_width << "x" << s.src_height << " -> " << s.dst_width
                                      << "x" << s.dst_height);
    const int src_stride = s.src_width * 4 + 12, dst_stride = s.dst_width * 4 + 20;
    // The source ends with its last pixel, so that a read past it shows under a sanitizer.
    std::vector<uint8_t> src(static_cast<size_t>(src_stride) * (s.src_height - 1) +
                             s.src_width * 4);
    for (uint8_t& v : src) v = static_cast<uint8_t>(rng());
    ExpectNearestBytes(src, src_stride, s, dst_stride);
  }
}

TEST(KitResize, RefusesBadArguments) {
  std::vector<uint8_t> a(64), b(64);
  const auto resize = [&](int src_stride, int width, int dst_stride, double factor) {
    return kit::Resize8u4(a.data(), src_stride, width, 2, b.data(), dst_stride, 2, 2, factor, 1.0,
                          kit::ResizeKernel::kLinear);
  };
  EXPECT_EQ(resize(8, 2, 8, 1.0), kit::kOk);
  EXPECT_EQ(resize(7, 2, 8, 1.0), kit::kBadStride);
  EXPECT_EQ(resize(8, 2, 7, 1.0), kit::kBadStride);
  EXPECT_EQ(resize(8, 0, 8, 1.0), kit::kBadSize);
  EXPECT_EQ(resize(8, 2, 8, 0.0), kit::kBadArgument);
  EXPECT_EQ(resize(8, 2, 8, NAN), kit::kBadArgument);
  EXPECT_EQ(resize(8, 2, 8, INFINITY), kit::kBadArgument);
  EXPECT_EQ(kit::Resize8u4(nullptr, 8, 2, 2, b.data(), 8, 2, 2, 1, 1, kit::ResizeKernel::kCubic),
            kit::kNullPointer);
  std::vector<float> f(32);
  EXPECT_EQ(kit::Resize32f4(reinterpret_cast<const float*>(a.data() + 1), 32, 2, 1, f.data(), 32, 2,
                            1, 1, 1, kit::ResizeKernel::kNearest),
            kit::kMisaligned);
}

// The cubic resize of four byte channels against the plain loop of its definition in the
// same single-precision order (each row's four products summed left to right, then the
// four rows' likewise), so that the result is the same byte for byte; odd output widths
// leave a last pixel after the pairs.
TEST(KitResize, CubicBytesOfFourChannelsMatchThePlainLoopExactly) {
  struct Tap {
    int index[4];
    float weight[4];
  };
  const auto taps = [](int count, int size, double factor) {
    std::vector<Tap> t(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const double pos = (i + 0.5) / factor - 0.5;
      const double base = std::floor(pos);
      const int b = static_cast<int>(std::clamp(base, -2.0, static_cast<double>(size)));
      kit::CubicWeights(pos - base, t[i].weight);
      for (int k = 0; k < 4; ++k) t[i].index[k] = std::clamp(b - 1 + k, 0, size - 1);
    }
    return t;
  };
  std::mt19937 random(7);
  for (const Sizes& z : {Sizes{37, 11, 53, 17}, Sizes{64, 30, 21, 9}, Sizes{5, 3, 6, 4}}) {
    const int src_stride = 4 * z.src_width + 12, dst_stride = 4 * z.dst_width + 4;
    std::vector<uint8_t> src(static_cast<std::size_t>(src_stride) * z.src_height);
    for (uint8_t& v : src) v = static_cast<uint8_t>(random());
    std::vector<uint8_t> dst(static_cast<std::size_t>(dst_stride) * z.dst_height, 0);
    std::size_t unit = 0;
    ASSERT_EQ(kit::CubicResizeBufferUnit(z.dst_width, 4, &unit), kit::kOk);
    std::vector<float> buffer(unit);
    const double x_factor = static_cast<double>(z.dst_width) / z.src_width;
    const double y_factor = static_cast<double>(z.dst_height) / z.src_height;
    ASSERT_EQ(kit::CubicResize8u(src.data(), src_stride, z.src_width, z.src_height, dst.data(),
                                 dst_stride, z.dst_width, z.dst_height, 4, x_factor, y_factor,
                                 buffer.data(), 4 * unit),
              kit::kOk);
    const std::vector<Tap> xs = taps(z.dst_width, z.src_width, x_factor);
    const std::vector<Tap> ys = taps(z.dst_height, z.src_height, y_factor);
    const auto across = [&](int row, int x, int c) {
      const uint8_t* in = src.data() + static_cast<std::size_t>(row) * src_stride;
      const Tap& t = xs[x];
      return t.weight[0] * static_cast<float>(in[4 * t.index[0] + c]) +
             t.weight[1] * static_cast<float>(in[4 * t.index[1] + c]) +
             t.weight[2] * static_cast<float>(in[4 * t.index[2] + c]) +
             t.weight[3] * static_cast<float>(in[4 * t.index[3] + c]);
    };
    for (int y = 0; y < z.dst_height; ++y)
      for (int x = 0; x < z.dst_width; ++x)
        for (int c = 0; c < 4; ++c) {
          const Tap& t = ys[y];
          const float v =
              t.weight[0] * across(t.index[0], x, c) + t.weight[1] * across(t.index[1], x, c) +
              t.weight[2] * across(t.index[2], x, c) + t.weight[3] * across(t.index[3], x, c);
          const auto expected =
              static_cast<uint8_t>(static_cast<int>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f));
          ASSERT_EQ(dst[static_cast<std::size_t>(y) * dst_stride + 4 * x + c], expected)
              << z.dst_width << "x" << z.dst_height << " at " << x << "," << y << " channel " << c;
        }
  }
}

}  // namespace
