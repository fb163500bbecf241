/*
 * Tests the matte drawn from four corner points with optionally curved sides, first as a hard
 * shape and then with a feathered edge. Scene pairs a source frame with a guarded matte of equal
 * size, and its Build checks on each call that the matte was drawn in place and nothing around it
 * was touched. Expected feathered mattes are assembled from the hard matte with FeatherMask and,
 * for large blurs, ResizeRect, then compared byte for byte. The last test checks the working size
 * and blur size that PlanFeather picks for such a chain.
 */
#include "imageops/curved_quad_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "imageops/curved_quad_geometry.h"
#include "imageops/feather_mask.h"
#include "imageops/resize.h"
#include "tests/imageops/test_image.h"

namespace {

// Corners are x, y pairs in fractions of the frame, ordered top left, top right, bottom left,
// bottom right, so they do not follow the outline round.
const float kFrameCorners[8] = {0, 0, 1, 0, 0, 1, 1, 1};

// A source frame and a matte view of its size over guarded memory, so that a write
// outside the matte shows.
struct Scene {
  // The matte takes the sample type of the source, one byte or one float per pixel, and both views
  // get the same row order.
  Scene(int w, int h, uint32_t format = kFormatBGRA8, uint8_t top_down = 1)
      : src(MakeImage(w, h, format)),
        mask(MakeImage(
            w, h, format == kFormatBGRAF || format == kFormatARGBF ? kFormatGrayF : kFormatGray8)) {
    src.view.top_down = mask.view.top_down = top_down;
  }

  bool Build(const float corners[8], float curve, float feather, bool keep_inside,
             const FrameInfo* info = nullptr) {
    const uint8_t* before = mask.view.data;
    const bool ok = BuildCurvedQuadMask(&src.view, &mask.view, nullptr, info, corners, curve,
                                        feather, keep_inside);
    EXPECT_EQ(mask.view.data, before) << "a matte of the right shape is drawn in place";
    EXPECT_TRUE(mask.GuardIntact());
    return ok;
  }

  std::vector<uint8_t> Matte() const { return mask.Pixels(); }

  TestImage src, mask;
};

TEST(BuildCurvedQuadMask, FrameCornersDrawTheOutlineOnTheOuterPixels) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGBF})
    for (const uint8_t top_down : {0, 1})
      for (const bool keep : {true, false}) {
        SCOPED_TRACE(testing::Message() << format << " " << int(top_down) << " " << keep);
        Scene s(13, 9, format, top_down);
        ASSERT_TRUE(s.Build(kFrameCorners, 0, 0, keep));
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 13; ++x) {
            // The outline itself gets the outside value: with keep set the border ring is 0 and
            // the interior 1, without it the reverse.
            const bool edge = x == 0 || y == 0 || x == 12 || y == 8;
            const float value =
                format == kFormatBGRA8 ? s.mask.Byte(x, y) / 255.0f : s.mask.Float(x, y);
            ASSERT_EQ(value, edge == keep ? 0.0f : 1.0f) << x << "," << y;
          }
      }
}

TEST(BuildCurvedQuadMask, AllocatesAMatteOfTheSourcesShape) {
  for (const uint32_t format : {kFormatARGB8, kFormatBGRAF}) {
    TestImage src = MakeImage(7, 5, format);
    src.view.top_down = 1;
    ImageBuffer mask;
    // The matte starts out attached to memory one row short of the source's 5. The call must give
    // it storage of the right shape, and the intact guard of wrong shows that the old memory was
    // not overrun.
    TestImage wrong = MakeImage(7, 4, kFormatGray8);
    mask.Attach(wrong.view.data, 7, 4, wrong.view.stride, 1, kFormatGray8, 0);
    ASSERT_TRUE(BuildCurvedQuadMask(&src.view, &mask, nullptr, nullptr, kFrameCorners, 0, 0, true));
    EXPECT_EQ(mask.width, 7);
    EXPECT_EQ(mask.height, 5);
    EXPECT_EQ(mask.format, format == kFormatARGB8 ? kFormatGray8 : kFormatGrayF);
    EXPECT_EQ(mask.bytes_per_pixel, format == kFormatARGB8 ? 1 : 4);
    EXPECT_EQ(mask.top_down, 1);
    EXPECT_TRUE(wrong.GuardIntact());
  }
}

