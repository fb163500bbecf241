// The mask render effect on the GPU, through the reference host's headless context: its
// agreement with the CPU path for every blending mode and both mask sources, the mask
// chain, inversion and the mask view, and what its preparation reports for its chains.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "overlay/overlay_mask_render_effect.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/overlay/probe_effect.h"
#include "tests/overlay/render_fixture.h"
#include "tests/support/temporary_folder.h"

namespace {

using chaintest::ProbeEffect;
using chaintest::ProbeRun;
using host::ComPtr;
using rendertest::RenderHost;

struct Case {
  int32_t mode;
  int32_t mask_source;
  uint32_t format;
  bool invert = false;
  bool show_mask = false;
  bool mask_chain = false;
  float mix = 1.0f;
  // The largest difference allowed, in 1/255, and the share of samples within 2/255.
  float worst = 2.0f;
  double close = 0.999;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "mode " << c.mode << ", mask " << c.mask_source << ", format " << c.format
      << (c.invert ? ", inverted" : "") << (c.show_mask ? ", shown" : "")
      << (c.mask_chain ? ", mask chain" : "") << ", mix " << c.mix;
}

class MaskRenderGPU : public ::testing::TestWithParam<Case> {};

// The inverting probe runs on both paths, so both see the same processed picture.
TEST_P(MaskRenderGPU, AgreesWithTheCPUPath) {
  const Case& c = GetParam();
  const ComPtr<IVideoGPUEffect> effect(EffectObject<COverlayMaskRenderEffect>::Create());
  std::vector<ProbeRun> log;
  RenderHost render(effect.get());
  RenderHost::Add(render.List(kMaskRenderSourceEffects), new ProbeEffect("probe", &log));
  if (c.mask_chain)
    RenderHost::Add(render.List(kMaskRenderMaskEffects), new ProbeEffect("mask", &log));
  render.Choice(kMaskRenderMaskSource, c.mask_source);
  render.Choice(kMaskRenderBlendingMode, c.mode);
  render.Flag(kMaskRenderInvert, c.invert);
  render.Flag(kMaskRenderShowMask, c.show_mask);
  render.Slider(kMaskRenderMix, c.mix);
  rendertest::ExpectAgreement(effect.get(), render, kMaskRenderMediaFile, c.format, c.worst,
                              c.close);
}

std::vector<Case> AgreementCases() {
  std::vector<Case> cases;
  constexpr int32_t kHue = 1;
  for (uint32_t format : {kFormatBGRA8, kFormatBGRAF}) {
    for (int32_t mask : {kMaskFromSource, kMaskFromMedia}) {
      for (int32_t mode = 0; mode < 10; ++mode) {
        Case c{mode, mask, format};
        // The 8-bit hue transfer holds the hue in 256 steps and divides by 256; the GPU
        // works on the exact hue.
        if (mode == kHue && format == kFormatBGRA8) {
          c.worst = 10.0f;
          c.close = 0.9;
        }
        cases.push_back(c);
      }
    }
    cases.push_back(Case{0, kMaskFromSource, format, true, false, true});
    cases.push_back(Case{3, kMaskFromMedia, format, true, true});
    cases.push_back(Case{4, kMaskFromSource, format, false, true, true, 0.4f});
    cases.push_back(Case{7, kMaskFromNone, format, false, false, false, 0.7f});
  }
  cases.push_back(Case{5, kMaskFromSource, kFormatARGB8});
  cases.push_back(Case{8, kMaskFromMedia, kFormatARGBF, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, MaskRenderGPU, ::testing::ValuesIn(AgreementCases()));

// The built-in effects have no GPU path: a chain that holds one makes the preparation
// fail, so the composite renders on the CPU. Chains of GPU effects prepare.
TEST(MaskRenderGPUPreparation, FailsForChainsWithoutAGPUPath) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const ComPtr<IVideoGPUEffect> effect(EffectObject<COverlayMaskRenderEffect>::Create());
  std::vector<ProbeRun> log;
  const struct {
    bool builtin_source, builtin_mask, ready;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    RenderHost render(effect.get());
    RenderHost::Add(render.List(kMaskRenderSourceEffects),
                    c.builtin_source ? static_cast<IVideoEffect*>(rendertest::Builtin("Touch Up"))
                                     : new ProbeEffect("probe", &log));
    RenderHost::Add(render.List(kMaskRenderMaskEffects),
                    c.builtin_mask ? static_cast<IVideoEffect*>(rendertest::Builtin("Luma Key"))
                                   : new ProbeEffect("probe", &log));
    host::VideoHost* video_host = render.get();
    video_host->Offer(IID_IVideoGPUHost, &session->services());
    GPUCaps caps{};
    EXPECT_EQ(effect->InitializeGPU(video_host, &session->context(), &caps, 0), c.ready);
    EXPECT_EQ(caps.bits & kGPUCapsProgramsReady, kGPUCapsProgramsReady);
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  }
  GPUCaps untouched{7, 7, 1};
  RenderHost render(effect.get());
  EXPECT_FALSE(effect->InitializeGPU(render.get(), &session->context(), &untouched, 0))
      << "no GPU services";
  EXPECT_EQ(untouched.value, 7u);
}

}  // namespace
