// The overlay render effect on the CPU: the media picture over the source ("Normal") or
// blended with it by the blending modes' formulas, the crossfade, a still and a video,
// chains of built-in effects, and bad settings and frames.

#include "overlay/overlay_render_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/effects/builtin/key_test_support.h"
#include "tests/overlay/chain_fixture.h"
#include "tests/overlay/probe_effect.h"
#include "tests/overlay/render_fixture.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_video.h"

namespace {

using chaintest::PatternFrame;
using chaintest::ProbeEffect;
using chaintest::ProbeRun;
using chaintest::SamePixels;
using host::ComPtr;
using rendertest::RenderHost;
using rendertest::SampleOf;

// The picture the media still shows, top row first: every sample its own value, some
// pixels clear, some half and some fully opaque.
std::array<uint8_t, 4> MediaPixel(int x, int y) {
  const uint8_t alphas[] = {0, 128, 255, 200, 255};
  return {static_cast<uint8_t>(x * 13 + y * 3), static_cast<uint8_t>(255 - x * 7),
          static_cast<uint8_t>(y * 29 + 40), alphas[(x + y) % 5]};
}

class OverlayRender : public ::testing::Test {
 protected:
  void SetUp() override {
    still_ = folder_.File("overlay.png");
    ASSERT_TRUE(rendertest::WritePng(still_, kWidth, kHeight, MediaPixel));
    host_.Media(kOverlayRenderMediaFile, still_);
  }

  host::Frame Source(uint32_t format, host::RowOrder order = host::RowOrder::kTopDown) {
    return keytest::AsFormat(PatternFrame(kWidth, kHeight), format, order);
  }

  host::Frame Render(const host::Frame& source, bool expect = true,
                     const FrameInfo& info = host::StillFrameInfo(), bool negative = false) {
    host::Frame out;
    EXPECT_EQ(rendertest::RunCPU(effect_.get(), host_, source, &out, info, negative), expect);
    return out;
  }

  static constexpr int kWidth = 13, kHeight = 9;
  test_support::TemporaryFolder folder_;
  std::string still_;
  ComPtr<IVideoGPUEffect> effect_{EffectObject<COverlayRenderEffect>::Create()};
  RenderHost host_{effect_.get()};
  std::vector<ProbeRun> log_;
};

TEST_F(OverlayRender, AnswersTheIdentityOfAnInnerEffect) {
  EXPECT_STREQ(effect_->GetName(), "OverlayEffect");
  EXPECT_EQ(effect_->GetFlags(), 0x41u);
  void* out = nullptr;
  EXPECT_EQ(effect_->QueryInterface(IID_IVideoGPUEffect, &out), S_OK);
  static_cast<IUnknown*>(out)->Release();
  EXPECT_EQ(effect_->QueryInterface(IID_IParamToolTip, &out), E_NOINTERFACE);
  ParamInfo info{};
  ASSERT_TRUE(effect_->GetParamInfo(2, &info));
  EXPECT_STREQ(info.name, "Blending Mode");
  EXPECT_EQ(info.default_value.choice, 3) << "Screen";
  EXPECT_STREQ(info.data.choice.names[0], "Normal");
  EXPECT_FALSE(effect_->GetParamInfo(4, &info));
}

// "Normal": k = s.a x (255 - o.a) / 255, colour (o x o.a + s x k) / 255, alpha
// min(255, o.a + k); the compositing divides each product by 255 on its own, so a code
// may round one the other way. A clear media pixel over an opaque source gives the source
// exactly. The still's rows land in the source's row order whichever way the source runs.
TEST_F(OverlayRender, NormalLaysTheMediaOverTheSource) {
  host_.Choice(kOverlayRenderBlendingMode, 0);
  for (host::RowOrder order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
    for (bool negative : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << (order == host::RowOrder::kTopDown ? "top-down" : "bottom-up")
                   << (negative ? ", negative stride" : ""));
      const host::Frame source = Source(kFormatBGRA8, order);
      const host::Frame out = Render(source, true, host::StillFrameInfo(), negative);
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
          const std::array<uint8_t, 4> o = MediaPixel(x, y);
          const uint8_t* s = source.PictureRow(y) + 4 * x;
          const int k = s[3] * (255 - o[3]) / 255;
          const uint8_t* got = out.PictureRow(y) + 4 * x;
          for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(got[c], std::min(255, (o[c] * o[3] + s[c] * k) / 255), 1) << x << "," << y;
          ASSERT_NEAR(got[3], std::min(255, o[3] + k), 1);
          if (o[3] == 0 && s[3] == 255) {
            ASSERT_EQ(std::memcmp(got, s, 4), 0) << x << "," << y;
          }
        }
    }
  }
}

