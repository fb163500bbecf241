#include "overlay/effect_param_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/builtin/builtin_catalogue.h"
#include "host/com_ptr.h"
#include "host/parameters.h"
#include "host/video_host.h"
#include "overlay/parameter_mapping_source.h"
#include "tests/overlay/chain_fixture.h"
#include "tests/overlay/probe_effect.h"

namespace {

using chaintest::Chain;
using chaintest::Expected;
using chaintest::Inverted;
using chaintest::PatternFrame;
using chaintest::ProbeEffect;
using chaintest::ProbeRun;
using chaintest::SamePixels;
using host::ComPtr;

class ChainCPU : public ::testing::Test {
 protected:
  ChainCPU() : source_(PatternFrame(9, 5)), host_(new host::VideoHost()) {
    destination_.Allocate(9, 5, kFormatBGRA8, host::RowOrder::kTopDown);
  }

  ProbeEffect* Probe(const std::string& name) { return new ProbeEffect(name, &log_); }

  bool Run(CEffectParamHelper& chain) {
    const HostFrame in = source_.ToHostFrame();
    HostFrame out = destination_.ToHostFrame();
    const FrameInfo info = host::StillFrameInfo();
    return chain.RunChainCPU(host_.get(), &in, nullptr, &out, &info);
  }

  const void* src() const { return source_.PictureRow(0); }
  const void* dst() const { return destination_.PictureRow(0); }

  host::Frame source_, destination_;
  ComPtr<host::VideoHost> host_;
  std::vector<ProbeRun> log_;
};

TEST_F(ChainCPU, AlternatesBetweenScratchAndDestinationAndEndsInTheDestination) {
  for (int enabled = 0; enabled <= 5; ++enabled) {
    SCOPED_TRACE(::testing::Message() << enabled << " enabled entries");
    Chain chain;
    chain.Add(Probe("off"), false);  // disabled entries and empty ones are passed over
    for (int i = 0; i < enabled; ++i) {
      chain.Add(Probe("probe " + std::to_string(i)));
      chain.Add(nullptr, false);
    }
    log_.clear();
    CEffectParamHelper helper(&chain.list);
    ASSERT_TRUE(Run(helper));
    EXPECT_TRUE(SamePixels(destination_, Expected(source_, enabled % 2 != 0)));
    ASSERT_EQ(log_.size(), static_cast<size_t>(enabled));
    const void* scratch = enabled > 1 ? log_[0].destination : nullptr;
    for (int k = 0; k < enabled; ++k) {
      EXPECT_EQ(log_[k].name, "probe " + std::to_string(k));
      EXPECT_EQ(log_[k].source, k == 0 ? src() : log_[k - 1].destination) << k;
      const void* expected = enabled == 1 ? dst() : (k % 2 == 0 ? scratch : dst());
      EXPECT_EQ(log_[k].destination, expected) << k;
    }
    if (scratch != nullptr) {
      EXPECT_NE(scratch, src());
      EXPECT_NE(scratch, dst());
    }
  }
}

TEST_F(ChainCPU, TheScratchImageKeepsTheSourcesRowOrder) {
  for (const host::RowOrder order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp})
    for (const bool negative_stride : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << (order == host::RowOrder::kTopDown ? "top-down" : "bottom-up")
                   << (negative_stride ? ", negative stride" : ""));
      host::Frame source, destination;
      source.Allocate(7, 4, kFormatARGB8, order);
      destination.Allocate(7, 4, kFormatARGB8, order);
      source.PictureRow(0)[0] = 17;
      Chain chain;
      for (int i = 0; i < 3; ++i) chain.Add(Probe("probe"));
      log_.clear();
      CEffectParamHelper helper(&chain.list);
      const HostFrame in = source.ToHostFrame(negative_stride);
      HostFrame out = destination.ToHostFrame(negative_stride);
      const FrameInfo info = host::StillFrameInfo();
      ASSERT_TRUE(helper.RunChainCPU(host_.get(), &in, nullptr, &out, &info));
      ASSERT_EQ(log_.size(), 3u);
      for (const ProbeRun& run : log_) {
        EXPECT_EQ(run.source_top_first, order == host::RowOrder::kTopDown);
        EXPECT_EQ(run.destination_top_first, order == host::RowOrder::kTopDown);
      }
      EXPECT_TRUE(SamePixels(destination, Inverted(source)));
    }
}