TEST(BuildCurvedQuadMask, SourcesWithoutAMatteFormatLeaveTheMatteAlone) {
  for (const uint32_t format : {uint32_t{kFormatGray8}, uint32_t{kFormatGrayF}, 2u}) {
    TestImage src(6, 4, format, 4);
    TestImage mask = MakeImage(6, 4, kFormatGray8);
    // A pattern makes a stray write show, as the call reports success even though it draws
    // nothing.
    mask.Pattern(5);
    const std::vector<uint8_t> before = mask.Pixels();
    EXPECT_TRUE(
        BuildCurvedQuadMask(&src.view, &mask.view, nullptr, nullptr, kFrameCorners, 0, 0, true));
    EXPECT_EQ(mask.Pixels(), before);
  }
  // An empty or null source also succeeds and leaves the matte without memory.
  ImageBuffer empty, mask;
  EXPECT_TRUE(BuildCurvedQuadMask(&empty, &mask, nullptr, nullptr, kFrameCorners, 0, 0, true));
  EXPECT_TRUE(BuildCurvedQuadMask(nullptr, &mask, nullptr, nullptr, kFrameCorners, 0, 0, true));
  EXPECT_EQ(mask.data, nullptr);
}

// Corner sets a user can reach by dragging: any order, crossed, collapsed, off the frame.
TEST(BuildCurvedQuadMask, BadCornerSetsGiveTheRowFillsResult) {
  const int w = 40, h = 30;
  Scene frame(w, h);
  ASSERT_TRUE(frame.Build(kFrameCorners, 0, 0, true));
  const float rect[8] = {0.25f, 0.2f, 0.75f, 0.2f, 0.25f, 0.8f, 0.75f, 0.8f};
  Scene base(w, h);
  ASSERT_TRUE(base.Build(rect, 0, 0, true));
  const std::vector<uint8_t> rect_matte = base.Matte();

  struct Case {
    const char* name;
    float corners[8];
    const std::vector<uint8_t>* same_as;  // null: only full and empty values
  };
  // Later checks use cases[4] and cases[5] by position, so new entries belong at the end. The
  // mirrored order must equal the rectangle at curve 0, as its left and right corners are merely
  // swapped; the others only have to give full or empty values in the loop.
  const Case cases[] = {
      {"mirrored order", {0.75f, 0.2f, 0.25f, 0.2f, 0.75f, 0.8f, 0.25f, 0.8f}, &rect_matte},
      {"upside-down order", {0.25f, 0.8f, 0.75f, 0.8f, 0.25f, 0.2f, 0.75f, 0.2f}, nullptr},
      {"far outside", {-5, -7, 9, -1e30f, -INFINITY, 3, 1e9f, 8}, nullptr},
      {"crossed", {0.1f, 0.1f, 0.9f, 0.9f, 0.1f, 0.9f, 0.9f, 0.1f}, nullptr},
      {"all equal", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, nullptr},
      {"collinear", {0.1f, 0.1f, 0.5f, 0.5f, 0.3f, 0.3f, 0.9f, 0.9f}, nullptr},
      {"not a number", {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN}, nullptr},
  };
  for (const Case& c : cases)
    for (const float curve : {0.0f, 0.6f, 1.0f, -3.0f, 40.0f, NAN}) {
      SCOPED_TRACE(testing::Message() << c.name << " curve " << curve);
      Scene s(w, h);
      ASSERT_TRUE(s.Build(c.corners, curve, 0, true));
      const std::vector<uint8_t> m = s.Matte();
      // Without a feather there are no values in between, whatever the corners or the curve,
      // including curves outside 0 to 1 and NaN.
      for (uint8_t v : m) ASSERT_TRUE(v == 0 || v == 255);
      if (c.same_as != nullptr && curve == 0.0f) {
        EXPECT_EQ(m, *c.same_as);
      }
    }

  // Off the frame clamps to the frame; collapsed shapes keep nothing but their outline,
  // which takes the outside value.
  Scene far(w, h), equal(w, h), line(w, h);
  const float far_corners[8] = {-5, -5, 9, -5, -5, 9, 9, 9};
  ASSERT_TRUE(far.Build(far_corners, 0, 0, true));
  EXPECT_EQ(far.Matte(), frame.Matte());
  ASSERT_TRUE(equal.Build(cases[4].corners, 0.5f, 0, true));
  for (uint8_t v : equal.Matte()) ASSERT_EQ(v, 0);
  ASSERT_TRUE(line.Build(cases[5].corners, 0, 0, true));
  int kept = 0;
  for (uint8_t v : line.Matte()) kept += v == 255;
  EXPECT_LE(kept, h);  // at most a gap pixel between the overlapping segments of a row
}

