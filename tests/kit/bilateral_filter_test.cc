// The bilateral filter against a direct double-precision evaluation of its definition over
// a replicated border, on small images whose widths reach every vector's tail and windows
// that reach past them, and its refusals.
#include "kit/bilateral_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "kit/image_memory.h"
#include "kit/status.h"

namespace {

// A plane of one channel of pixels pixel_bytes wide; reads past its edges give the edge
// pixels, as the filter sees them.
struct Plane {
  int width, height, pixel_bytes, stride;
  std::vector<uint8_t> pixels;
  int at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * pixel_bytes];
  }
};

// Every difference below 32, steps of 40 to 90 between smooth areas, or anything up to 255.
enum Pattern { kSmooth, kSteps, kNoisy };

Plane MakePlane(int width, int height, int pixel_bytes, Pattern pattern, unsigned seed) {
  Plane p{width, height, pixel_bytes, width * pixel_bytes + 5, {}};
  p.pixels.resize(static_cast<size_t>(p.stride) * height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < p.stride; ++x)
      p.pixels[y * p.stride + x] = static_cast<uint8_t>(
          pattern == kNoisy   ? random() % 256
          : pattern == kSteps ? 60 + (x / 7 % 3) * 40 + (y / 5 % 2) * 50 + random() % 5
                              : 100 + (x * 3 + y * 2) % 20 + random() % 5);
  return p;
}

// The weighted mean of the definition, before rounding.
double Reference(const Plane& p, int px, int py, int kw, int kh, double value_sigma2,
                 double position_sigma2, int step) {
  double numerator = 0, weights = 0;
  const int centre = p.at(px, py);
  for (int j = 0; j < kh; j += step) {
    for (int i = 0; i < kw; i += step) {
      const int dx = i - kw / 2, dy = j - kh / 2;
      const int v = p.at(px + dx, py + dy);
      const double w = std::exp(-(v - centre) * (v - centre) / (2 * value_sigma2)) *
                       std::exp(-(dx * dx + dy * dy) / (2 * position_sigma2));
      numerator += w * v;
      weights += w;
    }
  }
  return numerator / weights;
}

struct Buffer {
  void* block = nullptr;
  ~Buffer() { kit::FreeAligned(block); }
};

struct FilterCase {
  int width, height, kw, kh;
  float value_sigma2, position_sigma2;
  int step;
  Pattern pattern;
  int pixel_bytes;
};

// A mean within this of one half may round either way in single precision. On a
// photograph-like or a noisy 1920 x 1080 plane with the 27 x 27 window, 0 to 6 bytes of
// the two million come out one off, each of a mean within 1e-5 of a half.
constexpr double kHalfBand = 1e-4;

TEST(KitBilateralFilter, MatchesTheDefinition) {
  const FilterCase cases[] = {
      {5, 4, 3, 3, 31.9225f, 31.9225f, 1, kSmooth, 1},
      {53, 6, 27, 27, 31.9225f, 31.9225f, 1, kSmooth, 1},
      {53, 6, 27, 27, 786.80243f, 786.80243f, 1, kNoisy, 1},
      {70, 9, 27, 27, 786.80243f, 786.80243f, 1, kSteps, 4},
      {70, 5, 13, 7, 400.0f, 9.0f, 1, kNoisy, 1},
      {33, 7, 51, 25, 100.0f, 300.0f, 1, kSmooth, 1},
      {40, 5, 5, 9, 50.0f, 50.0f, 2, kNoisy, 3},
      {96, 6, 9, 5, 900.0f, 20.0f, 3, kSteps, 1},
      {17, 3, 1, 1, 10.0f, 10.0f, 1, kNoisy, 1},
      {64, 4, 4, 6, 2000.0f, 5.0f, 1, kSmooth, 1},
      {21, 4, 3, 3, 0.0025f, 0.0025f, 1, kNoisy, 1},
      // Windows far past the region, as tall frames give narrow ones.
      {1, 120, 201, 201, 786.80243f, 786.80243f, 1, kSteps, 1},
      {3, 40, 91, 91, 31.9225f, 31.9225f, 1, kNoisy, 2},
      {20, 2, 41, 9, 300.0f, 60.0f, 2, kSteps, 1},
      {1, 1, 27, 27, 31.9225f, 31.9225f, 1, kNoisy, 1},
  };
  int near_half = 0;
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " window " << c.kw << "x"
                                    << c.kh << " step " << c.step << " pattern " << c.pattern);
    const Plane src = MakePlane(c.width, c.height, c.pixel_bytes, c.pattern, c.width * 31 + c.kw);
    int size = 0;
    ASSERT_EQ(kit::BilateralFilterBufferSize(c.width, c.height, c.kw, c.kh, &size), kit::kOk);
    Buffer buffer{kit::AllocateAligned(static_cast<size_t>(size))};
    ASSERT_NE(buffer.block, nullptr);
    ASSERT_EQ(kit::InitBilateralFilter(c.width, c.height, c.kw, c.kh, c.value_sigma2,
                                       c.position_sigma2, c.step, buffer.block),
              kit::kOk);
    // The output's other bytes of each pixel and past each row stay as they were.
    const int dst_stride = c.width * c.pixel_bytes + 3;
    std::vector<uint8_t> dst(static_cast<size_t>(dst_stride) * c.height, 0xEE);
    ASSERT_EQ(kit::BilateralFilter(src.pixels.data(), src.stride, dst.data(), dst_stride, c.width,
                                   c.height, c.kw, c.kh, c.pixel_bytes, buffer.block),
              kit::kOk);
    for (int y = 0; y < c.height; ++y) {
      for (int i = 0; i < dst_stride; ++i) {
        const int got = dst[y * dst_stride + i];
        const int x = i / c.pixel_bytes;
        if (i % c.pixel_bytes != 0 || x >= c.width) {
          ASSERT_EQ(got, 0xEE) << i << "," << y;
          continue;
        }
        const double mean =
            Reference(src, x, y, c.kw, c.kh, c.value_sigma2, c.position_sigma2, c.step);
        if (got == std::lround(mean)) continue;
        ASSERT_LT(std::fabs(mean - std::floor(mean) - 0.5), kHalfBand)
            << x << "," << y << " " << mean;
        ASSERT_LE(std::fabs(got - mean), 0.5 + kHalfBand) << x << "," << y;
        ++near_half;
      }
    }
  }
  RecordProperty("near_half_bytes", near_half);
}

