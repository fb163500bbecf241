// "Region Scope": its tables, the region and box geometry, and the CPU render with the
// frames and settings a host may send.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/effects/builtin/key_test_support.h"
#include "tests/effects/color/region_scope_test_support.h"
#include "tests/support/effect_texts.h"

namespace {

using scopetest::Inside;
using scopetest::MemoryRow;
using scopetest::RegionValues;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(RegionScope, AnswersItsTables) {
  const auto effect = scopetest::MakeRegionScope();
  EXPECT_STREQ(effect->GetName(), "Region Scope");
  EXPECT_EQ(effect->GetFlags(), 0x23C5u);
  ParamInfo info{};
  ASSERT_TRUE(effect->GetParamInfo(kRegionVideoScope, &info));
  EXPECT_EQ(info.type, kParamChoice);
  EXPECT_EQ(info.default_value.choice, 1);
  ASSERT_EQ(info.data.choice.count, 7);
  EXPECT_STREQ(info.data.choice.names[2], "Vector - Sat");
  EXPECT_STREQ(info.data.choice.names[6], "Off");
  info = ParamInfo{};
  ASSERT_TRUE(effect->GetParamInfo(kRegionPosition, &info));
  EXPECT_EQ(info.default_value.point[0], 0.406977f);
  EXPECT_EQ(info.default_value.point[1], 0.558140f);
  info = ParamInfo{};
  ASSERT_TRUE(effect->GetParamInfo(kRegionGroupEnd, &info));
  EXPECT_EQ(info.type, kParamGroup);
  EXPECT_EQ(info.data.group_end, 1);
  EXPECT_FALSE(effect->GetParamInfo(6, &info));

  EXPECT_STREQ(effect->GetPresetName(0), "Analyze Small Region");
  EXPECT_STREQ(effect->GetPresetName(6), "Reset to None");
  EXPECT_EQ(effect->GetPresetName(7), nullptr);
  ParamPayload slot{};
  ASSERT_TRUE(effect->GetPresetValue(3, kRegionPosition, &slot));  // "Inspect Lower Region"
  EXPECT_EQ(slot.point[1], 0.75f);
  ASSERT_TRUE(effect->GetPresetValue(2, kRegionWidth, &slot));  // "Ignore Pillarbox Bars"
  EXPECT_EQ(slot.slider, 0.75f);
  ASSERT_TRUE(effect->GetPresetValue(6, kRegionVideoScope, &slot));
  EXPECT_EQ(slot.choice, 6);
  EXPECT_FALSE(effect->GetPresetValue(7, 0, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 6, &slot));
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));

  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(tips->GetToolTip(i), nullptr);
  tips->Release();
  EXPECT_EQ(effect->QueryInterface(IID_IVideoGPUEffect, &out), E_NOINTERFACE);
  test_support::ExpectTextsInLanguageFile(effect.get());
}