TEST_F(ChainCPU, EachEntryReadsItsOwnMappingAndTheRealHostsServices) {
  Chain chain;
  chain.Add(Probe("first"), false, 0.1f);
  chain.Add(Probe("second"), false, 0.2f);
  CParameterMapping* third = chain.Add(Probe("third"), true, 0.3f);
  CEffectParamHelper helper(&chain.list);
  ASSERT_TRUE(Run(helper));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].name, "third");
  EXPECT_EQ(log_[0].destination, dst());
  EXPECT_TRUE(log_[0].read);
  EXPECT_FLOAT_EQ(log_[0].amount, 0.3f);
  EXPECT_EQ(log_[0].store, static_cast<IEffectData*>(third));
  EXPECT_EQ(log_[0].allocator, static_cast<IMemoryAllocator*>(host_->allocator()));
  EXPECT_EQ(log_[0].host_name, host::kHostName) << "the real host's identity";
  EXPECT_TRUE(SamePixels(destination_, Inverted(source_)));

  // Outside a run the chain host has no real host and no running entry's answers but
  // the first entry's.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(helper.QueryInterface(IID_IMemoryAllocator, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(helper.GetHostInfo().host_name, nullptr);
  ASSERT_EQ(helper.QueryInterface(IID_IVideoHost, &out), S_OK);
  EXPECT_EQ(out, static_cast<IVideoHost*>(&helper));
  EXPECT_EQ(helper.AddRef(), 1u);
  EXPECT_EQ(helper.Release(), 1u);
}

TEST_F(ChainCPU, TheRealHostAnswersWhatTheEntriesDoNot) {
  ComPtr<ProbeEffect> probe(Probe("alone"));
  CEffectParamHelper helper(probe.get(), nullptr);
  ASSERT_TRUE(Run(helper));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_FALSE(log_[0].read) << "no entry host: no parameter values";
  EXPECT_EQ(log_[0].store, nullptr);
  EXPECT_NE(log_[0].allocator, nullptr);

  CEffectParamHelper empty(nullptr, nullptr);
  EXPECT_EQ(empty.GetCount(), 0u);
  ParamValue value{};
  EXPECT_FALSE(empty.GetParamValue(0, &value, kParamFloat));
  EXPECT_FALSE(empty.SetParamValue(0, &value, 0));
  void* out = nullptr;
  EXPECT_EQ(empty.QueryInterface(IID_IEffectData, &out), E_NOINTERFACE);
  EXPECT_EQ(empty.QueryInterface(IID_IVideoHost, nullptr), E_POINTER);
}

TEST_F(ChainCPU, ASingleRecordIsAChainOfOne) {
  Chain chain;
  chain.Add(Probe("record"), true, 0.7f);
  CEffectParamHelper helper(&chain.list[0]);
  EXPECT_EQ(helper.GetCount(), 1u);
  ASSERT_TRUE(Run(helper));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_FLOAT_EQ(log_[0].amount, 0.7f);

  chain.list[0].flags = 0;
  log_.clear();
  ASSERT_TRUE(Run(helper));
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(SamePixels(destination_, source_)) << "a disabled record copies the source";
}

