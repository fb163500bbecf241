// The mask render effect on the CPU: the blend modes against their formulas, the mix, the
// mask from the source, a still or a video, inverted or shown, real chains of built-in
// effects, and what it does with bad settings and frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "overlay/flip_to_orientation.h"
#include "overlay/overlay_mask_render_effect.h"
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

IVideoGPUEffect* MakeMaskRender() {
  return EffectObject<COverlayMaskRenderEffect>::Create();
}

// The alpha channel of a format's pixels.
int AlphaOf(uint32_t format) {
  return format == kFormatBGRA8 || format == kFormatBGRAF ? 3 : 0;
}

bool IsFloat(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF;
}

class MaskRender : public ::testing::Test {
 protected:
  // A render whose source chain is one inverting probe: the processed picture is the
  // inverse of the source in all four channels.
  void SetUp() override { UseProbeChain(); }

  void UseProbeChain() {
    host_ = std::make_unique<RenderHost>(effect_.get());
    RenderHost::Add(host_->List(kMaskRenderSourceEffects), new ProbeEffect("probe", &log_));
  }

  host::Frame Source(uint32_t format, int32_t w = 19, int32_t h = 7) {
    return keytest::AsFormat(PatternFrame(w, h), format);
  }

  host::Frame Render(const host::Frame& source, bool expect = true) {
    host::Frame out;
    EXPECT_EQ(rendertest::RunCPU(effect_.get(), *host_, source, &out), expect);
    return out;
  }

  ComPtr<IVideoGPUEffect> effect_{MakeMaskRender()};
  std::unique_ptr<RenderHost> host_;
  std::vector<ProbeRun> log_;
};