TEST(BuildCurvedQuadMask, FullCurveRoundsTheCornersAway) {
  Scene s(61, 41);
  ASSERT_TRUE(s.Build(kFrameCorners, 1, 0, true));
  EXPECT_EQ(s.mask.Byte(0, 0), 0);
  EXPECT_EQ(s.mask.Byte(60, 0), 0);
  EXPECT_EQ(s.mask.Byte(0, 40), 0);
  EXPECT_EQ(s.mask.Byte(60, 40), 0);
  EXPECT_EQ(s.mask.Byte(30, 20), 255);
  EXPECT_EQ(s.mask.Byte(8, 20), 255);  // near the left edge's midpoint: inside
  // The uncurved square below holds 255 at this same pixel, so it is the curve that removes it.
  EXPECT_EQ(s.mask.Byte(8, 3), 0);     // near the top left corner: cut off
  Scene square(61, 41);
  ASSERT_TRUE(square.Build(kFrameCorners, 0, 0, true));
  EXPECT_EQ(square.mask.Byte(8, 3), 255);
}

// In the cases below 0x20 marks a field-based frame and 0x40 a valid pixel aspect; without the
// latter the aspect counts as 1.
FrameInfo Info(uint32_t flags, double aspect, int16_t field_code) {
  FrameInfo info{};
  info.flags = flags;
  info.pixel_aspect = aspect;
  info.field_code = field_code;
  return info;
}

// Feathering at full size: the blur size is feather x 0.4 of the height, doubled for a
// field-based frame; across it is scaled by the aspect, down it is halved for fields.
TEST(BuildCurvedQuadMask, FeathersAtFullSizeWithAspectAndFields) {
  const float corners[8] = {0.2f, 0.1f, 0.8f, 0.25f, 0.1f, 0.9f, 0.7f, 0.8f};
  struct Case {
    FrameInfo info;
    bool has_info;
    float across, down;  // for feather 0.5 on a height of 48: S = 9.6 x field factor
  };
  // The base size is 0.5 * 0.4 * 48 = 9.6. In the fourth case fields double it to 19.2, the aspect
  // 0.5 brings the size across back to 9.6, and the halving for fields does the same for the size
  // down.
  const Case cases[] = {
      {{}, false, 9.6f, 9.6f},
      {Info(0x40, 2.0, 3), true, 19.2f, 9.6f},
      {Info(0x20, 2.0, 1), true, 19.2f, 9.6f},  // aspect not valid: 1; fields: 2S, halved down
      {Info(0x60, 0.5, 2), true, 9.6f, 9.6f},
      {Info(0x20, 1.0, 3), true, 9.6f, 9.6f},  // field code 3 is progressive
  };
  for (const Case& c : cases)
    for (const bool keep : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.info.flags << " " << c.info.pixel_aspect << " " << keep);
      Scene plain(64, 48), soft(64, 48);
      ASSERT_TRUE(plain.Build(corners, 0.3f, 0, keep));
      ASSERT_TRUE(soft.Build(corners, 0.3f, 0.5f, keep, c.has_info ? &c.info : nullptr));
      TestImage expected = MakeImage(64, 48, kFormatGray8);
      // The expected matte is the hard one feathered with sizes worked out by hand, so the test
      // covers the choice of sizes, not the blur itself.
      ASSERT_TRUE(FeatherMask(&plain.mask.view, &expected.view, c.across, c.down, nullptr, !keep));
      EXPECT_EQ(soft.Matte(), expected.Pixels());
    }
}

// A blur size above 250 feathers a halved matte: 1920 x 1080 at the largest feather
// (S = 864) works on 480 x 270 with S = 216.
TEST(BuildCurvedQuadMask, LargeFeathersWorkOnAHalvedMatte) {
  const float corners[8] = {0.1f, 0.1f, 0.9f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f};
  Scene plain(1920, 1080), soft(1920, 1080);
  ASSERT_TRUE(plain.Build(corners, 0.5f, 0, true));
  ASSERT_TRUE(soft.Build(corners, 0.5f, 2.0f, true));
  TestImage small = MakeImage(480, 270, kFormatGray8),
            feathered = MakeImage(480, 270, kFormatGray8);
  TestImage expected = MakeImage(1920, 1080, kFormatGray8);
  const int32_t whole[4] = {0, 0, 1920, 1080}, reduced[4] = {0, 0, 480, 270};
  // Shrink, feather, enlarge: the bytes agree only if the matte goes through these steps in this
  // order with the same rectangles.
  ASSERT_TRUE(ResizeRect(&plain.mask.view, &small.view, whole, reduced));
  ASSERT_TRUE(FeatherMask(&small.view, &feathered.view, 216, 216, nullptr, false));
  ASSERT_TRUE(ResizeRect(&feathered.view, &expected.view, reduced, whole));
  EXPECT_EQ(soft.Matte(), expected.Pixels());
}

