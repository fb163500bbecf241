// "Auto Pan": its tables, the coverage fit, the move's views and the CPU render, with the
// frames and frame records a host may send.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "host/frame.h"
#include "tests/effects/builtin/key_test_support.h"
#include "tests/effects/motion/auto_pan_test_support.h"
#include "tests/support/effect_texts.h"

namespace {

using pantest::ClipTime;
using pantest::PanValues;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Exact table answers are pinned here. Indexes 0 to 15 are the parameters and 0 to 19 the presets,
// so 16 and 20 are the first ones refused.
TEST(AutoPan, AnswersItsTables) {
  const auto effect = pantest::MakePan();
  EXPECT_STREQ(effect->GetName(), "Auto Pan");
  EXPECT_EQ(effect->GetFlags(), 0x63C5u);
  ParamInfo info{};
  ASSERT_TRUE(effect->GetParamInfo(12, &info));
  EXPECT_EQ(info.type, kParamChoice);
  EXPECT_EQ(info.default_value.choice, 1);
  ASSERT_EQ(info.data.choice.count, 4);
  EXPECT_STREQ(info.data.choice.names[3], "Linear");
  // Clearing the record first keeps values left from the choice parameter from passing as answers
  // for the group.
  info = ParamInfo{};
  ASSERT_TRUE(effect->GetParamInfo(5, &info));
  EXPECT_EQ(info.type, kParamGroup);
  EXPECT_EQ(info.data.group_end, 1);
  EXPECT_EQ(info.width, 334);
  EXPECT_FALSE(effect->GetParamInfo(16, &info));

  EXPECT_STREQ(effect->GetPresetName(0), "Ease In");
  EXPECT_STREQ(effect->GetPresetName(19), "Zoom Out");
  EXPECT_EQ(effect->GetPresetName(20), nullptr);
  // One payload record serves all three lookups. The member to read follows from the parameter
  // index: 8 and 14 are sliders, 2 is a point.
  ParamPayload slot{};
  ASSERT_TRUE(effect->GetPresetValue(18, 8, &slot));  // "Twist In": end Rotate 0
  EXPECT_EQ(slot.slider, 0.0f);
  ASSERT_TRUE(effect->GetPresetValue(18, 14, &slot));
  EXPECT_EQ(slot.slider, 0.05f);
  ASSERT_TRUE(effect->GetPresetValue(12, 2, &slot));  // "Swoop Down": start Position
  EXPECT_EQ(slot.point[0], 0.94186f);
  EXPECT_EQ(slot.point[1], 0.0f);
  // A preset index past the end, a parameter index past the end and a null result pointer must
  // each be refused, not read or written through.
  EXPECT_FALSE(effect->GetPresetValue(20, 0, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 16, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));

  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  // The loop runs to 16, one past the last parameter, so an out-of-range index must also give a
  // null tip.
  for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(tips->GetToolTip(i), nullptr);
  // QueryInterface handed out a reference of its own, which has to be given back before the effect
  // goes away.
  tips->Release();
  EXPECT_EQ(effect->QueryInterface(IID_IVideoGPUEffect, &out), E_NOINTERFACE);
}

TEST(AutoPan, ItsTextsAreInTheLanguageFile) {
  test_support::ExpectTextsInLanguageFile(pantest::MakePan().get());
}

// Builds a frame whose source and output have the same size, so the expected fits and offsets
// below depend on the view alone.
PanFrame Frame(int32_t w, int32_t h, bool top_down = false, float aspect = 1.0f) {
  PanFrame f;
  f.width = f.source_width = w;
  f.height = f.source_height = h;
  f.top_down = top_down;
  f.aspect = aspect;
  return f;
}

// The fit is the extra zoom needed so that no output pixel lies outside the moved and turned
// frame, with a 1 % margin on top. Left edge at width 320: the offset is 0.4 * 320 = 128, half the
// width is 160, so 32 remain on the short side; 160 / 32 = 5, and 5 * 1.01 = 5.05. The top edge
// gives the same from 90 / (90 - 72). A square turned by 45 degrees needs its diagonal over its
// side, the square root of 2.
TEST(AutoPan, FitsTheZoomSoThatTheFrameCoversTheOutput) {
  struct Case {
    const char* name;
    float x, y, rotate;
    PanFrame frame;
    float fit;
  };
  const Case cases[] = {
      {"defaults", 0.5f, 0.5f, 0.5f, Frame(320, 180), 1.0f},
      {"square at 45 degrees", 0.5f, 0.5f, 1.0f, Frame(200, 200), std::sqrt(2.0f) * 1.01f},
      {"square at -45 degrees", 0.5f, 0.5f, 0.0f, Frame(200, 200), std::sqrt(2.0f) * 1.01f},
      {"left edge", 0.0f, 0.5f, 0.5f, Frame(320, 180), 5.05f},
      {"right edge, top-down", 1.0f, 0.5f, 0.5f, Frame(320, 180, true), 5.05f},
      {"top edge", 0.5f, 0.0f, 0.5f, Frame(320, 180), 5.05f},
  };
  for (const Case& c : cases) {
    // The zoom slider is 0 here, so the view brings no magnification of its own that could hide a
    // fit that is too small.
    const PanView view = ViewOfParameters(c.x, c.y, c.rotate, 0.0f, c.frame);
    EXPECT_NEAR(FitFrameCoverage(view, c.frame), c.fit, 1e-4f) << c.name;
  }
  // Exactly 1 when nothing is uncovered.
  EXPECT_EQ(
      FitFrameCoverage(ViewOfParameters(0.5f, 0.5f, 0.5f, 0.7f, Frame(64, 48)), Frame(64, 48)),
      1.0f);
}

// The same sliders must show the same picture in either row order. Flipping the rows reverses the
// vertical axis, so the vertical offset and the angle change sign while the horizontal offset
// stays.
TEST(AutoPan, TopDownSourcesTurnOffsetsAndRotationsAround) {
  const PanView up = ViewOfParameters(0.2f, 0.3f, 0.7f, 0.4f, Frame(100, 50, false));
  const PanView down = ViewOfParameters(0.2f, 0.3f, 0.7f, 0.4f, Frame(100, 50, true));
  EXPECT_FLOAT_EQ(up.ox, down.ox);
  // The offset is 0.4 of the size times the distance from the centre, scaled to -1..1: (0.5 - 0.2)
  // * 2 = 0.6 across and (0.5 - 0.3) * 2 = 0.4 down.
  EXPECT_FLOAT_EQ(up.ox, 0.4f * 100 * 0.6f);
  EXPECT_FLOAT_EQ(up.oy, -0.4f * 50 * 0.4f);
  EXPECT_FLOAT_EQ(down.oy, -up.oy);
  EXPECT_FLOAT_EQ(down.theta, -up.theta);
  // The rotate slider is neutral at 0.5 and spans 90 degrees in all: 0.7 is 0.2 above neutral,
  // which is 18 degrees.
  EXPECT_NEAR(up.theta, 0.2 * M_PI / 2, 1e-6);
  EXPECT_FLOAT_EQ(up.zoom, 1.4f);
}

// Zoom and offset must follow one shared eased position. Easing them separately would make the
// picture drift off its path while it zooms.
TEST(AutoPan, EasesEveryValueOnOnePositionOfTheMove) {
  PanMove move;
  move.start.zoom = 2.0f;  // display zoom 100
  move.end.zoom = 1.0f;
  // The end offset keeps its default of 0, which is why the halfway value expected below is 5.
  move.start.ox = 10.0f;
  move.velocity = 3;
  EXPECT_FLOAT_EQ(CurrentView(move, ClipTime(5, 10)).zoom, 1.5f);
  EXPECT_FLOAT_EQ(CurrentView(move, ClipTime(5, 10)).ox, 5.0f);
  // Velocities outside the four choices act as linear: a quarter of the way from 2 to 1 is 1.75.
  for (const int32_t velocity : {4, 100, -3}) {
    move.velocity = velocity;
    EXPECT_FLOAT_EQ(CurrentView(move, ClipTime(2.5, 10)).zoom, 1.75f) << velocity;
  }
  // Velocity 0 starts slowly: at half time the move has covered 0.5 * 0.5 * 0.5 = 0.125 of its
  // way, so the zoom is 1.875.
  move.velocity = 0;
  EXPECT_FLOAT_EQ(CurrentView(move, ClipTime(5, 10)).zoom, 2.0f - 0.125f);
  // Time 3 lies inside a start hold of 4, so the view must still be exactly the start view.
  move.start_hold = 4.0f;
  EXPECT_FLOAT_EQ(CurrentView(move, ClipTime(3, 10)).zoom, 2.0f);
}

using keytest::Textured;

// Default values mean no offset, no turn and a fit of exactly 1, so a render in the middle of the
// clip has to give the source back. The odd sizes put the centre on half pixels, where a rounding
// slip in the centring would show.
TEST(AutoPan, DefaultsShowTheSourceUnchangedInEveryFormat) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    for (const auto order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
      const host::Frame source = Textured(37, 21, format, order);
      host::Frame out;
      const auto effect = pantest::MakePan();
      ASSERT_TRUE(
          keytest::RunCPU(effect.get(), PanValues().values(), source, &out, ClipTime(0.4, 2.0)));
      const keytest::Agreement same = keytest::Compare(source, out);
      EXPECT_LE(same.worst, 0.01f) << "format " << format;
    }
  }
}