TEST(KitBilateralFilter, RefusesBadArguments) {
  int size = 0;
  EXPECT_EQ(kit::BilateralFilterBufferSize(4, 4, 3, 3, nullptr), kit::kNullPointer);
  for (const auto& [w, h, kw, kh] :
       {std::array{0, 4, 3, 3}, std::array{4, -1, 3, 3}, std::array{4, 4, 0, 3},
        std::array{4, 4, 3, -5}, std::array{4, 4, 3, 1 << 20}, std::array{1 << 28, 4, 27, 27}}) {
    EXPECT_EQ(kit::BilateralFilterBufferSize(w, h, kw, kh, &size), kit::kBadSize);
  }
  ASSERT_EQ(kit::BilateralFilterBufferSize(4, 4, 3, 3, &size), kit::kOk);
  Buffer buffer{kit::AllocateAligned(static_cast<size_t>(size))};
  EXPECT_EQ(kit::InitBilateralFilter(4, 4, 3, 3, 1, 1, 1, nullptr), kit::kNullPointer);
  EXPECT_EQ(kit::InitBilateralFilter(4, 0, 3, 3, 1, 1, 1, buffer.block), kit::kBadSize);
  for (const auto& [value, position, step] :
       {std::tuple{0.0f, 1.0f, 1}, std::tuple{1.0f, -2.0f, 1}, std::tuple{NAN, 1.0f, 1},
        std::tuple{1.0f, INFINITY, 1}, std::tuple{1.0f, 1.0f, 0}}) {
    EXPECT_EQ(kit::InitBilateralFilter(4, 4, 3, 3, value, position, step, buffer.block),
              kit::kBadArgument);
  }
  ASSERT_EQ(kit::InitBilateralFilter(4, 4, 3, 3, 10, 10, 1, buffer.block), kit::kOk);

  const Plane src = MakePlane(4, 4, 1, kNoisy, 5);
  uint8_t dst[16];
  std::fill(std::begin(dst), std::end(dst), 7);
  const uint8_t* s = src.pixels.data();
  EXPECT_EQ(kit::BilateralFilter(nullptr, src.stride, dst, 4, 4, 4, 3, 3, 1, buffer.block),
            kit::kNullPointer);
  EXPECT_EQ(kit::BilateralFilter(s, src.stride, nullptr, 4, 4, 4, 3, 3, 1, buffer.block),
            kit::kNullPointer);
  EXPECT_EQ(kit::BilateralFilter(s, src.stride, dst, 4, 4, 4, 3, 3, 1, nullptr), kit::kNullPointer);
  EXPECT_EQ(kit::BilateralFilter(s, src.stride, dst, 4, 4, 4, 3, 3, 0, buffer.block),
            kit::kBadArgument);
  EXPECT_EQ(kit::BilateralFilter(s, 0, dst, 4, 4, 4, 3, 3, 1, buffer.block), kit::kBadStride);
  EXPECT_EQ(kit::BilateralFilter(s, src.stride, dst, -4, 4, 4, 3, 3, 1, buffer.block),
            kit::kBadStride);
  EXPECT_EQ(kit::BilateralFilter(s, src.stride, dst, 4, 0, 4, 3, 3, 1, buffer.block),
            kit::kBadSize);
  // A buffer initialised for another region or window, or never initialised.
  EXPECT_EQ(kit::BilateralFilter(s, src.stride, dst, 4, 3, 4, 3, 3, 1, buffer.block),
            kit::kBadArgument);
  EXPECT_EQ(kit::BilateralFilter(s, src.stride, dst, 4, 4, 4, 3, 1, 1, buffer.block),
            kit::kBadArgument);
  std::vector<uint8_t> blank(static_cast<size_t>(size), 0);
  EXPECT_EQ(kit::BilateralFilter(s, src.stride, dst, 4, 4, 4, 3, 3, 1, blank.data()),
            kit::kBadArgument);
  for (uint8_t b : dst) EXPECT_EQ(b, 7);
}

}  // namespace
