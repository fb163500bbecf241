// "Flying PiP": its tables, the animation between the keys, the crop and the canvas, the
// motion blur's merge and passes, the outline and the shadow, and the CPU render with the
// frames and settings a host may send.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/motion/flying_pip_motion_blur.h"
#include "host/frame.h"
#include "tests/effects/builtin/key_test_support.h"
#include "tests/effects/motion/flying_pip_test_support.h"
#include "tests/support/effect_texts.h"

namespace {

using piptest::ClipTime;
using piptest::PipValues;

constexpr float kPi = 3.14159265358979f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FlyingPiP, AnswersItsTables) {
  const auto effect = piptest::MakePip();
  EXPECT_STREQ(effect->GetName(), "Flying PiP");
  EXPECT_EQ(effect->GetFlags(), 0x63C5u);
  ParamInfo info{};
  ASSERT_TRUE(effect->GetParamInfo(kPipVelocity, &info));
  EXPECT_EQ(info.type, kParamChoice);
  EXPECT_EQ(info.default_value.choice, 3);
  ASSERT_EQ(info.data.choice.count, 4);
  EXPECT_STREQ(info.data.choice.names[0], "Ease In");
  ASSERT_TRUE(effect->GetParamInfo(kPipEndPosition, &info));
  EXPECT_EQ(info.default_value.point[0], 0.802326f);
  EXPECT_FALSE(effect->GetParamInfo(29, &info));

  EXPECT_STREQ(effect->GetPresetName(0), "Ease In");
  EXPECT_STREQ(effect->GetPresetName(18), "Traverse Top");
  EXPECT_EQ(effect->GetPresetName(19), nullptr);
  ParamPayload slot{};
  ASSERT_TRUE(effect->GetPresetValue(9, kPipStartPosition, &slot));  // "Headline News"
  EXPECT_EQ(slot.point[0], 0.755814f);
  ASSERT_TRUE(effect->GetPresetValue(9, kPipShadowAngle, &slot));
  EXPECT_EQ(slot.slider, 0.611111f);
  ASSERT_TRUE(effect->GetPresetValue(11, kPipShadowBlur, &slot));  // "Reset to None"
  EXPECT_EQ(slot.slider, 0.75f);
  ASSERT_TRUE(effect->GetPresetValue(17, kPipMotionBlur, &slot));  // "Traverse Bottom"
  EXPECT_EQ(slot.slider, 0.235f);
  ASSERT_TRUE(effect->GetPresetValue(3, kPipOutlineColour, &slot));
  EXPECT_EQ(slot.colour, 0x00F5F5F5u);
  EXPECT_FALSE(effect->GetPresetValue(19, 0, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 29, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));
}

TEST(FlyingPiP, ItsTextsAreInTheLanguageFile) {
  test_support::ExpectTextsInLanguageFile(piptest::MakePip().get());
}

// A move across the frame that turns and shrinks, one second held at either end of a
// ten-second clip.
PipSettings Move() {
  PipSettings s;
  s.start = {-1.0f, 0.0f, 0.5f, 1.0f};
  s.end = {1.0f, 0.5f, 0.25f, 0.2f};
  s.start_hold = 1.0f;
  s.end_hold = 1.0f;
  s.motion_blur = 0.5f;
  return s;
}