TEST_F(MaskRender, AnswersTheIdentityOfAnInnerEffect) {
  EXPECT_STREQ(effect_->GetName(), "EffectMask");
  EXPECT_EQ(effect_->GetFlags(), 0x41u);
  void* out = nullptr;
  EXPECT_EQ(effect_->QueryInterface(IID_IVideoGPUEffect, &out), S_OK);
  EXPECT_EQ(out, effect_.get());
  static_cast<IUnknown*>(out)->Release();
  EXPECT_EQ(effect_->QueryInterface(IID_IParamToolTip, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(effect_->GetPresetName(0), nullptr);
  ParamInfo info{};
  EXPECT_FALSE(effect_->GetParamInfo(8, &info));
  ASSERT_TRUE(effect_->GetParamInfo(6, &info));
  EXPECT_STREQ(info.name, "Blending Mode");
  EXPECT_EQ(info.data.choice.count, 10);
  EXPECT_STREQ(info.data.choice.names[9], "Negation");
  ASSERT_TRUE(effect_->GetParamInfo(0, &info));
  EXPECT_EQ(info.default_value.block.index, -1);
}

// Each per-channel mode on the layer a (the chain's output, here 255 - s) over the base s
// (the source), in bytes and in floats; the result keeps the source's alpha.
struct ModeCase {
  int32_t choice;
  const char* name;
  std::function<int(int, int)> bytes;
  std::function<float(float, float)> floats;
};

const ModeCase kModes[] = {
    {2, "Pop", [](int a, int b) { return std::clamp(b + 2 * (a - 128), 0, 255); },
     [](float a, float b) { return std::clamp(2 * a + b - 1, 0.0f, 1.0f); }},
    {3, "Screen", [](int a, int b) { return 255 - (((255 - a) * (255 - b)) >> 8); },
     [](float a, float b) { return 1 - (1 - a) * (1 - b); }},
    {4, "Multiply", [](int a, int b) { return (a * b) >> 8; },
     [](float a, float b) { return a * b; }},
    {5, "Lighten", [](int a, int b) { return std::max(a, b); },
     [](float a, float b) { return std::max(a, b); }},
    {6, "Darken", [](int a, int b) { return std::min(a, b); },
     [](float a, float b) { return std::min(a, b); }},
    {7, "Color Dodge",
     [](int a, int b) { return b > 254 ? 255 : std::min(255, a * 256 / (255 - b)); },
     [](float a, float b) { return b >= 1 ? 1.0f : std::min(1.0f, a / (1 - b)); }},
    {8, "Color Burn",
     [](int a, int b) { return b < 1 ? 0 : std::max(0, (a - 255) * 256 / b + 255); },
     [](float a, float b) { return b <= 0 ? 0.0f : std::max(0.0f, 1 - (1 - a) / b); }},
    {9, "Negation", [](int a, int b) { return 255 - std::abs(255 - a - b); },
     [](float a, float b) { return 1 - std::abs(1 - a - b); }},
};

TEST_F(MaskRender, EveryModeBlendsTheChainOutputOverTheSourceByItsFormula) {
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const host::Frame source = Source(format);
    host_->Choice(kMaskRenderMaskSource, kMaskFromNone);
    for (const ModeCase& mode : kModes) {
      SCOPED_TRACE(::testing::Message() << mode.name << ", format " << format);
      host_->Choice(kMaskRenderBlendingMode, mode.choice);
      const host::Frame out = Render(source);
      const int alpha = AlphaOf(format);
      int wrong = 0;
      for (int32_t y = 0; y < source.height(); ++y)
        for (int32_t x = 0; x < source.width(); ++x)
          for (int c = 0; c < 4; ++c) {
            const float s = SampleOf(source, x, y, c), got = SampleOf(out, x, y, c);
            float want;
            if (c == alpha)
              want = s;
            else if (IsFloat(format))
              want = 255.0f * mode.floats(1.0f - s / 255.0f, s / 255.0f);
            else
              want = static_cast<float>(mode.bytes(255 - static_cast<int>(s), static_cast<int>(s)));
            wrong += std::abs(got - want) > (IsFloat(format) ? 1e-3f : 0.0f) ? 1 : 0;
          }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// "Hue" takes the layer's hue where the layer is opaque: the source's opaque pixels make
// a transparent layer (the source comes back), its transparent ones an opaque layer.
TEST_F(MaskRender, HueMovesTheLayersHueByTheLayersAlpha) {
  host_->Choice(kMaskRenderMaskSource, kMaskFromNone);
  host_->Choice(kMaskRenderBlendingMode, 1);
  for (uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
    host::Frame red;
    red.Allocate(2, 1, kFormatBGRA8, host::RowOrder::kTopDown);
    const uint8_t pixels[8] = {0, 0, 255, 255, 0, 0, 255, 0};  // opaque red, clear red
    std::copy_n(pixels, 8, red.PictureRow(0));
    const host::Frame source = keytest::AsFormat(red, format);
    const host::Frame out = Render(source);
    // Opaque: the layer (cyan) is clear, so red stays. Clear: the layer's hue (cyan) at
    // red's saturation and value, red's alpha.
    const float want[8] = {0, 0, 255, 255, 255, 255, 0, 0};
    // The 8-bit transfer divides by 256: a hue moves by one of its 256 steps even where
    // the layer is clear, a few codes of a saturated colour.
    const float tolerance = IsFloat(format) ? 0.01f : 6.0f;
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(SampleOf(out, i / 4, 0, i % 4), want[i], tolerance) << i;
  }
}

// The mask from the source's alpha m: the source where m is 0, the processed picture
// where it is full, (s x (255 - m) + p x m) / 255 between; inverted, and shown as grey.
TEST_F(MaskRender, TheSourceMaskMixesPerPixelAndCanBeInvertedOrShown) {
  struct Case {
    bool invert, show;
  };
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    const host::Frame source = Source(format);
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
      SCOPED_TRACE(::testing::Message()
                   << "format " << format << " invert " << c.invert << " show " << c.show);
      host_->Flag(kMaskRenderInvert, c.invert);
      host_->Flag(kMaskRenderShowMask, c.show);
      const host::Frame out = Render(source);
      const int alpha = AlphaOf(format);
      // Float frames reach the 8-bit mask through the format conversion.
      const float tolerance = IsFloat(format) ? 1.01f : 0.0f;
      for (int32_t y = 0; y < source.height(); ++y)
        for (int32_t x = 0; x < source.width(); ++x) {
          const int a = static_cast<int>(std::lround(SampleOf(source, x, y, alpha)));
          const int m = c.invert ? 255 - a : a;
          for (int ch = 0; ch < 4; ++ch) {
            const float s = SampleOf(source, x, y, ch);
            float want;
            if (c.show)
              want = ch == alpha ? 255.0f : static_cast<float>(m);
            else if (IsFloat(format))
              want = s * (255 - m) / 255.0f + (255.0f - s) * m / 255.0f;
            else
              want = static_cast<float>(
                  (static_cast<int>(s) * (255 - m) + (255 - static_cast<int>(s)) * m) / 255);
            ASSERT_NEAR(SampleOf(out, x, y, ch), want, tolerance) << x << "," << y << " " << ch;
          }
        }
    }
  }
}

TEST_F(MaskRender, WithoutAMaskTheProcessedPictureCoversTheFrame) {
  const host::Frame source = Source(kFormatBGRA8);
  host_->Choice(kMaskRenderMaskSource, kMaskFromNone);
  host_->Flag(kMaskRenderInvert, true);
  EXPECT_TRUE(SamePixels(Render(source), chaintest::Inverted(source)));
  host_->Flag(kMaskRenderShowMask, true);
  EXPECT_TRUE(SamePixels(Render(source), source)) << "the unprocessed source is shown";
}

// "Mix" crossfades the processed picture back towards the source; values outside 0..1
// act as the nearest end and a NaN as the default (1).
TEST_F(MaskRender, MixCrossfadesTowardsTheSource) {
  const host::Frame source = Source(kFormatBGRA8);
  host_->Choice(kMaskRenderMaskSource, kMaskFromNone);
  const host::Frame inverse = chaintest::Inverted(source);
  const struct {
    float mix;
    const host::Frame* want;
  } ends[] = {{0.0f, &source},
              {-0.5f, &source},
              {1.0f, &inverse},
              {2.0f, &inverse},
              {std::numeric_limits<float>::quiet_NaN(), &inverse}};
  for (const auto& c : ends) {
    host_->Slider(kMaskRenderMix, c.mix);
    EXPECT_TRUE(SamePixels(Render(source), *c.want)) << c.mix;
  }
  host_->Slider(kMaskRenderMix, 0.5f);
  const host::Frame half = Render(source);
  // Weights round(0.5 x 255) = 128 for both.
  for (int i = 0; i < 4 * source.width(); ++i) {
    const int s = source.PictureRow(2)[i];
    EXPECT_EQ(half.PictureRow(2)[i], std::min(255, (s * 128 + (255 - s) * 128) / 255)) << i;
  }
  // A mix of 0 gives the source whatever the mask.
  host_->Choice(kMaskRenderMaskSource, kMaskFromSource);
  host_->Choice(kMaskRenderBlendingMode, 3);
  host_->Slider(kMaskRenderMix, 0.0f);
  EXPECT_TRUE(SamePixels(Render(source), source));
}

TEST_F(MaskRender, RefusesAFrameWithoutASourceChainOrAMediaPath) {
  const host::Frame source = Source(kFormatBGRA8);
  host::Frame out;
  out.Allocate(source.width(), source.height(), source.format(), source.order());
  std::fill_n(out.PictureRow(0), 4, 0xA5);
  const host::Frame untouched = PatternFrame(1, 1);

  RenderHost defaults(effect_.get());
  EXPECT_FALSE(rendertest::RunCPU(effect_.get(), defaults, source, &out)) << "no list";
  RenderHost empty(effect_.get());
  empty.List(kMaskRenderSourceEffects);
  EXPECT_FALSE(rendertest::RunCPU(effect_.get(), empty, source, &out)) << "an empty list";
  host_->Choice(kMaskRenderMaskSource, kMaskFromMedia);
  EXPECT_FALSE(rendertest::RunCPU(effect_.get(), *host_, source, &out)) << "no media path";
  host_->Media(kMaskRenderMediaFile, "");
  EXPECT_FALSE(rendertest::RunCPU(effect_.get(), *host_, source, &out)) << "an empty path";
  host_->Media(kMaskRenderMediaFile, "/nonexistent/missing.png");
  EXPECT_FALSE(rendertest::RunCPU(effect_.get(), *host_, source, &out)) << "an unreadable file";
  EXPECT_EQ(out.PictureRow(0)[0], 0xA5) << "the destination is not written";
  host_->Choice(kMaskRenderMaskSource, kMaskFromSource);
  EXPECT_TRUE(rendertest::RunCPU(effect_.get(), *host_, source, &out)) << "the media is not needed";
}

// A still of another size, its bottom row first as stills are stored, becomes the mask:
// resized and mirrored into the source's row order, whichever way the source runs.
TEST_F(MaskRender, AStillMaskIsResizedAndMirroredToTheSourcesRows) {
  test_support::TemporaryFolder folder;
  const std::string file = folder.File("mask.png");
  // Opaque top half, clear bottom half.
  ASSERT_TRUE(rendertest::WritePng(file, 5, 4, [](int, int y) {
    return std::array<uint8_t, 4>{9, 9, 9, static_cast<uint8_t>(y < 2 ? 255 : 0)};
  }));
  host_->Choice(kMaskRenderMaskSource, kMaskFromMedia);
  host_->Media(kMaskRenderMediaFile, file);
  for (host::RowOrder order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp}) {
    for (bool negative : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << (order == host::RowOrder::kTopDown ? "top-down" : "bottom-up")
                   << (negative ? ", negative stride" : ""));
      const host::Frame source = keytest::AsFormat(PatternFrame(10, 8), kFormatBGRA8, order);
      host::Frame out;
      ASSERT_TRUE(rendertest::RunCPU(effect_.get(), *host_, source, &out, host::StillFrameInfo(),
                                     negative));
      const host::Frame inverse = chaintest::Inverted(source);
      for (int32_t y : {0, 1, 2}) EXPECT_EQ(out.PictureRow(y)[5], inverse.PictureRow(y)[5]) << y;
      for (int32_t y : {5, 6, 7}) EXPECT_EQ(out.PictureRow(y)[5], source.PictureRow(y)[5]) << y;
    }
  }
}

