// The helpers the motion effects share: the easing curves, the hold timing, the quad test
// and the drop-shadow layer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "effects/motion/drop_shadow.h"
#include "effects/motion/hold_timing.h"
#include "effects/motion/interpolation.h"
#include "effects/motion/point_in_quad.h"
#include "framework/image_buffer.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Curves, MeetBothEndsAndTheirMiddleValues) {
  VelocityCurves curves;
  struct Case {
    int32_t velocity;
    float middle;  // the share of the way at t = 0.5
  };
  const Case cases[] = {{0, 0.125f}, {1, 0.7937005f}, {2, 0.5f}, {3, 0.5f}, {4, 0.5f}, {-1, 0.5f}};
  for (const Case& c : cases) {
    IInterpolation& curve = curves.Pick(c.velocity);
    SCOPED_TRACE(c.velocity);
    EXPECT_EQ(curve.Interpolate(2.0f, 10.0f, 0.0f), 2.0f);
    EXPECT_EQ(curve.Interpolate(2.0f, 10.0f, 1.0f), 10.0f);
    EXPECT_NEAR(curve.Interpolate(0.0f, 1.0f, 0.5f), c.middle, 1e-6f);
    EXPECT_NEAR(curve.Interpolate(4.0f, -4.0f, 0.5f), 4.0f - 8.0f * c.middle, 1e-5f);
  }
  EXPECT_EQ(&curves.Pick(2), &curves.smooth);
  EXPECT_EQ(&curves.Pick(7), &curves.linear);
}

FrameInfo Clip(double time, double duration, double progress = 0.0) {
  FrameInfo info{};
  info.time = time;
  info.duration = duration;
  info.progress = progress;
  info.field_code = 3;
  return info;
}

TEST(HoldTiming, ThePositionOfEachFrameOfTheClip) {
  struct Case {
    FrameInfo info;
    float start_hold, end_hold;
    float expected;  // from 0 to 100, on the linear curve
  };
  const Case cases[] = {
      // Duration 10, holds 2 and 3: before the start hold, within the end hold, halfway.
      {Clip(1.0, 10.0), 2.0f, 3.0f, 0.0f},
      {Clip(7.5, 10.0), 2.0f, 3.0f, 100.0f},
      {Clip(4.5, 10.0), 2.0f, 3.0f, 50.0f},
      {Clip(2.0, 10.0), 2.0f, 3.0f, 0.0f},
      // Without a positive length the host's progress drives it and holds do not count.
      {Clip(5.0, 0.0, 0.25), 2.0f, 3.0f, 25.0f},
      {Clip(5.0, -4.0, 0.75), 9.0f, 9.0f, 75.0f},
      {Clip(5.0, kNaN, 0.5), 0.0f, 0.0f, 50.0f},
      // Holds longer than the clip: the start hold first, then the end hold.
      {Clip(3.0, 5.0), 4.0f, 4.0f, 0.0f},
      {Clip(4.5, 5.0), 1.0f, 4.0f, 100.0f},
      {Clip(1.0, 5.0), 1.0f, 4.0f, 0.0f},
      // A position off the curve stays at its ends; one that is not a number at the start.
      {Clip(0.0, 0.0, 1.5), 0.0f, 0.0f, 100.0f},
      {Clip(0.0, 0.0, -0.5), 0.0f, 0.0f, 0.0f},
      {Clip(0.0, 0.0, kNaN), 0.0f, 0.0f, 0.0f},
      {Clip(kNaN, 10.0), 0.0f, 0.0f, 0.0f},
      {Clip(kInf, 10.0), 0.0f, 0.0f, 100.0f},
      {Clip(-kInf, 10.0), 0.0f, 0.0f, 0.0f},
      {Clip(5.0, kInf), 0.0f, 0.0f, 0.0f},
      {Clip(15.0, 10.0), 0.0f, 0.0f, 100.0f},
  };
  InterpolationLinear linear;
  for (const HoldArithmetic arithmetic : {HoldArithmetic::kDouble, HoldArithmetic::kSingle}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "time " << c.info.time << " duration " << c.info.duration
                                      << " progress " << c.info.progress);
      EXPECT_NEAR(
          InterpolateWithHolds(0.0f, 100.0f, c.info, c.start_hold, c.end_hold, linear, arithmetic),
          c.expected, 1e-3f);
    }
  }
}

TEST(HoldTiming, EasesTheMovingPartOnTheChosenCurve) {
  InterpolationEaseIn ease_in;
  // Halfway through the moving part of a 10-unit clip with holds 2 and 3.
  EXPECT_NEAR(InterpolateWithHolds(0.0f, 1.0f, Clip(4.5, 10.0), 2.0f, 3.0f, ease_in), 0.125f,
              1e-6f);
}

TEST(PointInQuad, InsideOnTheOutlineOrOutside) {
  const float square[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const float turned[4][2] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};  // a diamond, other winding
  const float reversed[4][2] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const float point_quad[4][2] = {{3, 4}, {3, 4}, {3, 4}, {3, 4}};
  struct Case {
    const float (*quad)[2];
    float x, y;
    bool inside;
  };
  const Case cases[] = {
      {square, 5, 5, true},       {square, 0, 5, true},        {square, 10, 10, true},
      {square, 0, 0, true},       {square, -0.001f, 5, false}, {square, 5, 10.001f, false},
      {reversed, 5, 5, true},     {reversed, 11, 5, false},    {turned, 5, 5, true},
      {turned, 2.5f, 2.5f, true}, {turned, 1, 1, false},       {turned, 9.9f, 5, true},
      {point_quad, 3, 4, true},
  };
  for (const Case& c : cases) {
    const float point[2] = {c.x, c.y};
    EXPECT_EQ(PointInQuad(c.quad, point), c.inside) << c.x << ", " << c.y;
  }
}