// The per-channel modes on the media picture o (the layer) over the source s, in bytes
// and floats, with the source's alpha.
TEST_F(OverlayRender, EveryModeBlendsTheMediaOverTheSourceByItsFormula) {
  struct Mode {
    int32_t choice;
    int (*bytes)(int, int);
    float (*floats)(float, float);
  };
  const Mode modes[] = {
      {2, [](int a, int b) { return std::clamp(b + 2 * (a - 128), 0, 255); },
       [](float a, float b) { return std::clamp(2 * a + b - 1, 0.0f, 1.0f); }},
      {3, [](int a, int b) { return 255 - (((255 - a) * (255 - b)) >> 8); },
       [](float a, float b) { return 1 - (1 - a) * (1 - b); }},
      {4, [](int a, int b) { return (a * b) >> 8; }, [](float a, float b) { return a * b; }},
      {5, [](int a, int b) { return std::max(a, b); },
       [](float a, float b) { return std::max(a, b); }},
      {6, [](int a, int b) { return std::min(a, b); },
       [](float a, float b) { return std::min(a, b); }},
      {7, [](int a, int b) { return b > 254 ? 255 : std::min(255, a * 256 / (255 - b)); },
       [](float a, float b) { return b >= 1 ? 1.0f : std::min(1.0f, a / (1 - b)); }},
      {8, [](int a, int b) { return b < 1 ? 0 : std::max(0, (a - 255) * 256 / b + 255); },
       [](float a, float b) { return b <= 0 ? 0.0f : std::max(0.0f, 1 - (1 - a) / b); }},
      {9, [](int a, int b) { return 255 - std::abs(255 - a - b); },
       [](float a, float b) { return 1 - std::abs(1 - a - b); }},
  };
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const host::Frame source = Source(format);
    const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
    const bool floats = format == kFormatBGRAF || format == kFormatARGBF;
    for (const Mode& mode : modes) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode.choice << ", format " << format);
      host_.Choice(kOverlayRenderBlendingMode, mode.choice);
      const host::Frame out = Render(source);
      int wrong = 0;
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
          for (int c = 0; c < 4; ++c) {
            const int bgra = swapped ? 3 - c : c;  // the channel in B, G, R, A order
            const float s = SampleOf(source, x, y, c);
            const int o = MediaPixel(x, y)[bgra];
            float want;
            if (bgra == 3)
              want = s;
            else if (floats)
              want = 255.0f * mode.floats(o / 255.0f, s / 255.0f);
            else
              want = static_cast<float>(mode.bytes(o, static_cast<int>(s)));
            wrong += std::abs(SampleOf(out, x, y, c) - want) > (floats ? 1e-3f : 0.0f) ? 1 : 0;
          }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(OverlayRender, MixCrossfadesWithTheSource) {
  const host::Frame source = Source(kFormatBGRA8);
  host_.Slider(kOverlayRenderMix, 1.0f);
  const host::Frame full = Render(source);
  const struct {
    float mix;
    const host::Frame* want;
  } ends[] = {{0.0f, &source},
              {-3.0f, &source},
              {7.0f, &full},
              {std::numeric_limits<float>::quiet_NaN(), &full}};
  for (const auto& c : ends) {
    host_.Slider(kOverlayRenderMix, c.mix);
    EXPECT_TRUE(SamePixels(Render(source), *c.want)) << c.mix;
  }
  host_.Slider(kOverlayRenderMix, 0.25f);
  const host::Frame quarter = Render(source);
  const int wa = 191, wb = 64;  // round(0.75 x 255), round(0.25 x 255)
  for (int i = 0; i < 4 * kWidth; ++i) {
    EXPECT_EQ(quarter.PictureRow(4)[i],
              std::min(255, (source.PictureRow(4)[i] * wa + full.PictureRow(4)[i] * wb) / 255))
        << i;
  }
}