// The source keeps its own size in the top left corner and is not stretched to the 30 x 16
// destination.
TEST(AutoPan, ALargerDestinationStaysTransparentOutsideTheSource) {
  const host::Frame source = Textured(20, 10);
  host::Frame out;
  out.Allocate(30, 16, kFormatBGRA8, host::RowOrder::kTopDown);
  // The filler has a nonzero alpha, so a pixel the effect forgets to clear fails the transparency
  // check below.
  std::memset(out.PictureRow(0), 0x5A, static_cast<size_t>(out.stride()) * 16);
  const auto effect = pantest::MakePan();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(PanValues().values());
  const HostFrame in = source.ToHostFrame();
  HostFrame to = out.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  ASSERT_TRUE(effect->ProcessFrame(video_host.get(), &in, nullptr, &to, &info));
  EXPECT_EQ(0, std::memcmp(out.PictureRow(3), source.PictureRow(3), 20 * 4));
  // Rows 0 to 9 are checked from column 20 on, right of the source; rows 10 to 15 lie below it and
  // are checked across their whole width.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = (y < 10 ? 20 : 0); x < 30; ++x)
      ASSERT_EQ(out.PictureRow(y)[4 * x + 3], 0) << x << ", " << y;
}

TEST(AutoPan, SetUpViewTintsBothViewsWhateverTheTime) {
  const host::Frame source = Textured(64, 40);
  // The start view: the left half, zoomed in; the end view the whole frame.
  const PanValues values = PanValues()
                               .Flag(kSetUpView, true)
                               .Point(kStartPosition, 0.25f, 0.5f)
                               .Slider(kStartZoom, 0.5f);
  host::Frame early, late;
  const auto effect = pantest::MakePan();
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values.values(), source, &early, ClipTime(0, 10)));
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values.values(), source, &late, ClipTime(9, 10)));
  // The overview shows the start and end views themselves, so the time must not change a single
  // sample.
  EXPECT_EQ(keytest::Compare(early, late).worst, 0.0f);
  // Both tints over the start view's area (left of centre), the red one alone on the right.
  const uint8_t* left = early.PictureRow(20) + 4 * 16;
  // Column 16 is the start position's 0.25 of 64 columns; column 60 is close to the right edge,
  // well away from the start view's border.
  const uint8_t* right = early.PictureRow(20) + 4 * 60;
  const uint8_t* src_left = source.PictureRow(20) + 4 * 16;
  const uint8_t* src_right = source.PictureRow(20) + 4 * 60;
  // Each tint may dim what lies under it to about 0.69. Under two tints a blue of 100 could fall
  // to about 47.6, and the start tint's own blue must keep it above that.
  EXPECT_GT(left[0], src_left[0] * 0.69 * 0.69);  // blue lifted by the start tint
  EXPECT_GT(right[2], src_right[2] * 0.69);       // red lifted by the end tint
  EXPECT_LT(right[0], src_right[0]);              // blue dimmed by it
  EXPECT_NE(left[0], right[0]);
}