// A video mask is read at the frame's time: its alpha at that frame mixes the pictures.
TEST_F(MaskRender, AVideoMaskIsReadAtTheFramesTime) {
  test_support::TemporaryFolder folder;
  test_support::TestVideo video;
  video.path = folder.File("mask.mkv");
  video.alpha = true;
  ASSERT_TRUE(test_support::WriteTestVideo(video));
  host_->Choice(kMaskRenderMaskSource, kMaskFromMedia);
  host_->Media(kMaskRenderMediaFile, video.path);
  const host::Frame source = Source(kFormatBGRA8, 64, 48);
  for (int frame : {3, 17}) {
    host::Frame out;
    ASSERT_TRUE(
        rendertest::RunCPU(effect_.get(), *host_, source, &out, rendertest::AtTime(frame / 25.0)));
    const int m = test_support::AlphaOfFrame(frame);
    const int s = source.PictureRow(20)[40];
    EXPECT_EQ(out.PictureRow(20)[40], (s * (255 - m) + (255 - s) * m) / 255) << frame;
  }
}

// Real chains of built-in effects: the processed picture is what the chain gives, and a
// mask chain works on the mask (here "Alpha Processor" inverting it).
TEST_F(MaskRender, RunsChainsOfBuiltInEffects) {
  const host::Frame source = Source(kFormatBGRA8, 32, 24);
  RenderHost render(effect_.get());
  RenderHost::Add(render.List(kMaskRenderSourceEffects), rendertest::Builtin("Pixelator"));
  CParameterMapping* invert =
      RenderHost::Add(render.List(kMaskRenderMaskEffects), rendertest::Builtin("Alpha Processor"));
  invert->values()[2].payload.flag = 1;  // "Invert"
  render.Choice(kMaskRenderMaskSource, kMaskFromSource);

  const ComPtr<IVideoGPUEffect> pixelator(rendertest::Builtin("Pixelator"));
  host::Frame pixelated;
  ASSERT_TRUE(
      keytest::RunCPU(pixelator.get(), keytest::Values(pixelator.get(), {}), source, &pixelated));
  host::Frame out;
  ASSERT_TRUE(rendertest::RunCPU(effect_.get(), render, source, &out));
  for (int32_t y = 0; y < source.height(); ++y)
    for (int32_t x = 0; x < source.width(); ++x) {
      const int m = 255 - source.PictureRow(y)[4 * x + 3];
      for (int c = 0; c < 4; ++c) {
        const int s = source.PictureRow(y)[4 * x + c], p = pixelated.PictureRow(y)[4 * x + c];
        ASSERT_EQ(out.PictureRow(y)[4 * x + c], (s * (255 - m) + p * m) / 255) << x << "," << y;
      }
    }
}