TEST(FlyingPiPAnimation, PlacesThePictureThroughTheMove) {
  struct Case {
    double time;
    bool disabled, top_down;
    float x, y, scale, theta;
  };
  const Case cases[] = {
      {0.0, false, false, -1.0f, 0.0f, 1.0f, 0.0f},
      {1.0, false, false, -1.0f, 0.0f, 1.0f, 0.0f},
      {5.0, false, false, 0.0f, 0.25f, 0.6f, kPi / 2},
      {9.0, false, false, 1.0f, 0.5f, 0.2f, kPi},
      {10.0, false, false, 1.0f, 0.5f, 0.2f, kPi},
      {5.0, true, false, -1.0f, 0.0f, 1.0f, 0.0f},
      // Rows counted from the top turn y and the turn over.
      {5.0, false, true, 0.0f, -0.25f, 0.6f, 3.5f * kPi},
  };
  for (const Case& c : cases) {
    PipSettings s = Move();
    s.disable_animation = c.disabled;
    const PipPlacement p =
        PlacePicture(s, 200, 100, 200, 100, 1.0f, ClipTime(c.time, 10.0), c.top_down);
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(p.x, c.x, 1e-5f);
    EXPECT_NEAR(p.y, c.y, 1e-5f);
    EXPECT_NEAR(p.scale, c.scale, 1e-5f);
    EXPECT_NEAR(p.theta, c.theta, 1e-4f);
    EXPECT_NEAR(p.offset_x, 200.0f * c.x, 1e-3f);
    EXPECT_NEAR(p.offset_y, -100.0f * c.y, 1e-3f);
    EXPECT_EQ(p.blur_on, !c.disabled);
  }
}

TEST(FlyingPiPAnimation, BlursOnlyAlongAMoveBetweenDifferentSamples) {
  const PipPlacement moving =
      PlacePicture(Move(), 200, 100, 200, 100, 1.0f, ClipTime(5.0, 10.0), false);
  // One frame (1/25 s) before: 0.01 across and 0.0025 down on a move of 8 seconds.
  EXPECT_NEAR(moving.effective_blur, 0.5f * 20.0f * std::hypot(0.01f, 0.0025f), 1e-4f);
  EXPECT_NEAR(moving.motion_angle, std::atan2(0.5f, 2.0f), 1e-6f);
  // Without a valid rate the samples only move their progress, and the time decides.
  EXPECT_EQ(PlacePicture(Move(), 200, 100, 200, 100, 1.0f, ClipTime(5.0, 10.0, false), false)
                .effective_blur,
            0.0f);
  // Within a hold the later sample does not move.
  EXPECT_EQ(
      PlacePicture(Move(), 200, 100, 200, 100, 1.0f, ClipTime(9.5, 10.0), false).effective_blur,
      0.0f);
  PipSettings still = Move();
  still.end.x = still.start.x;
  still.end.y = still.start.y;
  EXPECT_FALSE(PlacePicture(still, 200, 100, 200, 100, 1.0f, ClipTime(5.0, 10.0), false).blur_on);
}