bool operator==(const RegionRect& a, const RegionRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Region, box size and box corner for frames of 1920 x 1080 and hostile values.
TEST(RegionScope, PlacesTheRegionAndTheBox) {
  struct Case {
    const char* name;
    int32_t width, height;
    float x, y, fw, fh;
    bool top_down;
    ScopeType type;
    float aspect;
    RegionRect region, box;
  };
  const ScopeType kColor = ScopeType::VectorColor;
  // clang-format off
  const Case cases[] = {
      {"defaults", 1920, 1080, 0.406977f, 0.558140f, 0.15f, 0.15f, false, kColor, 1.0f,
       {637, 396, 288, 162}, {1197, 535, 718, 540}},
      {"defaults, top-down", 1920, 1080, 0.406977f, 0.558140f, 0.15f, 0.15f, true, kColor, 1.0f,
       {637, 521, 288, 162}, {1197, 535, 718, 540}},
      {"right", 1920, 1080, 0.9f, 0.5f, 0.15f, 0.15f, false, kColor, 1.0f,
       {1584, 459, 288, 162}, {5, 5, 718, 540}},
      {"top left", 1920, 1080, 0.1f, 0.1f, 0.15f, 0.15f, false, kColor, 1.0f,
       {48, 891, 288, 162}, {5, 5, 718, 540}},
      {"top left, top-down", 1920, 1080, 0.1f, 0.1f, 0.15f, 0.15f, true, kColor, 1.0f,
       {48, 27, 288, 162}, {1197, 535, 718, 540}},
      {"past the corner", 1920, 1080, 1.0f, 1.0f, 0.5f, 0.5f, false, kColor, 1.0f,
       {960, 0, 960, 540}, {5, 5, 718, 540}},
      {"past the corner, top-down", 1920, 1080, 1.0f, 1.0f, 0.5f, 0.5f, true, kColor, 1.0f,
       {960, 540, 960, 540}, {5, 5, 718, 540}},
      {"waveform, fields", 1920, 1080, 0.9f, 0.5f, 0.15f, 0.15f, false, ScopeType::Waveform, 2.0f,
       {1584, 459, 288, 162}, {5, 5, 1339, 540}},
      {"vector, fields", 1920, 1080, 0.9f, 0.5f, 0.15f, 0.15f, false, kColor, 2.0f,
       {1584, 459, 288, 162}, {5, 5, 1436, 540}},
      {"empty region", 1920, 1080, 0.5f, 0.5f, 0.0f, 0.0f, false, kColor, 1.0f,
       {960, 540, 0, 0}, {5, 5, 718, 540}},
      {"off", 1920, 1080, 0.5f, 0.5f, 1.0f, 1.0f, false, ScopeType::Off, 1.0f,
       {0, 0, 1920, 1080}, {1915, 1075, 0, 0}},
      // A box wider than the frame moves to a corner outside it; the caller clips.
      {"wide box", 100, 1000, 0.5f, 0.5f, 1.0f, 1.0f, false, ScopeType::Histogram, 30.0f,
       {0, 0, 100, 1000}, {-1765, 945, 1860, 50}},
      {"no number", 64, 48, kInf, -kInf, 0.5f, 0.5f, false, kColor, kNaN,
       {32, 24, 32, 24}, {28, 19, 31, 24}},
      {"one pixel", 1, 1, 0.5f, 0.5f, 1.0f, 1.0f, true, kColor, 1.0f,
       {0, 0, 1, 1}, {5, 5, 0, 0}},
  };
  // clang-format on

  for (const Case& c : cases) {
    const RegionRect region = TargetRegion(c.width, c.height, c.x, c.y, c.fw, c.fh, c.top_down);
    EXPECT_TRUE(region == c.region) << c.name << ": " << region.x << ", " << region.y << ", "
                                    << region.width << ", " << region.height;
    const RegionRect size = ScopeBoxSize(c.type, c.width, c.height, c.aspect);
    const RegionRect box = PlaceScopeBox(c.width, c.height, region, size.width, size.height);
    EXPECT_TRUE(box == c.box) << c.name << ": " << box.x << ", " << box.y << ", " << box.width
                              << ", " << box.height;
  }
  EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {10, 10, 5, 5}));
  EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {11, 0, 5, 5}));
  EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {0, 11, 5, 5}));
  const RegionRect clipped = ClipToFrame({-1765, 945, 1860, 50}, 100, 1000);
  EXPECT_TRUE(clipped == (RegionRect{0, 945, 95, 50}));
}

// A source of every level, so that every scope has something to show; bottom-up unless
// told.
host::Frame Textured(int32_t w, int32_t h, uint32_t format = kFormatBGRA8,
                     host::RowOrder order = host::RowOrder::kBottomUp) {
  return keytest::Textured(w, h, format, order);
}

// The frame passes unchanged but for the outline and the box; the box's corner is the
// panel's grey, the outline green; "Off" changes nothing.
TEST(RegionScope, PassesTheFrameAndDrawsOutlineAndBox) {
  const auto effect = scopetest::MakeRegionScope();
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    for (const auto order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
      const host::Frame source = Textured(240, 135, format, order);
      for (const char* scope : {"Vector - Color", "RGB Parade", "Histogram", "Off"}) {
        const auto values = RegionValues({std::string("Video Scope=") + scope});
        host::Frame out;
        ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &out));
        const scopetest::Layout layout = scopetest::LayoutOf(source, values);
        const RegionRect& r = layout.region;
        const bool off = std::strcmp(scope, "Off") == 0;
        int32_t changed_outside = 0;
        for (int32_t y = 0; y < source.height(); ++y)
          for (int32_t x = 0; x < source.width(); ++x) {
            const bool column =
                (x == r.x || x == r.x + r.width - 1) && y >= r.y && y < r.y + r.height;
            const bool row = (y == r.y || y == r.y + r.height - 1) && x >= r.x && x < r.x + r.width;
            const bool outline = !off && (column || row);
            if (outline || (!off && Inside(layout.box, x, y))) continue;
            const size_t bytes = format == kFormatBGRAF || format == kFormatARGBF ? 16 : 4;
            changed_outside += std::memcmp(MemoryRow(source, y) + bytes * x,
                                           MemoryRow(out, y) + bytes * x, bytes) != 0;
          }
        EXPECT_EQ(changed_outside, 0) << scope << " format " << format;
        if (off) continue;
        const int32_t green = format == kFormatARGB8 || format == kFormatARGBF ? 2 : 1;
        const host::Frame& o = out;
        const auto sample = [&](int32_t x, int32_t y, int c) {
          const bool floats = format == kFormatBGRAF || format == kFormatARGBF;
          const uint8_t* row = MemoryRow(o, y);
          return floats ? reinterpret_cast<const float*>(row)[4 * x + c] * 255.0f
                        : static_cast<float>(row[4 * x + c]);
        };
        EXPECT_EQ(sample(r.x, r.y, green), 255.0f) << scope;
        EXPECT_EQ(sample(r.x + r.width - 1, r.y + r.height / 2, green), 255.0f) << scope;
        // The panels' first column is grey (52) under a graticule that is transparent or
        // faint there.
        const int32_t grey_row = layout.box.y + layout.box.height / 2;
        EXPECT_NEAR(sample(layout.box.x, grey_row, green), 52.0f, 4.0f) << scope;
        EXPECT_NEAR(sample(layout.box.x, grey_row, green == 1 ? 3 : 0), 255.0f, 0.01f) << scope;
      }
    }
  }
}

