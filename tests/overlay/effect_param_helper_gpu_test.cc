// Sub-effect chains on the GPU, for real through the reference host's headless context:
// an owner effect of the tests' own copies the host's source into a working texture and
// runs the chain from it into the host's destination, as a composite does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/builtin/builtin_catalogue.h"
#include "gpu/gpu_pass_helper.h"
#include "host/com_ptr.h"
#include "host/gpu/gpu_session.h"
#include "host/video_host.h"
#include "overlay/effect_param_helper.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/overlay/chain_fixture.h"
#include "tests/overlay/probe_effect.h"
#include "tests/support/ref_counted.h"

namespace {

using chaintest::Chain;
using chaintest::Expected;
using chaintest::PatternFrame;
using chaintest::ProbeEffect;
using chaintest::ProbeRun;
using host::ComPtr;

// Runs effect chains inside a real GPU render and checks their pictures, their answers and the
// textures they were given. ChainOwner is the effect the session renders; it passes preparation
// and frame on to a CEffectParamHelper and records the results, while its own success does not
// depend on them. The ChainGPU fixture renders a pattern frame through an owner and returns the
// picture. ProbeEffect entries invert the picture and log each run, so the number of runs can be
// read from the pixels and their order from the log.
class ChainOwner final : public test_support::RefCounted<GPUEffectHelper> {
 public:
  explicit ChainOwner(CEffectParamHelper* chain) : chain_(chain) {}
  const char* GetName() override { return "Chain Owner"; }
  uint32_t GetFlags() override { return 0; }
  bool GetParamInfo(uint32_t, ParamInfo*) override { return false; }
  bool ProcessFrame(IVideoHost*, const HostFrame*, const HostFrame*, HostFrame*,
                    const FrameInfo*) override {
    return false;
  }
  const char* GetPresetName(uint32_t) override { return nullptr; }
  bool GetPresetValue(uint32_t, uint32_t, void*) override { return false; }

  bool OnInitializeGPU(IVideoHost* host, GPUCaps* caps, uint32_t option) override {
    *caps = caps_in;
    prepared = chain_->PrepareChainGPU(host, context(), caps, option);
    caps_out = *caps;
    // Succeeds even if the chain was not prepared. The session then goes on to render, and a test
    // can examine both answers of the chain in one pass.
    return true;
  }
  bool OnProcessFrameGPU(IVideoHost* host, const GPUFrame* source, const GPUFrame*,
                         GPUFrame* destination, const FrameInfo* info) override {
    GPUFrame work{};
    if (!CreateTexture(&work, source->width, source->height, source->format)) return false;
    work.orientation = source->orientation;
    SetupView(10, 10);
    const bool copied = GPUPassHelper(this).Copy(source, &work);
    // Kept only to compare addresses with the log. work is a local, so after this call the pointer
    // must not be dereferenced.
    work_ = &work;
    destination_ = destination;
    ran = chain_->RunChainGPU(context(), this, host, &work, nullptr, destination, info);
    // The chain may have drawn into work last, so it is unbound as render target before it is
    // released.
    BindRenderTarget(nullptr, false);
    ReleaseTexture(&work);
    // Reports the copy and not the chain: Render expects success, and a chain that fails on
    // purpose is judged by ran.
    return copied;
  }

  GPUCaps caps_in{5, 3, 1};
  GPUCaps caps_out{};
  bool prepared = false;
  bool ran = false;
  const void* work_ = nullptr;
  const void* destination_ = nullptr;

 private:
  // Borrowed, not owned: the helper has to live through the renders made with this owner.
  CEffectParamHelper* chain_;
};

// Allows a difference of 1 per byte, as 8-bit values may round on their way through the GPU.
// Expects frames of equal size with four bytes per pixel.
bool Near(const host::Frame& a, const host::Frame& b) {
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t i = 0; i < a.width() * 4; ++i)
      if (std::abs(a.PictureRow(y)[i] - b.PictureRow(y)[i]) > 1) return false;
  return true;
}

class ChainGPU : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = gputest::SessionSuite::Session();
    if (session_ == nullptr) GTEST_SKIP() << "no GL context";
  }

  // Renders the chain inside an owner; the owner tells what the chain answered.
  host::Frame Render(CEffectParamHelper& chain, ComPtr<ChainOwner>* owner_out = nullptr) {
    ComPtr<ChainOwner> owner(new ChainOwner(&chain));
    ComPtr<host::VideoHost> video_host(new host::VideoHost());
    // The GPU interface is offered for this one render and withdrawn below. The withdrawal names
    // IUnknown because a type cannot be deduced from nullptr.
    video_host->Offer(IID_IVideoGPUHost, &session_->services());
    host::Frame out;
    out.Allocate(source_.width(), source_.height(), source_.format(), source_.order());
    std::string error;
    EXPECT_TRUE(session_->Render(owner.get(), video_host.get(), source_, &out,
                                 host::StillFrameInfo(), &error))
        << error;
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    // Covers the owner's working texture as well as any texture the chain made for itself.
    EXPECT_EQ(session_->services().live_textures(), 0);
    if (owner_out != nullptr) *owner_out = owner;
    return out;
  }

  static IVideoGPUEffect* Builtin(const char* name) { return FindBuiltinEffect(name)->create(); }

  host::GPUSession* session_ = nullptr;
  host::Frame source_ = PatternFrame(24, 16);
  std::vector<ProbeRun> log_;
};