// The "Effects" chain works on the media picture before it is laid over the source: a
// real chain of built-in effects gives what the effects give on the picture; a chain of
// disabled entries passes it through; a failing one leaves it unprocessed.
TEST_F(OverlayRender, RunsTheEffectsChainOnTheMediaPicture) {
  host_.Choice(kOverlayRenderBlendingMode, 0);
  const host::Frame source = Source(kFormatBGRA8);
  const host::Frame plain = Render(source);

  host::Frame media;
  media.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const std::array<uint8_t, 4> p = MediaPixel(x, y);
      std::copy(p.begin(), p.end(), media.PictureRow(y) + 4 * x);
    }
  const ComPtr<IVideoGPUEffect> touch_up(rendertest::Builtin("Touch Up"));
  host::Frame smoothed;
  ASSERT_TRUE(
      keytest::RunCPU(touch_up.get(), keytest::Values(touch_up.get(), {}), media, &smoothed));

  RenderHost chained(effect_.get());
  chained.Media(kOverlayRenderMediaFile, still_);
  chained.Choice(kOverlayRenderBlendingMode, 0);
  EffectLinkList* list = chained.List(kOverlayRenderEffects);
  RenderHost::Add(list, rendertest::Builtin("Touch Up"));
  RenderHost::Add(list, rendertest::Builtin("Pixelator"), false);
  host::Frame out;
  ASSERT_TRUE(rendertest::RunCPU(effect_.get(), chained, source, &out));
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint8_t* o = smoothed.PictureRow(y) + 4 * x;
      const uint8_t* s = source.PictureRow(y) + 4 * x;
      const int k = s[3] * (255 - o[3]) / 255;
      ASSERT_NEAR(out.PictureRow(y)[4 * x], std::min(255, (o[0] * o[3] + s[0] * k) / 255), 1);
    }

  for (bool fail : {false, true}) {
    RenderHost other(effect_.get());
    other.Media(kOverlayRenderMediaFile, still_);
    other.Choice(kOverlayRenderBlendingMode, 0);
    auto* probe = new ProbeEffect("probe", &log_);
    probe->fail = fail;
    RenderHost::Add(other.List(kOverlayRenderEffects), probe, fail);
    host::Frame passed;
    ASSERT_TRUE(rendertest::RunCPU(effect_.get(), other, source, &passed));
    EXPECT_TRUE(SamePixels(passed, plain)) << (fail ? "failing" : "disabled");
  }
}

// A video, read frame by frame at the frames' times; its frames are opaque, so "Normal"
// at full mix shows the video frame itself.
TEST_F(OverlayRender, AVideoIsReadAtEachFramesTime) {
  test_support::TestVideo video;
  video.path = folder_.File("overlay.mkv");
  ASSERT_TRUE(test_support::WriteTestVideo(video));
  RenderHost render(effect_.get());
  render.Media(kOverlayRenderMediaFile, video.path);
  render.Choice(kOverlayRenderBlendingMode, 0);
  const host::Frame source = keytest::AsFormat(PatternFrame(64, 48), kFormatBGRA8);
  for (int frame : {0, 1, 2, 30}) {
    host::Frame out;
    ASSERT_TRUE(
        rendertest::RunCPU(effect_.get(), render, source, &out, rendertest::AtTime(frame / 25.0)));
    EXPECT_EQ(test_support::FrameIndexOf(out.PictureRow(0), 64, 48, out.stride()), frame);
  }
}

// A still of another size is scaled to the frame; the source's alpha is kept under a
// clear overlay.
TEST_F(OverlayRender, ScalesAMediaFrameOfAnotherSize) {
  const std::string small = folder_.File("small.png");
  ASSERT_TRUE(rendertest::WritePng(small, 3, 2, [](int, int) {
    return std::array<uint8_t, 4>{10, 200, 90, 255};
  }));
  host_.Media(kOverlayRenderMediaFile, small);
  host_.Choice(kOverlayRenderBlendingMode, 0);
  const host::Frame out = Render(Source(kFormatBGRA8));
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint8_t* p = out.PictureRow(y) + 4 * x;
      ASSERT_EQ(p[0], 10);
      ASSERT_EQ(p[1], 200);
      ASSERT_EQ(p[2], 90);
      ASSERT_EQ(p[3], 255);
    }
}

// Without a media path, or with one that cannot be read, the frame fails and the
// destination keeps what it held.
TEST_F(OverlayRender, RefusesAMissingOrUnreadableMedia) {
  const host::Frame source = Source(kFormatBGRA8);
  host::Frame out;
  out.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  std::fill_n(out.PictureRow(0), 4, 0xA5);
  RenderHost none(effect_.get());
  EXPECT_FALSE(rendertest::RunCPU(effect_.get(), none, source, &out));
  for (const char* path : {"", "/nonexistent/none.png"}) {
    host_.Media(kOverlayRenderMediaFile, path);
    EXPECT_FALSE(rendertest::RunCPU(effect_.get(), host_, source, &out)) << path;
  }
  const std::string junk = folder_.File("junk.png");
  {
    std::FILE* file = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a picture", file);
    std::fclose(file);
  }
  host_.Media(kOverlayRenderMediaFile, junk);
  EXPECT_FALSE(rendertest::RunCPU(effect_.get(), host_, source, &out));
  EXPECT_EQ(out.PictureRow(0)[0], 0xA5);
}

}  // namespace