TEST(FlyingPiPAnimation, CropsTheClipInsideTheSource) {
  struct Case {
    float aspect_ratio;
    int32_t width, height;
    int32_t crop_x, crop_y, clip_width, clip_height;
  };
  const Case cases[] = {
      {0.675f, 200, 100, 35, 0, 130, 100},
      {0.5f, 200, 100, 0, 0, 200, 100},
      {1.0f, 200, 100, 100, 0, 4, 100},
      {0.0f, 200, 100, 0, 50, 200, 4},
      // Four pixels are more than a tiny frame has beside the crop.
      {1.0f, 3, 2, 1, 0, 2, 2},
      {0.0f, 1, 1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    PipSettings s;
    s.aspect_ratio = c.aspect_ratio;
    const PipPlacement p =
        PlacePicture(s, c.width, c.height, c.width, c.height, 1.0f, ClipTime(0.0, 1.0), false);
    SCOPED_TRACE(c.aspect_ratio);
    EXPECT_EQ(p.crop_x, c.crop_x);
    EXPECT_EQ(p.crop_y, c.crop_y);
    EXPECT_EQ(p.clip_width, c.clip_width);
    EXPECT_EQ(p.clip_height, c.clip_height);
  }
}

TEST(FlyingPiPAnimation, EnlargesTheCanvasOnTheCrossedSidesOnly) {
  PipSettings s;
  s.start = {-0.5f, 0.0f, 0.5f, 0.5f};  // crosses the left edge
  s.disable_animation = true;
  s.shadow_opacity = 1.0f;
  s.shadow_offset = 0.5f;
  s.shadow_angle = 0.25f;  // straight right: reach 2 x W x 0.1
  const PipPlacement p = PlacePicture(s, 200, 100, 200, 100, 1.0f, ClipTime(0.0, 1.0), false);
  EXPECT_TRUE(p.edges.left);
  EXPECT_FALSE(p.edges.right);
  EXPECT_TRUE(p.enlarged);
  EXPECT_EQ(p.left, 40);
  EXPECT_EQ(p.right, 0);
  EXPECT_EQ(p.canvas_width, 240);
  EXPECT_EQ(p.canvas_height, 100);
  EXPECT_TRUE(p.decorations_visible);
  // Without a decoration nothing grows.
  s.shadow_opacity = 0.0f;
  EXPECT_FALSE(PlacePicture(s, 200, 100, 200, 100, 1.0f, ClipTime(0.0, 1.0), false).enlarged);
  // A picture over the whole frame hides its decorations.
  PipSettings full;
  full.shadow_opacity = 1.0f;
  EXPECT_FALSE(
      PlacePicture(full, 200, 100, 200, 100, 1.0f, ClipTime(0.0, 1.0), false).decorations_visible);
}

TEST(FlyingPiPAnimation, FindsTheEdgesAPictureCrosses) {
  bool left, right, high, low;
  FindClipEdgeCrossings(100, 50, 0, 0, 0.0f, 0.0f, 1.0f, 0.0f, &left, &right, &high, &low);
  EXPECT_FALSE(left || low);
  EXPECT_TRUE(right && high);  // the far corners lie on the far edges
  FindClipEdgeCrossings(100, 50, 0, 0, 0.0f, 0.0f, 0.4f, kPi / 2, &left, &right, &high, &low);
  EXPECT_FALSE(left || right || high || low);
  FindClipEdgeCrossings(100, 50, 0, 0, 0.0f, -30.0f, 0.5f, 0.0f, &left, &right, &high, &low);
  EXPECT_TRUE(low);
  EXPECT_FALSE(high || left || right);
  EXPECT_FALSE(FrameNotCoveredByClip(100, 50, 100, 50, 0, 0, 0, 0, 1.0f, 0.0f, 0, 0));
  EXPECT_TRUE(FrameNotCoveredByClip(100, 50, 100, 50, 0, 0, 0, 0, 0.9f, 0.0f, 0, 0));
  EXPECT_TRUE(FrameNotCoveredByClip(120, 50, 100, 50, 0, 0, 0, 0, 1.0f, 0.0f, 20, 0));
}

// One pixel of each of two images merged into a third.
template <class T>
void MergePixel(uint32_t format, const T a[4], const T b[4], T out[4]) {
  const int32_t bpp = static_cast<int32_t>(4 * sizeof(T));
  std::vector<T> pa(a, a + 4), pb(b, b + 4), po(4);
  ImageBuffer ia, ib, io;
  ia.Attach(reinterpret_cast<uint8_t*>(pa.data()), 1, 1, bpp, bpp, format, 1);
  ib.Attach(reinterpret_cast<uint8_t*>(pb.data()), 1, 1, bpp, bpp, format, 1);
  io.Attach(reinterpret_cast<uint8_t*>(po.data()), 1, 1, bpp, bpp, format, 1);
  MergeByAlpha(ia, ib, io);
  std::copy(po.begin(), po.end(), out);
}

TEST(FlyingPiPMotionBlur, MergesColoursByAlphaAndAveragesAlpha) {
  struct Case {
    uint8_t a[4], b[4], out[4];
  };
  const Case cases[] = {
      {{10, 20, 30, 200}, {30, 40, 51, 200}, {20, 30, 40, 200}},
      {{10, 20, 30, 255}, {99, 99, 99, 0}, {10, 20, 30, 127}},
      {{10, 20, 30, 0}, {99, 99, 99, 0}, {0, 0, 0, 0}},
      // (100 x 255 + 0 x 1) / 256, truncated.
      {{100, 100, 100, 255}, {0, 0, 0, 1}, {99, 99, 99, 128}},
  };
  for (const Case& c : cases) {
    uint8_t out[4];
    MergePixel<uint8_t>(kFormatBGRA8, c.a, c.b, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.out, c.out + 4));
    // Alpha first: the same numbers in the other order.
    const uint8_t a1[4] = {c.a[3], c.a[2], c.a[1], c.a[0]},
                  b1[4] = {c.b[3], c.b[2], c.b[1], c.b[0]};
    MergePixel<uint8_t>(kFormatARGB8, a1, b1, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4),
              std::vector<uint8_t>({c.out[3], c.out[2], c.out[1], c.out[0]}));
  }
  const float fa[4] = {0.2f, 0.4f, 0.6f, 1.0f}, fb[4] = {0.9f, 0.9f, 0.9f, 0.0f};
  float fo[4];
  MergePixel<float>(kFormatBGRAF, fa, fb, fo);
  EXPECT_FLOAT_EQ(fo[0], 0.2f);
  EXPECT_FLOAT_EQ(fo[3], 0.5f);
  const float ga[4] = {1.0f, 0.2f, 0.4f, 0.6f}, gb[4] = {1.0f, 0.4f, 0.6f, 0.8f};
  MergePixel<float>(kFormatARGBF, ga, gb, fo);
  EXPECT_FLOAT_EQ(fo[0], 1.0f);
  EXPECT_FLOAT_EQ(fo[1], 0.3f);
  // Other formats are left as they were.
  uint8_t untouched[4] = {7, 7, 7, 7};
  MergePixel<uint8_t>(2, untouched, untouched, untouched);
  EXPECT_EQ(untouched[0], 0);  // the helper's zeroed output: nothing written
}