// A 40 x 20 BGRA frame, transparent but for an opaque block at columns 10..19, rows 5..9
// counted from the first row in memory.
struct ShadowFixture {
  ShadowFixture(uint8_t top_down, uint32_t format = kFormatBGRA8) : pixels(40 * 20 * 4, 0) {
    for (int y = 5; y < 10; ++y)
      for (int x = 10; x < 20; ++x) pixels[(y * 40 + x) * 4 + 3] = 255;
    source.Attach(pixels.data(), 40, 20, 160, 4, format, top_down);
    shadow.Allocate(40, 20, 4, &allocator, format, top_down);
  }
  uint8_t Alpha(int x, int y) const { return shadow.Row(y)[4 * x + 3]; }
  // The alpha's bounding box (left, top, right, bottom inclusive), all -1 when empty.
  void Bounds(int box[4]) const {
    box[0] = box[1] = 1 << 20;
    box[2] = box[3] = -1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        if (Alpha(x, y) != 0) {
          box[0] = std::min(box[0], x);
          box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x);
          box[3] = std::max(box[3], y);
        }
  }

  std::vector<uint8_t> pixels;
  MemoryAllocator allocator;
  ImageBuffer source;
  ImageBuffer shadow;
};

TEST(DropShadow, ShiftsHardEdgedAlphaByOffsetAndAngle) {
  // trunc(W x offset x 0.2) = trunc(40 x 0.5 x 0.2) = 4 pixels.
  struct Case {
    uint8_t top_down;
    float angle;
    int dx, dy;  // in memory rows
  };
  const Case cases[] = {
      {0, 0.25f, 4, 0}, {1, 0.25f, 4, 0}, {1, 0.0f, 0, -4}, {0, 0.0f, 0, 4}, {1, 0.5f, 0, 4},
  };
  for (const Case& c : cases) {
    ShadowFixture f(c.top_down);
    ASSERT_TRUE(BuildDropShadow(f.source, f.shadow, nullptr, &f.allocator, 0.5f, c.angle, 0.0f,
                                0x00332211, 0.5f));
    int box[4];
    f.Bounds(box);
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " top-down " << int(c.top_down));
    EXPECT_EQ(box[0], 10 + c.dx);
    EXPECT_EQ(box[2], 19 + c.dx);
    EXPECT_EQ(box[1], 5 + c.dy);
    EXPECT_EQ(box[3], 9 + c.dy);
    EXPECT_NEAR(f.Alpha(12 + c.dx, 7 + c.dy), 128, 1);
    // Colour channels carry the shadow colour 0x00BBGGRR everywhere.
    EXPECT_EQ(f.shadow.Row(0)[0], 0x33);
    EXPECT_EQ(f.shadow.Row(0)[1], 0x22);
    EXPECT_EQ(f.shadow.Row(0)[2], 0x11);
  }
}

TEST(DropShadow, OpacityZeroLeavesOnlyTheColour) {
  ShadowFixture f(1);
  ASSERT_TRUE(BuildDropShadow(f.source, f.shadow, nullptr, &f.allocator, 0.3f, 0.1f, 0.4f,
                              0x00FF0000, 0.0f));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(f.Alpha(x, y), 0);
      ASSERT_EQ(f.shadow.Row(y)[4 * x], 0xFF);
    }
}

TEST(DropShadow, FieldFramesHalveTheVerticalShiftAndBlur) {
  FrameInfo field{};
  field.flags = kFrameFieldBased;
  field.field_code = 1;
  FrameInfo whole = field;
  whole.field_code = 3;
  int boxes[2][4];
  for (int i = 0; i < 2; ++i) {
    ShadowFixture f(1);
    ASSERT_TRUE(BuildDropShadow(f.source, f.shadow, i == 0 ? &whole : &field, &f.allocator, 0.5f,
                                0.5f, 0.0f, 0, 1.0f));
    f.Bounds(boxes[i]);
  }
  EXPECT_EQ(boxes[0][1], 9);  // 4 rows down
  EXPECT_EQ(boxes[1][1], 7);  // 2 rows down
}

TEST(DropShadow, RefusesWhatItCannotLayOut) {
  ShadowFixture f(1, kFormatGray8);
  EXPECT_FALSE(BuildDropShadow(f.source, f.shadow, nullptr, &f.allocator, 0.5f, 0.5f, 0.0f, 0, 1));
  ImageBuffer empty;
  ShadowFixture g(1);
  EXPECT_FALSE(BuildDropShadow(empty, g.shadow, nullptr, &g.allocator, 0.5f, 0.5f, 0.0f, 0, 1));
  // A shift past the whole frame, or a hostile aspect, leaves a transparent layer.
  FrameInfo hostile{};
  hostile.flags = kFramePixelAspectValid;
  for (const double aspect : {1e-30, kNaN, -1.0, kInf}) {
    hostile.pixel_aspect = aspect;
    ShadowFixture h(1);
    EXPECT_TRUE(
        BuildDropShadow(h.source, h.shadow, &hostile, &h.allocator, 1.0f, 0.25f, 1.0f, 0, 1.0f));
  }
}

}  // namespace
