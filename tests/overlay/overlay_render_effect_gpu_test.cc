// The overlay render effect on the GPU, through the reference host's headless context:
// agreement with the CPU path for "Normal" and every blending mode over a still, a video
// read frame by frame, and what its preparation reports for its chain.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "overlay/overlay_render_effect.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/overlay/chain_fixture.h"
#include "tests/overlay/probe_effect.h"
#include "tests/overlay/render_fixture.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_video.h"

namespace {

using chaintest::ProbeEffect;
using chaintest::ProbeRun;
using host::ComPtr;
using rendertest::RenderHost;

struct Case {
  int32_t mode;
  uint32_t format;
  bool chain = false;
  float mix = 1.0f;
  // The largest difference allowed, in 1/255, and the share of samples within 2/255.
  float worst = 2.0f;
  double close = 0.999;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "mode " << c.mode << ", format " << c.format << (c.chain ? ", chain" : "") << ", mix "
      << c.mix;
}

class OverlayRenderGPU : public ::testing::TestWithParam<Case> {};

// The inverting probe runs on both paths, so both see the same processed picture.
TEST_P(OverlayRenderGPU, AgreesWithTheCPUPath) {
  const Case& c = GetParam();
  const ComPtr<IVideoGPUEffect> effect(EffectObject<COverlayRenderEffect>::Create());
  std::vector<ProbeRun> log;
  RenderHost render(effect.get());
  if (c.chain) RenderHost::Add(render.List(kOverlayRenderEffects), new ProbeEffect("probe", &log));
  render.Choice(kOverlayRenderBlendingMode, c.mode);
  render.Slider(kOverlayRenderMix, c.mix);
  rendertest::ExpectAgreement(effect.get(), render, kOverlayRenderMediaFile, c.format, c.worst,
                              c.close);
}

std::vector<Case> AgreementCases() {
  constexpr int32_t kHue = 1;
  std::vector<Case> cases;
  for (uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
    for (int32_t mode = 0; mode < 10; ++mode) {
      Case c{mode, format};
      // The 8-bit hue transfer holds the hue in 256 steps and divides by 256; the GPU
      // works on the exact hue.
      if (mode == kHue && format == kFormatBGRA8) {
        c.worst = 10.0f;
        c.close = 0.9;
      }
      cases.push_back(c);
    }
    cases.push_back(Case{0, format, true, 0.6f});
    cases.push_back(Case{3, format, true});
  }
  cases.push_back(Case{0, kFormatARGB8, false, 0.3f});
  cases.push_back(Case{6, kFormatARGBF, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, OverlayRenderGPU, ::testing::ValuesIn(AgreementCases()));

// A video read forward frame by frame: each output shows the frame of its time.
TEST(OverlayRenderGPUVideo, ShowsTheFrameOfEachTime) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  test_support::TemporaryFolder folder;
  test_support::TestVideo video;
  video.path = folder.File("overlay.mkv");
  ASSERT_TRUE(test_support::WriteTestVideo(video));
  const ComPtr<IVideoGPUEffect> effect(EffectObject<COverlayRenderEffect>::Create());
  RenderHost render(effect.get());
  render.Media(kOverlayRenderMediaFile, video.path);
  render.Choice(kOverlayRenderBlendingMode, 0);
  const host::Frame source = chaintest::PatternFrame(64, 48);
  for (int frame = 0; frame < 5; ++frame) {
    host::Frame out;
    std::string error;
    ASSERT_TRUE(rendertest::RunGPU(session, effect.get(), render, source, &out, &error,
                                   rendertest::AtTime(frame / 25.0)))
        << error;
    EXPECT_EQ(test_support::FrameIndexOf(out.PictureRow(0), 64, 48, out.stride()), frame);
  }
}

// A chain of built-in effects has no GPU path: the preparation fails; an unreadable media
// fails the frame and leaves no texture behind.
TEST(OverlayRenderGPUPreparation, FailsForABuiltInChainAndAMissingMedia) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const ComPtr<IVideoGPUEffect> effect(EffectObject<COverlayRenderEffect>::Create());
  std::vector<ProbeRun> log;
  for (bool builtin : {false, true}) {
    RenderHost render(effect.get());
    RenderHost::Add(render.List(kOverlayRenderEffects),
                    builtin ? static_cast<IVideoEffect*>(rendertest::Builtin("Pixelator"))
                            : new ProbeEffect("probe", &log));
    host::VideoHost* video_host = render.get();
    video_host->Offer(IID_IVideoGPUHost, &session->services());
    GPUCaps caps{};
    EXPECT_EQ(effect->InitializeGPU(video_host, &session->context(), &caps, 0), !builtin);
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  }
  RenderHost render(effect.get());
  render.Media(kOverlayRenderMediaFile, "/nonexistent/missing.png");
  const host::Frame source = chaintest::PatternFrame(16, 8);
  host::Frame out;
  std::string error;
  EXPECT_FALSE(rendertest::RunGPU(session, effect.get(), render, source, &out, &error));
  EXPECT_EQ(session->services().live_textures(), 0);
}

}  // namespace