TEST(BuildCurvedQuadMask, HugeFeathersStayInsideTheMatte) {
  const float corners[8] = {0.2f, 0.2f, 0.8f, 0.2f, 0.2f, 0.8f, 0.8f, 0.8f};
  for (const float feather : {50.0f, 1e30f, INFINITY})
    for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
      SCOPED_TRACE(testing::Message() << feather << " " << format);
      // 60 x 40 cannot be halved: the tents are capped instead.
      for (const int w : {60, 200}) {
        Scene s(w, w / 2, format);
        ASSERT_TRUE(s.Build(corners, 1, feather, true));
        // Byte samples cannot leave their range, so for them the guard check in Build is what
        // counts. Floats are checked for 0 to 1, and since a comparison with NaN is false, for NaN
        // too.
        if (format == kFormatBGRAF)
          for (int y = 0; y < w / 2; ++y)
            for (int x = 0; x < w; ++x) {
              const float v = s.mask.Float(x, y);
              ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
            }
      }
    }
  // Pixel aspects a host should never send.
  for (const double aspect : {0.0, -2.0, 1e30, double(NAN), double(INFINITY)}) {
    SCOPED_TRACE(aspect);
    // The aspect is ignored unless marked valid, so the flag has to be set for these values to
    // matter.
    const FrameInfo info = Info(kFramePixelAspectValid | kFrameFieldBased, aspect, 0);
    Scene s(200, 100, kFormatBGRAF);
    ASSERT_TRUE(s.Build(corners, 0.5f, 0.4f, true, &info));
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) ASSERT_TRUE(s.mask.Float(x, y) >= 0 && s.mask.Float(x, y) <= 1);
  }
  // Without a feather above 0.0001 (NaN included) the matte is the hard one.
  Scene hard(30, 20), nan(30, 20);
  ASSERT_TRUE(hard.Build(corners, 0, 0, true));
  ASSERT_TRUE(nan.Build(corners, 0, NAN, true));
  EXPECT_EQ(nan.Matte(), hard.Matte());
}

TEST(BuildCurvedQuadMask, OnePixelFramesHoldTheOutsideValue) {
  const float inside[8] = {0.3f, 0.3f, 0.6f, 0.3f, 0.3f, 0.6f, 0.6f, 0.6f};
  for (const float* corners : {kFrameCorners, inside})
    for (const float feather : {0.0f, 0.5f, 1e20f})
      for (const bool keep : {true, false}) {
        // The single pixel belongs to the outline and takes the outside value. There is no other
        // value for a blur to mix in, so the feathers tried here leave it unchanged.
        Scene s(1, 1);
        ASSERT_TRUE(s.Build(corners, 1, feather, keep));
        EXPECT_EQ(s.mask.Byte(0, 0), keep ? 0 : 255);
      }
}

}  // namespace

TEST(PlanFeather, HalvesTheWorkingSizeUntilTheBlurIsAt250OrBelow) {
  struct Case {
    int32_t w, h;
    bool field_based;
    float feather;
    int32_t ww, wh;
    float size;
  };
  // The size is feather * 0.4 * height, doubled for fields, and is halved together with both
  // sides. 1728 takes three halvings, to 864, 432 and 216, giving 240 x 135. At 64 x 1000 the size
  // stays at 400, above 250, because the width is not halved further, while 130 goes down to 65
  // and its size from 400 to 200.
  const Case cases[] = {
      {1920, 1080, false, 2.0f, 480, 270, 216.0f},  // S = 864
      {1920, 1080, true, 2.0f, 240, 135, 216.0f},   // S = 1728
      {1920, 1080, false, 1.0f, 960, 540, 216.0f},  // S = 432
      {1920, 1080, false, 0.5f, 1920, 1080, 216.0f},
      {64, 1000, false, 1.0f, 64, 1000, 400.0f},  // the narrow side stops the halving
      {130, 1000, false, 1.0f, 65, 500, 200.0f},
  };
  for (const Case& c : cases) {
    // The other members keep their defaults, as the cases vary only the field flag of the shape.
    imageops::FrameShape shape;
    shape.field_based = c.field_based;
    const imageops::FeatherPlan plan = imageops::PlanFeather(c.w, c.h, shape, c.feather);
    EXPECT_EQ(plan.width, c.ww) << c.w << " x " << c.h << " feather " << c.feather;
    EXPECT_EQ(plan.height, c.wh);
    EXPECT_FLOAT_EQ(plan.size, c.size);
  }
}