// Rows long enough for the vector kernel, every pair of alphas among them: the integer
// quotients exactly.
TEST(FlyingPiPMotionBlur, MergesLongRowsWithTheIntegerArithmetic) {
  for (const uint32_t format : {uint32_t{kFormatBGRA8}, uint32_t{kFormatARGB8}}) {
    const int alpha = format == kFormatBGRA8 ? 3 : 0;
    const int32_t w = 61, h = 256;
    std::vector<uint8_t> pa(4 * w * h), pb(4 * w * h), po(4 * w * h);
    uint32_t seed = 12345;
    for (size_t i = 0; i < pa.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      pa[i] = static_cast<uint8_t>(seed >> 24);
      pb[i] = static_cast<uint8_t>(seed >> 16);
    }
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) pb[4 * (y * w + x) + alpha] = static_cast<uint8_t>(y);
    pa[4 * 5 + alpha] = pb[4 * 5 + alpha] = 0;
    ImageBuffer a, b, out;
    a.Attach(pa.data(), w, h, 4 * w, 4, format, 1);
    b.Attach(pb.data(), w, h, 4 * w, 4, format, 1);
    out.Attach(po.data(), w, h, 4 * w, 4, format, 1);
    MergeByAlpha(a, b, out);
    for (size_t p = 0; p < pa.size(); p += 4) {
      const int aa = pa[p + alpha], ab = pb[p + alpha], s = aa + ab;
      for (int c = 0; c < 4; ++c) {
        const int expected = c == alpha ? s >> 1
                             : s == 0   ? 0
                                        : (pa[p + c] * aa + pb[p + c] * ab) / s;
        ASSERT_EQ(po[p + c], expected) << "pixel " << p / 4 << " channel " << c;
      }
    }
  }
}