TEST_F(ChainGPU, AlternatesBetweenDestinationAndSourceAndEndsInTheDestination) {
  for (int enabled = 0; enabled <= 4; ++enabled) {
    SCOPED_TRACE(::testing::Message() << enabled << " enabled entries");
    Chain chain;
    // Placed first, so that a disabled entry which ran or took a turn in the alternation would
    // shift every address checked below.
    chain.Add(new ProbeEffect("off", &log_), false);
    for (int i = 0; i < enabled; ++i) chain.Add(new ProbeEffect("probe", &log_));
    // The probes of all rounds write to the same log.
    log_.clear();
    CEffectParamHelper helper(&chain.list);
    ComPtr<ChainOwner> owner;
    const host::Frame out = Render(helper, &owner);
    EXPECT_TRUE(owner->ran);
    EXPECT_TRUE(owner->prepared);
    // Two runs go from work to destination and back to work, yet the picture has to end up in the
    // destination; a count of 2 or 4 shows that the chain sees to this.
    EXPECT_TRUE(Near(out, Expected(source_, enabled % 2 != 0)));
    ASSERT_EQ(log_.size(), static_cast<size_t>(enabled));
    for (int k = 0; k < enabled; ++k) {
      EXPECT_EQ(log_[k].source, k % 2 ? owner->destination_ : owner->work_) << k;
      EXPECT_EQ(log_[k].destination, k % 2 ? owner->work_ : owner->destination_) << k;
      EXPECT_NE(log_[k].allocator, nullptr) << "the real host's allocator";
    }
  }
}

TEST_F(ChainGPU, BuiltInEffectsAreCopiedThroughAndFailThePreparation) {
  struct Case {
    const char* what;
    std::vector<const char*> chain;  // a built-in by name, or "probe"
    bool ran;
    bool inverted;
  };
  // Only probes change the picture: two of them around a built-in cancel out, one before it leaves
  // the picture inverted. A built-in on its own makes the run answer false, although the source
  // still arrives unchanged.
  const Case cases[] = {
      {"one built-in", {"Luma Key"}, false, false},
      {"two built-ins", {"Touch Up", "Pixelator"}, true, false},
      {"a built-in between two probes", {"probe", "Chroma Key", "probe"}, true, false},
      {"a probe before a built-in", {"probe", "Detail Enhancer"}, true, true},
  };
  for (const Case& c : cases) {
    Chain chain;
    for (const char* name : c.chain)
      chain.Add(std::string(name) == "probe"
                    ? static_cast<IVideoEffect*>(new ProbeEffect("probe", &log_))
                    : Builtin(name));
    CEffectParamHelper helper(&chain.list);
    ComPtr<ChainOwner> owner;
    const host::Frame out = Render(helper, &owner);
    EXPECT_FALSE(owner->prepared) << c.what;
    EXPECT_EQ(owner->ran, c.ran) << c.what;
    EXPECT_TRUE(Near(out, Expected(source_, c.inverted))) << c.what;
  }
}

TEST_F(ChainGPU, PreparationFoldsTheCapabilitiesOfEveryEntry) {
  Chain chain;
  // The raw pointers stay usable because the chain owns the probes and outlives their use here.
  auto* a = new ProbeEffect("a", &log_);
  auto* b = new ProbeEffect("b", &log_);
  a->caps = GPUCaps{3, 7, 1};
  b->caps = GPUCaps{9, 1, 0};
  chain.Add(a);
  chain.Add(b, false);  // prepared although disabled
  chain.Add(nullptr);
  CEffectParamHelper helper(&chain.list);
  ComPtr<ChainOwner> owner;
  Render(helper, &owner);
  EXPECT_TRUE(owner->prepared);
  // The incoming caps {5, 3, 1} meet {3, 7, 1} and {9, 1, 0}. The smallest value is 3, the shared
  // bits are 3 & 7 & 1 = 1, and cpu_forced drops to 0. Without the disabled entry, bits would be 3
  // and cpu_forced 1. The entry without an effect changes nothing.
  EXPECT_EQ(owner->caps_out.value, 3u);
  EXPECT_EQ(owner->caps_out.bits, 1u);
  EXPECT_EQ(owner->caps_out.cpu_forced, 0);
  EXPECT_EQ(b->initialized, 1);

  // Still disabled, yet its failure alone fails the preparation.
  b->fail_init = true;
  Render(helper, &owner);
  EXPECT_FALSE(owner->prepared);

  Chain empty;
  CEffectParamHelper none(&empty.list);
  Render(none, &owner);
  EXPECT_TRUE(owner->prepared);
  EXPECT_EQ(owner->caps_out.value, 5u) << "the caps stay as they came";
  EXPECT_EQ(owner->caps_out.bits, 3u);
  EXPECT_EQ(owner->caps_out.cpu_forced, 1);
}

TEST_F(ChainGPU, AFailingEntryEndsTheRuns) {
  Chain chain;
  auto* failing = new ProbeEffect("fails", &log_);
  failing->fail = true;
  chain.Add(new ProbeEffect("first", &log_));
  chain.Add(failing);
  chain.Add(new ProbeEffect("never", &log_));
  CEffectParamHelper helper(&chain.list);
  ComPtr<ChainOwner> owner;
  Render(helper, &owner);
  EXPECT_FALSE(owner->ran);
  // The failing probe logs its run too, so two records mean that the third entry was never
  // started.
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1].name, "fails");

  // Alone, a failing entry or an entry without effect fails too.
  Chain alone;
  // Preparation passes over an entry without effect, as the test above shows, but running it as
  // the whole chain fails.
  alone.Add(nullptr);
  CEffectParamHelper empty_entry(&alone.list);
  Render(empty_entry, &owner);
  EXPECT_FALSE(owner->ran);
}

}  // namespace