// Frames and frame records a host may send: every call renders or refuses, and none
// reads outside the source (the sanitizer builds check that).
TEST(AutoPan, SurvivesHostileFramesAndFrameRecords) {
  const auto record = [](double time, double duration, double progress, uint32_t flags,
                         double aspect, int16_t field) {
    FrameInfo info{};
    info.time = time;
    info.duration = duration;
    info.progress = progress;
    info.flags = flags;
    info.pixel_aspect = aspect;
    info.field_code = field;
    // No record has a usable frame rate, so rendering must succeed without one.
    info.frame_rate = kNaN;
    return info;
  };
  // The flag declares the aspect valid in every record, so zero, negative, NaN and huge aspects
  // are offered as values to be used.
  const uint32_t aspect_valid = kFramePixelAspectValid;
  const uint32_t field_based = kFrameFieldBased | kFramePixelAspectValid;
  // The first records pair zero, negative and non-finite durations with progress inside and
  // outside 0..1; the later ones vary the field code and the pixel aspect.
  const FrameInfo records[] = {
      record(1, 0, 0.5, aspect_valid, 1, 3),         record(1, -5, 0.5, aspect_valid, 1, 3),
      record(1, 10, 7.0, aspect_valid, 1, 3),        record(1, 0, -3.0, aspect_valid, 1, 3),
      record(kNaN, 10, kNaN, aspect_valid, 1, 3),    record(kInf, kInf, 0, aspect_valid, 1, 3),
      record(-kInf, kNaN, kInf, aspect_valid, 1, 3), record(1, 10, 0, field_based, 1, 1),
      record(1, 10, 0, field_based, 0.9, 2),         record(1, 10, 0, aspect_valid, 0, 3),
      record(1, 10, 0, aspect_valid, -2, 3),         record(1, 10, 0, aspect_valid, kNaN, 3),
      record(1, 10, 0, aspect_valid, kInf, 3),       record(1, 10, 0, aspect_valid, 1e-30, 3),
      record(1, 10, 0, aspect_valid, 1e30, 3),       record(1, 10, 0, field_based, 1e20, 0),
  };
  // The four settings are the defaults, slider extremes with opposite corners and full holds,
  // values outside every range, and the overview with a start position far off the frame.
  const PanValues settings[] = {
      PanValues(),
      PanValues()
          .Point(kStartPosition, 0.0f, 1.0f)
          .Slider(kStartRotate, 1.0f)
          .Slider(kStartZoom, 1.0f)
          .Point(kEndPosition, 1.0f, 0.0f)
          .Slider(kEndRotate, 0.0f)
          .Slider(kStartHold, 1.0f)
          .Slider(kEndHold, 1.0f)
          .Choice(kVelocity, 1),
      PanValues()
          .Point(kStartPosition, static_cast<float>(kNaN), 1e30f)
          .Slider(kStartRotate, static_cast<float>(kInf))
          .Slider(kEndZoom, -1e30f)
          .Choice(kVelocity, -7),
      PanValues().Flag(kSetUpView, true).Point(kStartPosition, -1e9f, 1e9f),
  };
  // Sizes of one pixel in a direction leave the sampling no neighbours there. With 2 formats, 4
  // settings and 16 records this makes 640 renders.
  const int32_t sizes[][2] = {{1, 1}, {7, 1}, {1, 9}, {3, 2}, {33, 17}};
  const auto effect = pantest::MakePan();
  for (const auto& size : sizes)
    for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF})
      for (const PanValues& values : settings)
        for (const FrameInfo& info : records) {
          const host::Frame source = Textured(size[0], size[1], format);
          host::Frame out;
          EXPECT_TRUE(keytest::RunCPU(effect.get(), values.values(), source, &out, info));
        }
  // A host that gives no memory still gets an answer.
  host::Frame out;
  // The last argument makes the test host hand out no memory; the render must still succeed.
  EXPECT_TRUE(keytest::RunCPU(effect.get(), PanValues().Flag(kSetUpView, true).values(),
                              Textured(16, 16), &out, host::StillFrameInfo(), true));
  // Missing arguments are refused.
  const host::Frame source = Textured(8, 8);
  const HostFrame in = source.ToHostFrame();
  // The destination is the frame rendered just above, so each call below lacks exactly one
  // argument. The null third argument is not the cause of a refusal, since the successful calls in
  // this file pass it too.
  HostFrame to = out.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  EXPECT_FALSE(effect->ProcessFrame(nullptr, &in, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), nullptr, nullptr, &to, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, nullptr, &info));
  EXPECT_FALSE(effect->ProcessFrame(video_host.get(), &in, nullptr, &to, nullptr));
}