TEST(FlyingPiPMotionBlur, PlansDoublingPassesOverEachHalf) {
  struct Case {
    int width;
    float amount;
    int32_t passes;
    float step;
  };
  const Case cases[] = {
      {16, 1.0f, 2, 0.5f},  // L = 8: halves of 4, log2 4.5 = 2.17
      {4, 0.5f, 0, 0.25f},  // L = 1: halves below 1.5 pixels get no pass
      {1920, 1.0f, 8, 480.0f / 512.0f},
  };
  for (const Case& c : cases) {
    const MotionBlurPlan plan = PlanMotionBlur(0.0f, 1.0f, c.amount, c.width);
    SCOPED_TRACE(c.width);
    EXPECT_EQ(plan.forward_passes, c.passes);
    EXPECT_EQ(plan.backward_passes, c.passes);
    EXPECT_FLOAT_EQ(plan.forward_step, c.step);
    EXPECT_FLOAT_EQ(plan.backward_step, -c.step);
    EXPECT_EQ(plan.phi, 0.0f);
  }
  // The direction is taken in square pixels.
  EXPECT_NEAR(PlanMotionBlur(kPi / 4, 2.0f, 1.0f, 16).phi, std::atan2(1.0f, 2.0f), 1e-6f);
}

// The blur of a one-pixel opaque column: 2^n copies each side, spaced step apart, spread
// symmetrically around the column.
TEST(FlyingPiPMotionBlur, SpreadsEvenlySpacedCopiesAroundThePicture) {
  const int32_t w = 64, h = 4;
  host::Frame source;
  source.Allocate(w, h, kFormatBGRAF, host::RowOrder::kTopDown);
  for (int32_t y = 0; y < h; ++y) {
    float* px = reinterpret_cast<float*>(source.PictureRow(y)) + 4 * 32;
    px[0] = 0.25f, px[1] = 0.5f, px[2] = 0.75f, px[3] = 1.0f;
  }
  // Width 64 x amount 0.5: L = 16, halves of 8, three passes of step 0.5: copies out to
  // 3.5 pixels either way.
  const auto effect = piptest::MakePip();
  auto* pip = static_cast<CFlyingPiP*>(effect.get());
  const HostFrame in = source.ToHostFrame();
  ImageBuffer src, dst;
  src.AttachHostFrame(&in);
  host::Frame out;
  out.Allocate(w, h, kFormatBGRAF, host::RowOrder::kTopDown);
  HostFrame to = out.ToHostFrame();
  dst.AttachHostFrame(&to);
  MemoryAllocator alloc(nullptr);
  pip->ApplyMotionBlur(src, dst, 0.0f, 0.5f, &alloc, w);
  double total = 0, moment = 0;
  for (int32_t x = 0; x < w; ++x) {
    const float* px = reinterpret_cast<const float*>(out.PictureRow(1)) + 4 * x;
    if (x < 27 || x > 37) {
      EXPECT_EQ(px[3], 0.0f) << x;
    }
    // The warps mix straight colour toward the transparent black beside the column, all
    // channels alike.
    if (px[3] > 0.05f) {
      EXPECT_NEAR(px[0] * 3.0f, px[2], 1e-3f) << x;
    }
    total += px[3];
    moment += px[3] * x;
  }
  EXPECT_NEAR(moment / total, 32.0, 0.05);
  // The merges halve alpha beside the edge: the column's alpha is now shared out.
  EXPECT_LT(reinterpret_cast<const float*>(out.PictureRow(1))[4 * 32 + 3], 0.5f);
  EXPECT_GT(reinterpret_cast<const float*>(out.PictureRow(1))[4 * 35 + 3], 0.0f);
}