// A chain that fails leaves the source as the processed picture; disabled entries pass
// the source through.
TEST_F(MaskRender, AFailingOrDisabledChainProcessesNothing) {
  const host::Frame source = Source(kFormatBGRA8);
  for (bool fail : {true, false}) {
    RenderHost render(effect_.get());
    auto* probe = new ProbeEffect("probe", &log_);
    probe->fail = fail;
    RenderHost::Add(render.List(kMaskRenderSourceEffects), probe, fail);
    render.Choice(kMaskRenderMaskSource, kMaskFromNone);
    host::Frame out;
    EXPECT_TRUE(rendertest::RunCPU(effect_.get(), render, source, &out));
    EXPECT_TRUE(SamePixels(out, source)) << (fail ? "failing" : "disabled");
  }
}

// Frames the kernels cannot take, and a destination larger than the source: no write
// beyond the common area.
TEST_F(MaskRender, StaysInsideItsFrames) {
  const host::Frame source = Source(kFormatBGRA8, 8, 6);
  host::Frame out;
  out.Allocate(12, 9, kFormatBGRA8, host::RowOrder::kTopDown);
  std::fill_n(out.PictureRow(8), 4 * 12, 0x5A);
  EXPECT_TRUE(rendertest::RunCPU(effect_.get(), *host_, source, &out));
  EXPECT_EQ(out.PictureRow(8)[0], 0x5A);
  EXPECT_EQ(out.PictureRow(0)[4 * 10], 0);

  std::vector<uint8_t> gray(16 * 16, 7), dst(16 * 16, 0xA5);
  const HostFrame in{gray.data(), 16, 16, 16, 1, {}, kFormatGray8, 1};
  HostFrame to{dst.data(), 16, 16, 16, 1, {}, kFormatGray8, 1};
  const FrameInfo info = host::StillFrameInfo();
  EXPECT_TRUE(effect_->ProcessFrame(host_->get(), &in, nullptr, &to, &info));
  const HostFrame none{nullptr, 16, 16, 64, 4, {}, kFormatBGRA8, 1};
  EXPECT_FALSE(effect_->ProcessFrame(host_->get(), &none, nullptr, &to, &info));
}

TEST(FlipToOrientation, MirrorsFourChannelFramesOnly) {
  host::Frame frame = PatternFrame(3, 4);
  const host::Frame before = PatternFrame(3, 4);
  HostFrame record = frame.ToHostFrame();
  FlipToOrientation(&record, 0);
  EXPECT_EQ(record.top_down, 0);
  for (int32_t y = 0; y < 4; ++y)
    EXPECT_EQ(std::memcmp(frame.PictureRow(y), before.PictureRow(3 - y), 12), 0) << y;

  HostFrame negative = frame.ToHostFrame(true);
  const uint8_t flag = negative.top_down;
  FlipToOrientation(&negative, 1 - flag);
  EXPECT_EQ(negative.top_down, flag) << "a negative stride is left alone";
  HostFrame gray = record;
  gray.format = kFormatGray8;
  FlipToOrientation(&gray, 1);
  EXPECT_EQ(gray.top_down, 0);
  FlipToOrientation(nullptr, 1);
}

}  // namespace