// The box reads the same way up in frames of either row order.
TEST(RegionScope, TheBoxStandsUprightInEitherRowOrder) {
  const auto effect = scopetest::MakeRegionScope();
  const auto values = RegionValues({"Video Scope=Waveform", "Position=0.9,0.9"});
  host::Frame up, down;
  const host::Frame bottom_up = Textured(200, 120, kFormatBGRA8, host::RowOrder::kBottomUp);
  const host::Frame top_down = Textured(200, 120, kFormatBGRA8, host::RowOrder::kTopDown);
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values, bottom_up, &up));
  ASSERT_TRUE(keytest::RunCPU(effect.get(), values, top_down, &down));
  const RegionRect box_up = scopetest::LayoutOf(bottom_up, values).box;
  const RegionRect box_down = scopetest::LayoutOf(top_down, values).box;
  // The region lies in the picture's bottom right, so the box sits at memory row 5 in the
  // bottom-up frame (picture bottom left) and in the top-down one likewise (picture top left).
  ASSERT_EQ(box_up.y, 5);
  ASSERT_EQ(box_down.y, 5);
  for (int32_t row = 0; row < box_up.height; ++row) {
    const uint8_t* a = up.PictureRow(up.height() - 5 - box_up.height + row) + 4 * box_up.x;
    const uint8_t* b = down.PictureRow(5 + row) + 4 * box_down.x;
    ASSERT_EQ(std::memcmp(a, b, 4 * static_cast<size_t>(box_up.width)), 0) << "row " << row;
  }
}

// Regions of no size, outside or larger than the frame, boxes larger than the frame, values
// that are not numbers, tiny frames and frame records a host may send: every call answers,
// and none writes outside the frame (the sanitizer builds check that).
TEST(RegionScope, SurvivesHostileFramesAndValues) {
  const auto effect = scopetest::MakeRegionScope();
  std::vector<std::vector<ParamValue>> settings;
  for (int32_t type : {-3, 0, 1, 2, 3, 4, 5, 6, 99}) {
    for (const float x : {0.5f, kNaN, kInf, -kInf, 1e30f, -1e30f}) {
      auto values = RegionValues({});
      values[kRegionVideoScope].payload.choice = type;
      values[kRegionPosition].payload.point[0] = x;
      values[kRegionPosition].payload.point[1] = -x;
      settings.push_back(values);
      values[kRegionWidth].payload.slider = 0.0f;
      values[kRegionHeight].payload.slider = kNaN;
      settings.push_back(values);
      values[kRegionWidth].payload.slider = 1e30f;
      values[kRegionHeight].payload.slider = -kInf;
      settings.push_back(values);
    }
  }
  FrameInfo fields = host::StillFrameInfo();
  fields.flags |= kFrameFieldBased | kFramePixelAspectValid;
  fields.field_code = 1;
  fields.pixel_aspect = 40.0;
  FrameInfo no_aspect = host::StillFrameInfo();
  no_aspect.flags |= kFramePixelAspectValid;
  no_aspect.pixel_aspect = std::numeric_limits<double>::quiet_NaN();
  FrameInfo odd_field = fields;
  odd_field.field_code = 9;
  odd_field.pixel_aspect = 1e-30;
  const int32_t sizes[][2] = {{1, 1}, {2, 2}, {7, 1}, {1, 9}, {33, 17}};
  for (const auto& size : sizes)
    for (const uint32_t format : {kFormatBGRA8, kFormatBGRAF})
      for (const FrameInfo& info : {host::StillFrameInfo(), fields, no_aspect, odd_field})
        for (const auto& values : settings) {
          const host::Frame source = Textured(size[0], size[1], format);
          host::Frame out;
          EXPECT_TRUE(keytest::RunCPU(effect.get(), values, source, &out, info));
        }
  // A box far larger than the frame in both directions is clipped to it.
  host::Frame out;
  EXPECT_TRUE(keytest::RunCPU(effect.get(), RegionValues({"Video Scope=Histogram"}),
                              Textured(40, 400), &out, fields));
  // A host that gives no memory still gets an answer.
  EXPECT_TRUE(keytest::RunCPU(effect.get(), RegionValues({}), Textured(64, 64), &out,
                              host::StillFrameInfo(), true));
  keytest::ExpectMissingArgumentsRefused(effect.get());
}

}  // namespace