host::Frame Chart(int32_t w, int32_t h, uint32_t format = kFormatBGRA8,
                  host::RowOrder order = host::RowOrder::kTopDown) {
  host::Frame f;
  f.Allocate(w, h, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = f.PictureRow(y) + 4 * x;
      p[0] = static_cast<uint8_t>(x * 255 / std::max(w - 1, 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(h - 1, 1));
      p[2] = static_cast<uint8_t>((x / 8 + y / 8) % 2 ? 220 : 30);
      p[3] = 255;
    }
  return keytest::AsFormat(f, format, order);
}

TEST(FlyingPiPRender, ResetToNoneShowsTheFrameUnchanged) {
  const auto effect = piptest::MakePip();
  const host::Frame source = Chart(64, 48);
  host::Frame out;
  ASSERT_TRUE(
      keytest::RunCPU(effect.get(), PipValues(11).values(), source, &out, ClipTime(0.5, 1.0)));
  const keytest::Agreement same = keytest::Compare(source, out);
  EXPECT_EQ(same.worst, 0.0f);
}

// Defaults at the end of the move: the picture at 60 % size with a white outline around
// it and transparent black further out; with the shadow alone, black under the picture
// toward its angle.
TEST(FlyingPiPRender, DrawsTheOutlineAndTheShadowAroundThePicture) {
  const auto effect = piptest::MakePip();
  const host::Frame source = Chart(200, 100);
  host::Frame out;
  // Centre of the end placement: (0.802326 x 2 - 1) x 200 + 100 = 221 is off the frame;
  // put the end in the middle instead.
  const PipValues outlined = PipValues().Point(kPipEndPosition, 0.5f, 0.5f);
  ASSERT_TRUE(keytest::RunCPU(effect.get(), outlined.values(), source, &out, ClipTime(1.0, 1.0)));
  // The clip is 130 x 100 scaled to 78 x 60 around (100, 50): its left edge at x = 61.
  EXPECT_EQ(keytest::Sample(out, 100, 50, 3), 255.0f);
  EXPECT_EQ(keytest::Sample(out, 2, 50, 3), 0.0f);
  EXPECT_EQ(keytest::Sample(out, 2, 50, 0), 0.0f);
  const float edge_alpha = keytest::Sample(out, 58, 50, 3);
  EXPECT_GT(edge_alpha, 0.0f);
  EXPECT_NEAR(keytest::Sample(out, 58, 50, 0), 255.0f, 1.0f);  // white outline
  EXPECT_NEAR(keytest::Sample(out, 58, 50, 2), 255.0f, 1.0f);

  const PipValues shadowed = PipValues()
                                 .Point(kPipEndPosition, 0.5f, 0.5f)
                                 .Slider(kPipOutlineOpacity, 0.0f)
                                 .Slider(kPipShadowOpacity, 1.0f)
                                 .Slider(kPipShadowBlur, 0.0f)
                                 .Slider(kPipShadowOffset, 0.5f)
                                 .Slider(kPipShadowAngle, 0.5f);  // straight down
  ASSERT_TRUE(keytest::RunCPU(effect.get(), shadowed.values(), source, &out, ClipTime(1.0, 1.0)));
  // 200 x 0.5 x 0.2 = 20 pixels down: below the picture's bottom (row 80) lies shadow.
  EXPECT_NEAR(keytest::Sample(out, 100, 90, 3), 255.0f, 1.0f);
  EXPECT_EQ(keytest::Sample(out, 100, 90, 1), 0.0f);
  EXPECT_EQ(keytest::Sample(out, 100, 15, 3), 0.0f);  // nothing above it
}

// The picture of a bottom-up frame is the mirror of that of the same picture top-down.
TEST(FlyingPiPRender, FollowsTheRowOrderOfTheFrame) {
  const auto effect = piptest::MakePip();
  const PipValues values = PipValues(3).Slider(kPipMotionBlur, 0.0f);  // "Fall Left"
  host::Frame top, bottom;
  ASSERT_TRUE(
      keytest::RunCPU(effect.get(), values.values(), Chart(96, 64), &top, ClipTime(0.3, 1.0)));
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values.values(),
                              Chart(96, 64, kFormatBGRA8, host::RowOrder::kBottomUp), &bottom,
                              ClipTime(0.3, 1.0)));
  const host::Frame back = keytest::AsFormat(bottom, kFormatBGRA8, host::RowOrder::kTopDown);
  const keytest::Agreement mirror = keytest::Compare(top, back);
  EXPECT_GE(mirror.close, 0.995) << mirror.worst;
}