// For a format it does not handle the effect still returns true but leaves the destination alone,
// so the return value does not tell whether anything was drawn.
TEST(AutoPan, RendersOneChannelFramesAndLeavesOtherFormatsUnwritten) {
  const auto effect = pantest::MakePan();
  const FrameInfo info = host::StillFrameInfo();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(PanValues().values());
  struct Case {
    uint32_t format;
    int32_t bytes_per_pixel;
    bool written;
  };
  for (const Case& c : {Case{2, 4, false}, Case{5, 16, false}, Case{kFormatGray8, 1, true},
                        Case{kFormatGrayF, 4, true}}) {
    std::vector<uint8_t> in(16 * 16 * c.bytes_per_pixel), dst(in.size(), 0xA5);
    // The source bytes stay at 60 or below and never equal the 0xA5 filler, so an unwritten
    // destination cannot pass for a copy.
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i % 61);
    // Float sources need real sample values: 256 steps from 0 to just under 1 replace the byte
    // pattern.
    if (c.format == kFormatGrayF)
      for (size_t i = 0; i < in.size() / 4; ++i)
        reinterpret_cast<float*>(in.data())[i] = i / 256.0f;
    const HostFrame source{in.data(),         16, 16,       16 * c.bytes_per_pixel,
                           c.bytes_per_pixel, {}, c.format, 1};
    HostFrame destination{dst.data(),        16, 16,       16 * c.bytes_per_pixel,
                          c.bytes_per_pixel, {}, c.format, 1};
    EXPECT_TRUE(effect->ProcessFrame(video_host.get(), &source, nullptr, &destination, &info));
    // Default values reproduce the source, so a handled format must match it byte for byte.
    EXPECT_EQ(dst == in, c.written) << "format " << c.format;
    if (!c.written) {
      // Being different from the source would also hold after a partial write; counting the filler
      // shows that no byte was touched.
      EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xA5), long(dst.size()));
    }
  }
}

}  // namespace
