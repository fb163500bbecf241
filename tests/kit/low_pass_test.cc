// The repeated low-pass against the plain form: one low-pass pass over the inside of P
// into Q, then P rebuilt from the inside of Q with a three-pixel replicated border, n times.

#include "kit/low_pass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <tuple>
#include <type_traits>
#include <vector>

#include "kit/replicate_border.h"

namespace {

template <typename T>
struct Plane {
  Plane(int w, int h, uint32_t seed) : width(w), height(h), stride(w + 5), pixels(stride * h) {
    std::mt19937 random(seed);
    // Blocks of values with sharp edges, so that the border rows and columns differ.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = ((x / 3 + y / 2) % 3 == 0) ? random() % 256 : 255 * ((x + y) % 2);
        At(x, y) = std::is_same_v<T, float> ? static_cast<T>(v / 255.0f) : static_cast<T>(v);
      }
  }
  T& At(int x, int y) { return pixels[y * stride + x]; }
  int StrideBytes() const { return stride * static_cast<int>(sizeof(T)); }

  int width, height, stride;
  std::vector<T> pixels;
};

kit::Status LowPass(const uint8_t* s, int ss, uint8_t* d, int ds, int w, int h) {
  return kit::LowPass3x3_8u(s, ss, d, ds, w, h);
}
kit::Status LowPass(const float* s, int ss, float* d, int ds, int w, int h) {
  return kit::LowPass3x3_32f(s, ss, d, ds, w, h);
}
kit::Status Repeated(uint8_t* p, int ps, uint8_t* q, int qs, int w, int h, int n) {
  return kit::RepeatedLowPass3x3_8u(p, ps, q, qs, w, h, n);
}
kit::Status Repeated(float* p, int ps, float* q, int qs, int w, int h, int n) {
  return kit::RepeatedLowPass3x3_32f(p, ps, q, qs, w, h, n);
}

template <typename T>
void PassByPass(Plane<T>& p, int passes) {
  Plane<T> q(p.width, p.height, 0);
  const int w = p.width, h = p.height, sp = p.StrideBytes(), sq = q.StrideBytes();
  for (int i = 0; i < passes; ++i) {
    ASSERT_EQ(LowPass(&p.At(1, 1), sp, &q.At(1, 1), sq, w - 3, h - 3), kit::kOk);
    if (w < 7 || h < 7) continue;  // no inside to rebuild the border from
    ASSERT_EQ(kit::CopyReplicateBorder(&q.At(3, 3), sq, w - 6, h - 6, p.pixels.data(), sp, w, h, 3,
                                       3, sizeof(T)),
              kit::kOk);
  }
}

template <typename T>
void ExpectSameAsPassByPass() {
  const struct {
    int width, height;
    // Widths on both sides of whole 32- and 64-pixel runs (the vectors of both widths) and
    // of 256-pixel bands, odd and even, beside the smallest frames.
  } sizes[] = {{7, 7},   {8, 9},  {33, 20}, {100, 37}, {6, 40},   {40, 5},   {38, 9},  {53, 9},
               {69, 11}, {70, 8}, {71, 16}, {133, 12}, {203, 14}, {600, 12}, {777, 10}};
  for (const auto& size : sizes) {
    for (int passes : {0, 1, 2, 3, 11, 12, 13, 25, 40}) {
      Plane<T> reference(size.width, size.height, 7);
      Plane<T> fused = reference;
      Plane<T> work(size.width, size.height, 9);
      PassByPass(reference, passes);
      ASSERT_EQ(Repeated(fused.pixels.data(), fused.StrideBytes(), work.pixels.data(),
                         work.StrideBytes(), size.width, size.height, passes),
                kit::kOk);
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
          ASSERT_EQ(fused.At(x, y), reference.At(x, y))
              << size.width << " x " << size.height << ", " << passes << " passes, at " << x << ", "
              << y;
    }
  }
}

TEST(RepeatedLowPass, BytesBitIdenticalToPassByPass) {
  ExpectSameAsPassByPass<uint8_t>();
}

TEST(RepeatedLowPass, FloatsBitIdenticalToPassByPass) {
  ExpectSameAsPassByPass<float>();
}

TEST(LowPass3x3, RoundsTheMeanOfNineBytesToNearest) {
  // (S + 5) x 455 >> 12 for the neighbourhood sums 0, 4 (0.44 -> 0), 5 (0.56 -> 1), 9 x 255.
  for (const auto& [value, centre, expected] :
       {std::tuple{0, 0, 0}, {0, 4, 0}, {0, 5, 1}, {255, 255, 255}, {100, 104, 100}}) {
    uint8_t image[9];
    std::fill(std::begin(image), std::end(image), static_cast<uint8_t>(value));
    image[4] = static_cast<uint8_t>(centre);
    uint8_t out = 77;
    ASSERT_EQ(kit::LowPass3x3_8u(image + 4, 3, &out, 1, 1, 1), kit::kOk);
    EXPECT_EQ(out, expected) << "neighbours " << value << ", centre " << centre;
  }
}

TEST(RepeatedLowPass, RoundsEveryNeighbourhoodSumToNearest) {
  // One pass over disjoint 3 x 3 blocks, one for each sum from 0 to 9 x 255, their
  // centres on even and odd columns and rows of a frame wide enough for whole vectors.
  constexpr int kSums = 9 * 255 + 1, kAcross = 96, kDown = (kSums + kAcross - 1) / kAcross;
  constexpr int kWidth = 3 * kAcross + 5, kHeight = 3 * kDown + 5;
  std::vector<uint8_t> image(kWidth * kHeight, 0), work(image.size());
  for (int sum = 0; sum < kSums; ++sum) {
    const int left = 3 * (sum % kAcross) + 2, top = 3 * (sum / kAcross) + 2;
    for (int i = 0, rest = sum; i < 9; ++i, rest -= std::min(rest, 255))
      image[(top + i / 3) * kWidth + left + i % 3] = static_cast<uint8_t>(std::min(rest, 255));
  }
  ASSERT_EQ(
      kit::RepeatedLowPass3x3_8u(image.data(), kWidth, work.data(), kWidth, kWidth, kHeight, 1),
      kit::kOk);
  for (int sum = 0; sum < kSums; ++sum) {
    const int x = 3 * (sum % kAcross) + 3, y = 3 * (sum / kAcross) + 3;
    ASSERT_EQ(image[y * kWidth + x], (sum + 5) * 455 >> 12) << "sum " << sum;
  }
}

TEST(RepeatedLowPass, RefusesBadArguments) {
  uint8_t image[64] = {};
  uint8_t work[64] = {};
  EXPECT_EQ(kit::RepeatedLowPass3x3_8u(nullptr, 8, work, 8, 8, 8, 1), kit::kNullPointer);
  EXPECT_EQ(kit::RepeatedLowPass3x3_8u(image, 8, nullptr, 8, 8, 8, 1), kit::kNullPointer);
  EXPECT_EQ(kit::RepeatedLowPass3x3_8u(image, 8, work, 8, 0, 8, 1), kit::kBadSize);
  EXPECT_EQ(kit::RepeatedLowPass3x3_8u(image, 7, work, 8, 8, 8, 1), kit::kBadStride);
  EXPECT_EQ(kit::RepeatedLowPass3x3_8u(image, 8, work, 8, 8, 8, -1), kit::kBadArgument);
  EXPECT_EQ(kit::LowPass3x3_8u(image + 9, 8, work, 8, 0, 1), kit::kBadSize);
}

}  // namespace