// Frames and settings a host may send: never a write outside the destination, a result
// in every format the effect renders.
TEST(FlyingPiPRender, StaysInsideTheDestinationWhateverTheSettings) {
  struct Case {
    const char* name;
    PipValues values;
  };
  const Case cases[] = {
      {"defaults", PipValues()},
      {"all presets' blur", PipValues(18).Slider(kPipMotionBlur, 1.0f)},
      {"crop to a column", PipValues().Slider(kPipAspectRatio, 1.0f)},
      {"crop to a row", PipValues().Slider(kPipAspectRatio, 0.0f)},
      {"zoom out of range", PipValues().Slider(kPipStartZoom, -5.0f).Slider(kPipEndZoom, 7.0f)},
      {"huge rotation", PipValues().Slider(kPipStartRotation, 1e9f).Slider(kPipEndRotation, -1e9f)},
      {"start at end",
       PipValues().Point(kPipStartPosition, 0.802326f, 0.790698f).Slider(kPipMotionBlur, 1.0f)},
      {"long holds", PipValues().Slider(kPipStartHold, 1.0f).Slider(kPipEndHold, 1.0f)},
      {"NaN", PipValues()
                  .Point(kPipStartPosition, kNaN, kNaN)
                  .Slider(kPipStartZoom, kNaN)
                  .Slider(kPipOutlineWidth, kNaN)
                  .Slider(kPipShadowOpacity, kNaN)
                  .Slider(kPipMotionBlur, kNaN)},
      {"everything at full", PipValues(0)
                                 .Slider(kPipShadowOpacity, 1.0f)
                                 .Slider(kPipShadowOffset, 1.0f)
                                 .Slider(kPipShadowBlur, 1.0f)
                                 .Slider(kPipOutlineSoften, 1.0f)
                                 .Slider(kPipMotionBlur, 1.0f)
                                 .Point(kPipStartPosition, 0.0f, 1.0f)},
  };
  const auto effect = piptest::MakePip();
  struct Size {
    int32_t w, h;
  };
  for (const Case& c : cases) {
    for (const Size size : {Size{1, 1}, Size{3, 2}, Size{40, 24}}) {
      for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
        for (const FrameInfo& info : {ClipTime(0.4, 1.0), ClipTime(0.0, 0.0), FrameInfo{}}) {
          SCOPED_TRACE(testing::Message()
                       << c.name << " " << size.w << "x" << size.h << " format " << format);
          const host::Frame source = Chart(size.w, size.h, format);
          const int32_t bpp = source.bytes_per_pixel();
          // The destination inside a guarded buffer: two rows and columns of guard round it.
          const int32_t stride = (size.w + 4) * bpp;
          std::vector<uint8_t> buffer(static_cast<size_t>(stride) * (size.h + 4), 0xA5);
          HostFrame to{
              buffer.data() + 2 * stride + 2 * bpp, size.w, size.h, stride, bpp, {}, format, 1};
          const HostFrame in = source.ToHostFrame();
          const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
          video_host->SetParamValues(c.values.values());
          effect->ProcessFrame(video_host.get(), &in, nullptr, &to, &info);
          for (int32_t y = 0; y < size.h + 4; ++y)
            for (int32_t x = 0; x < stride; ++x) {
              const bool inside =
                  y >= 2 && y < size.h + 2 && x >= 2 * bpp && x < (size.w + 2) * bpp;
              if (!inside) {
                ASSERT_EQ(buffer[static_cast<size_t>(y) * stride + x], 0xA5) << x << "," << y;
              }
            }
        }
      }
    }
  }
}

TEST(FlyingPiPRender, RefusesMissingArguments) {
  const auto effect = piptest::MakePip();
  const host::Frame source = Chart(8, 8);
  host::Frame out;
  out.Allocate(8, 8, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = source.ToHostFrame();
  HostFrame to = out.ToHostFrame();
  const FrameInfo info = ClipTime(0.0, 1.0);
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &in, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, &to, nullptr));
}

}  // namespace
