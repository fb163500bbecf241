// Every kit call refuses a null image, a size below 1 and a stride below 1 with its
// negative status, and writes nothing then.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/alpha_composite.h"
#include "kit/arithmetic.h"
#include "kit/colour_channels.h"
#include "kit/copy.h"
#include "kit/fill.h"
#include "kit/flood_fill.h"
#include "kit/hsv.h"
#include "kit/mask_multiply.h"
#include "kit/samples.h"
#include "kit/status.h"

namespace {

using Call = std::function<int(void* image, int stride, int width, int height)>;

struct KitCase {
  std::string name;
  Call call;
};

// Serves as every image or work buffer other than the one under test. Cases share it and may
// overwrite it, so no check reads it. At a stride of 64 its 1024 bytes hold 16 rows, more than the
// two a valid call asks for.
alignas(16) float g_other[64 * 4];
const uint8_t kBytes[4] = {1, 2, 3, 4};
const float kFloats[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float kTwist[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
const int kOrder[4] = {3, 2, 1, 0};

// Each lambda fixes the arguments other than the tested image, its stride and the size at valid
// values, so a refusal can only come from the four values the test passes in.
std::vector<KitCase> Cases() {
  // Captured by value: the lambdas outlive this function, and a reference to o would dangle.
  void* o = g_other;
  return {
      {"CopyPixels",
       [o](void* p, int s, int w, int h) { return kit::CopyPixels(o, 64, p, s, w, h, 4); }},
      {"CopyChannel", [o](void* p, int s, int w,
                          int h) { return kit::CopyChannel(o, 64, 4, 1, p, s, 4, 2, w, h, 1); }},
      {"ReorderChannels8x4",
       [](void* p, int s, int w, int h) { return kit::ReorderChannels8x4(p, s, w, h, kOrder); }},
      {"FlipRows", [](void* p, int s, int w, int h) { return kit::FlipRows(p, s, w, h, 4); }},
      {"SetChannel8",
       [](void* p, int s, int w, int h) { return kit::SetChannel(p, s, w, h, 4, 1, uint8_t{9}); }},
      {"SetChannelF",
       [](void* p, int s, int w, int h) { return kit::SetChannel(p, s, w, h, 4, 1, 0.5f); }},
      {"Fill8", [](void* p, int s, int w, int h) { return kit::Fill(p, s, w, h, 4, kBytes); }},
      {"FillF", [](void* p, int s, int w, int h) { return kit::Fill(p, s, w, h, 1, kFloats); }},
      {"MultiplyScaled",
       [](void* p, int s, int w, int h) { return kit::MultiplyScaled(p, s, w, h, 4, kBytes); }},
      {"Multiply",
       [](void* p, int s, int w, int h) { return kit::Multiply(p, s, w, h, 4, kFloats); }},
      {"ClampBelow",
       [](void* p, int s, int w, int h) { return kit::ClampBelow(p, s, w, h, 4, kFloats); }},
      {"Square", [](void* p, int s, int w, int h) { return kit::Square(p, s, w, h, 4); }},
      {"SquareRoot", [](void* p, int s, int w, int h) { return kit::SquareRoot(p, s, w, h, 4); }},
      {"AddConstantColour",
       [o](void* p, int s, int w, int h) {
         return kit::AddConstantColour(o, 64, p, s, w, h, kFloats);
       }},
      {"MultiplyConstantColour",
       [o](void* p, int s, int w, int h) {
         return kit::MultiplyConstantColour(o, 64, p, s, w, h, kFloats);
       }},
      {"ColorTwistColour", [o](void* p, int s, int w,
                               int h) { return kit::ColorTwistColour(o, 64, p, s, w, h, kTwist); }},
      {"RGBToYCbCrColour",
       [o](void* p, int s, int w, int h) { return kit::RGBToYCbCrColour(o, 64, p, s, w, h); }},
      {"YCbCrToRGBColour",
       [o](void* p, int s, int w, int h) { return kit::YCbCrToRGBColour(o, 64, p, s, w, h); }},
      {"RGBToHSV8",
       [o](void* p, int s, int w, int h) { return kit::RGBToHSV8(o, 64, p, s, w, h); }},
      {"HSVToRGB8",
       [o](void* p, int s, int w, int h) { return kit::HSVToRGB8(o, 64, p, s, w, h); }},
      {"AlphaFirstRGBToHSV8",
       [o](void* p, int s, int w, int h) { return kit::AlphaFirstRGBToHSV8(o, 64, p, s, w, h); }},
      {"HSVToAlphaFirstRGB8",
       [o](void* p, int s, int w, int h) { return kit::HSVToAlphaFirstRGB8(o, 64, p, s, w, h); }},
      {"AlphaCompositeOver8x4",
       [o](void* p, int s, int w, int h) {
         return kit::AlphaCompositeOver8x4(o, 64, o, 64, p, s, w, h, false);
       }},
      {"Premultiply8x4",
       [o](void* p, int s, int w, int h) { return kit::Premultiply8x4(o, 64, p, s, w, h); }},
      {"FloodFill4 8u",
       [o](void* p, int s, int w, int h) {
         // The cast picks the byte version. Seed (0, 0) lies outside an image of width 0, yet the
         // test wants kBadSize, so the size has to be judged before the seed.
         return kit::FloodFill4(static_cast<uint8_t*>(p), s, w, h, 0, 0, 9, nullptr, o);
       }},
      {"FloodFill4 32f",
       [o](void* p, int s, int w, int h) {
         return kit::FloodFill4(static_cast<float*>(p), s, w, h, 0, 0, 9.0f, nullptr, o);
       }},
      {"MultiplyByMask8x4",
       [o](void* p, int s, int w, int h) {
         const auto* b = static_cast<const uint8_t*>(o);
         return kit::MultiplyByMask8x4(b, 64, b, 64, 1, static_cast<uint8_t*>(p), s, w, h, 3);
       }},
      {"MultiplyByMask32fx4",
       [o](void* p, int s, int w, int h) {
         const auto* f = static_cast<const float*>(o);
         return kit::MultiplyByMask32fx4(f, 64, f, 64, 1, static_cast<float*>(p), s, w, h, 0);
       }},
  };
}

TEST(KitArguments, RefusedWithNegativeStatusAndNothingWritten) {
  for (const KitCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Four rows of 64 bytes, aligned to 16, so the valid call's 2 x 2 pixels at stride 64 fit even
    // with four floats per pixel.
    alignas(16) float image[4 * 4 * 4];
    for (float& f : image) f = 0.25f;
    const auto untouched = [&] {
      // NaN also counts as a change, because NaN != 0.25f is true.
      for (float f : image)
        if (f != 0.25f) return false;
      return true;
    };
    // Each refused call spoils one argument and keeps the rest valid, which ties the status to
    // that argument.
    EXPECT_EQ(c.call(nullptr, 64, 2, 2), kit::kNullPointer);
    EXPECT_EQ(c.call(image, 64, 0, 2), kit::kBadSize);
    EXPECT_EQ(c.call(image, 64, 2, 0), kit::kBadSize);
    EXPECT_EQ(c.call(image, 64, -3, 2), kit::kBadSize);
    EXPECT_EQ(c.call(image, 0, 2, 2), kit::kBadStride);
    EXPECT_EQ(c.call(image, -64, 2, 2), kit::kBadStride);
    // Must come before the valid call, which may write the image.
    EXPECT_TRUE(untouched());
    // Positive statuses pass as well as zero. Success here also shows that the refusals above did
    // not come from the arguments fixed in Cases.
    EXPECT_GE(c.call(image, 64, 2, 2), 0);
  }
}

TEST(KitArguments, FloatSamplesMustBeAligned) {
  alignas(16) uint8_t image[80] = {};
  EXPECT_EQ(kit::Square(image + 1, 32, 1, 1, 4), kit::kMisaligned);
  // A stride of 30 holds the 16-byte row but is no multiple of 4, so the second row would start
  // off a float boundary; the status is kBadStride, not kMisaligned.
  EXPECT_EQ(kit::Square(image, 30, 1, 2, 4), kit::kBadStride);
}

TEST(KitCopy, OverlappingRowsAreCopiedAsThroughATemporary) {
  // Moving a 3 x 3 block one row down and one pixel right inside one image.
  uint8_t image[5 * 5];
  for (int i = 0; i < 25; ++i) image[i] = static_cast<uint8_t>(i);
  uint8_t expected[25];
  std::copy(image, image + 25, expected);
  // Built from the image before the copy. A plain top-down copy would write 0, 1, 2 over bytes 6
  // to 8 and then read the second source row as 5, 0, 1 instead of 5, 6, 7.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) expected[(y + 1) * 5 + x + 1] = image[y * 5 + x];
  ASSERT_EQ(kit::CopyPixels(image, 5, image + 6, 5, 3, 3, 1), kit::kOk);
  EXPECT_TRUE(std::equal(image, image + 25, expected));
  EXPECT_EQ(kit::CopyPixels(image, 2, image + 10, 5, 3, 2, 1), kit::kBadStride);
}

TEST(KitSamples, ConversionsBetweenBytesAndFloats) {
  EXPECT_EQ(kit::ByteToFloat(255), 1.0f);
  EXPECT_EQ(kit::ByteToFloat(128), 0.50196081f);
  EXPECT_EQ(kit::ByteToFloat(0), 0.0f);
  // Scaled by 255 and rounded: 0.0019 gives 0.4845, hence 0, and 0.00197 gives 0.502, hence 1.
  // Values outside 0 to 1 clamp, and NaN becomes 0.
  const struct {
    float f;
    uint8_t b;
  } cases[] = {{0.5f, 128}, {0.2f, 51},     {1.5f, 255},     {1.0f, 255},  {-0.2f, 0},
               {NAN, 0},    {-INFINITY, 0}, {INFINITY, 255}, {0.0019f, 0}, {0.00197f, 1}};
  for (const auto& c : cases) EXPECT_EQ(kit::FloatToByte(c.f), c.b) << c.f;
  for (int b = 0; b < 256; ++b) EXPECT_EQ(kit::FloatToByte(kit::ByteToFloat(b)), b);
  EXPECT_EQ(kit::DivideBy255(255 * 255), 255);
  // The quotient is cut, not rounded: 16256 / 255 is about 63.75 and gives 63.
  EXPECT_EQ(kit::DivideBy255(128 * 127), 63);
  EXPECT_EQ(kit::DivideBy255(130), 0);
}

TEST(KitArithmetic, SquareRootOfNegativeWarnsAfterFinishing) {
  // Two rows of one four-channel pixel. The -1 in the first row becomes NaN, and the 6 checked in
  // the second row shows that the work went on past it.
  alignas(16) float image[8] = {4, -1, 9, 16, 0, 1, 25, 36};
  EXPECT_EQ(kit::SquareRoot(image, 16, 1, 2, 4), kit::kNegativeSample);
  EXPECT_EQ(image[0], 2.0f);
  EXPECT_TRUE(std::isnan(image[1]));
  EXPECT_EQ(image[7], 6.0f);
}

}  // namespace