TEST_F(ChainCPU, AFailingOrMissingEntryEndsTheChainWithTheResultSoFar) {
  struct Case {
    const char* what;
    std::vector<int> chain;  // 1 a probe, 0 an enabled entry without effect, -1 a failing probe
    bool result;
    size_t runs;
    bool inverted;  // what the destination holds afterwards
  };
  const Case cases[] = {
      {"the only entry has no effect", {0}, false, 0, false},
      {"the only entry fails", {-1}, false, 1, false},
      {"the first of two has no effect", {0, 1}, true, 1, true},
      {"the first of three fails", {-1, 1, 1}, false, 1, false},
      {"the second of three fails", {1, -1, 1}, false, 2, true},
      {"the third of four fails", {1, 1, -1, 1}, false, 3, false},
  };
  for (const Case& c : cases) {
    Chain chain;
    for (int kind : c.chain) {
      ProbeEffect* probe = kind != 0 ? Probe("probe") : nullptr;
      if (probe != nullptr) probe->fail = kind < 0;
      chain.Add(probe);
    }
    log_.clear();
    destination_ = PatternFrame(9, 5);
    const host::Frame before = Expected(destination_, false);
    CEffectParamHelper helper(&chain.list);
    EXPECT_EQ(Run(helper), c.result) << c.what;
    EXPECT_EQ(log_.size(), c.runs) << c.what;
    if (c.chain.size() == 1 && c.chain[0] == 0) {
      EXPECT_TRUE(SamePixels(destination_, before)) << c.what << ": nothing written";
    } else if (c.chain.size() > 1) {
      EXPECT_TRUE(SamePixels(destination_, Expected(source_, c.inverted))) << c.what;
    }
  }
}

TEST_F(ChainCPU, NullFramesAndFramesWithoutAScratchTwinFail) {
  Chain chain;
  chain.Add(Probe("a"));
  chain.Add(Probe("b"));
  CEffectParamHelper helper(&chain.list);
  const FrameInfo info = host::StillFrameInfo();
  HostFrame out = destination_.ToHostFrame();
  const HostFrame in = source_.ToHostFrame();
  EXPECT_FALSE(helper.RunChainCPU(host_.get(), nullptr, nullptr, &out, &info));
  EXPECT_FALSE(helper.RunChainCPU(host_.get(), &in, nullptr, nullptr, &info));
  HostFrame odd = in;
  odd.bytes_per_pixel = 5;  // no image memory for such pixels
  EXPECT_FALSE(helper.RunChainCPU(host_.get(), &odd, nullptr, &out, &info));
  EXPECT_TRUE(log_.empty());
}

// Three built-in effects through their mappings, beside the same three called one after
// the other with a host holding the values the mappings give them.
TEST_F(ChainCPU, BuiltInEffectsRunAsTheyDoDirectly) {
  const char* names[] = {"Touch Up", "Detail Enhancer", "Luma Key"};
  const host::Frame source = PatternFrame(64, 40);
  ComPtr<host::VideoHost> composite(new host::VideoHost());
  ParamValue threshold{};
  threshold.type = kParamFloat;
  threshold.payload.slider = 0.3f;
  composite->SetParamValues({threshold});
  ComPtr<CParameterMappingSource> values(new CParameterMappingSource());
  values->SetSource(composite.get());

  Chain chain;
  for (const char* name : names) {
    IVideoGPUEffect* effect = FindBuiltinEffect(name)->create();
    CParameterMapping* mapping = chain.Add(effect);
    CParameterMapping::ValuesFromEffect(mapping->values(), effect);
    if (std::string(name) == "Luma Key")
      mapping->AddMapping(0, values.get(), 0, kParamFloat).range = {1.0f, 0.0f};
  }
  host::Frame through_chain;
  through_chain.Allocate(64, 40, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = source.ToHostFrame();
  HostFrame out = through_chain.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  CEffectParamHelper helper(&chain.list);
  ASSERT_TRUE(helper.RunChainCPU(host_.get(), &in, nullptr, &out, &info));

  host::Frame frames[3];
  const host::Frame* input = &source;
  for (int i = 0; i < 3; ++i) {
    const ComPtr<IVideoGPUEffect> effect(FindBuiltinEffect(names[i])->create());
    host::ParameterSet parameters(effect.get());
    std::vector<ParamValue> direct = parameters.values();
    if (i == 2) direct[0].payload.slider = 1.0f - 0.3f;
    host_->SetParamValues(direct);
    frames[i].Allocate(64, 40, kFormatBGRA8, host::RowOrder::kTopDown);
    const HostFrame from = input->ToHostFrame();
    HostFrame to = frames[i].ToHostFrame();
    ASSERT_TRUE(effect->ProcessFrame(host_.get(), &from, nullptr, &to, &info)) << names[i];
    input = &frames[i];
  }
  EXPECT_TRUE(SamePixels(through_chain, frames[2]));
}

}  // namespace
