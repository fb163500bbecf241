// The overlay filter on the CPU: how the results of its entries alternate between the
// destination and its scratch image, the copy that ends a frame elsewhere, frames of two
// sizes, the binding of the mapping source around every call, and its identity.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"
#include "tests/overlay/chain_fixture.h"
#include "tests/overlay/filter_fixture.h"
#include "tests/overlay/render_fixture.h"

namespace {

using chaintest::ProbeRun;
using filtertest::FilterBuilder;
using filtertest::MaskEntry;
using filtertest::OverlayEntry;
using filtertest::TestFilter;
using host::ComPtr;

// Which buffer a run read from.
enum Buffer { kS, kD, kT };

struct RoutingCase {
  const char* name;
  std::vector<int> probes;  // per mask entry; 0 makes the entry fail
  std::vector<Buffer> reads;
  bool inverted;  // the result: the source inverted, else the source itself
};

void PrintTo(const RoutingCase& c, std::ostream* os) {
  *os << c.name;
}

class Frames {
 public:
  Frames(int32_t sw, int32_t sh, int32_t dw, int32_t dh) : source(chaintest::PatternFrame(sw, sh)) {
    destination.Allocate(dw, dh, kFormatBGRA8, host::RowOrder::kTopDown);
  }

  bool Run(IVideoEffect* filter, IVideoHost* host) {
    const HostFrame in = source.ToHostFrame();
    HostFrame out = destination.ToHostFrame();
    const FrameInfo info = host::StillFrameInfo();
    return filter->ProcessFrame(host, &in, nullptr, &out, &info);
  }

  Buffer Which(const ProbeRun& run) const {
    if (run.source == source.PictureRow(0)) return kS;
    if (run.source == destination.PictureRow(0)) return kD;
    return kT;
  }

  // Whether the destination's w x h corner holds the source's, inverted or not, and the
  // rest of it is untouched (zero).
  bool DestinationHolds(bool inverted, int32_t w, int32_t h) const {
    for (int32_t y = 0; y < destination.height(); ++y)
      for (int32_t i = 0; i < destination.width() * 4; ++i) {
        const uint8_t got = destination.PictureRow(y)[i];
        if (y >= h || i >= w * 4) {
          if (got != 0) return false;
          continue;
        }
        const uint8_t want = source.PictureRow(y)[i];
        if (got != (inverted ? 255 - want : want)) return false;
      }
    return true;
  }

  host::Frame source;
  host::Frame destination;
};

class OverlayFilterRouting : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(OverlayFilterRouting, AlternatesBetweenDestinationAndScratch) {
  const RoutingCase& c = GetParam();
  std::vector<ProbeRun> log;
  FilterBuilder builder(&log);
  const ComPtr<TestFilter> filter = builder.MakeMasks(c.probes);
  const ComPtr<host::VideoHost> host(new host::VideoHost());
  Frames frames(5, 4, 5, 4);

  ASSERT_TRUE(frames.Run(filter.get(), host.get()));
  std::vector<Buffer> reads;
  for (const ProbeRun& run : log) reads.push_back(frames.Which(run));
  EXPECT_EQ(reads, c.reads);
  EXPECT_TRUE(frames.DestinationHolds(c.inverted, 5, 4));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, OverlayFilterRouting,
    ::testing::Values(RoutingCase{"no entry copies the source", {}, {}, false},
                      RoutingCase{"one entry renders into the destination", {1}, {kS}, true},
                      RoutingCase{"two end in the scratch, copied", {1, 1}, {kS, kD}, false},
                      RoutingCase{"three end in the destination", {1, 1, 1}, {kS, kD, kT}, true},
                      RoutingCase{"four", {1, 1, 1, 1}, {kS, kD, kT, kD}, false},
                      RoutingCase{"a failed first entry is passed over", {0, 1}, {kS}, true},
                      RoutingCase{"a failed middle entry", {1, 0, 1}, {kS, kD}, false},
                      RoutingCase{"every entry fails", {0, 0}, {}, false}));

TEST(OverlayFilter, RendersMaskEntriesBeforeOverlayEntries) {
  test_support::TemporaryFolder folder;
  const std::string still = folder.File("still.png");
  ASSERT_TRUE(rendertest::WriteRampStill(still, 5, 4));
  std::vector<ProbeRun> log;
  FilterBuilder builder(&log);
  const ComPtr<TestFilter> filter =
      builder.Make({OverlayEntry("overlay 0", still), MaskEntry(1, "mask 0"),
                    OverlayEntry("overlay 1", still), MaskEntry(1, "mask 1")});
  const ComPtr<host::VideoHost> host(new host::VideoHost());
  Frames frames(5, 4, 5, 4);
  ASSERT_TRUE(frames.Run(filter.get(), host.get()));
  std::vector<std::string> names;
  for (const ProbeRun& run : log) names.push_back(run.name);
  EXPECT_EQ(names, (std::vector<std::string>{"mask 0", "mask 1", "overlay 0", "overlay 1"}));
}

// The scratch image takes the common size, and only the common corner is copied.
TEST(OverlayFilter, FramesOfTwoSizesMeetInTheirCommonCorner) {
  struct Case {
    int32_t sw, sh, dw, dh;
    std::vector<int> probes;
    bool inverted;
  };
  for (const Case& c : {Case{7, 5, 4, 3, {}, false}, Case{7, 5, 4, 3, {1, 1}, false},
                        Case{7, 5, 4, 3, {1, 1, 1}, true}, Case{4, 3, 7, 5, {}, false},
                        Case{4, 3, 7, 5, {1, 1}, false}}) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " into " << c.dw << "x" << c.dh
                                    << ", " << c.probes.size() << " entries");
    std::vector<ProbeRun> log;
    FilterBuilder builder(&log);
    const ComPtr<TestFilter> filter = builder.MakeMasks(c.probes);
    const ComPtr<host::VideoHost> host(new host::VideoHost());
    Frames frames(c.sw, c.sh, c.dw, c.dh);
    ASSERT_TRUE(frames.Run(filter.get(), host.get()));
    const int32_t w = std::min(c.sw, c.dw), h = std::min(c.sh, c.dh);
    for (const ProbeRun& run : log) {
      if (frames.Which(run) != kT) continue;
      EXPECT_EQ(run.source_width, w);
      EXPECT_EQ(run.source_height, h);
    }
    EXPECT_TRUE(frames.DestinationHolds(c.inverted, w, h));
  }
}

// A sub-effect mapped onto the composite's parameter 0 reads the host's value during the
// frame; before and after, and after calls that fail, the source reads nothing and holds
// no reference to the host.
TEST(OverlayFilter, BindsTheMappingSourceForTheLengthOfEachCall) {
  std::vector<ProbeRun> log;
  FilterBuilder builder(&log);
  const ComPtr<TestFilter> filter = builder.MakeMapped();
  const ComPtr<host::VideoHost> host(new host::VideoHost());
  host->SetParamValues(filtertest::CompositeValues());
  host->AddRef();
  const uint32_t references = host->Release();
  EXPECT_FALSE(filtertest::SourceBound(filter.get()));

  Frames frames(5, 4, 5, 4);
  ASSERT_TRUE(frames.Run(filter.get(), host.get()));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].read);
  EXPECT_FLOAT_EQ(log[0].amount, 0.25f);
  EXPECT_FALSE(filtertest::SourceBound(filter.get()));

  // A missing destination.
  const HostFrame in = frames.source.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  EXPECT_FALSE(filter->ProcessFrame(host.get(), &in, nullptr, nullptr, &info));
  EXPECT_FALSE(filtertest::SourceBound(filter.get()));

  // Memory the host refuses: the entry that cannot render is passed over.
  host->allocator()->set_refuse(true);
  Frames refused(5, 4, 5, 4);
  EXPECT_TRUE(refused.Run(filter.get(), host.get()));
  host->allocator()->set_refuse(false);
  EXPECT_FALSE(filtertest::SourceBound(filter.get()));
  EXPECT_TRUE(refused.DestinationHolds(false, 5, 4));

  // Without GPU services.
  GPUCaps caps{};
  EXPECT_FALSE(filter->OnInitializeGPU(host.get(), &caps, 0));
  EXPECT_FALSE(filtertest::SourceBound(filter.get()));

  host->AddRef();
  EXPECT_EQ(host->Release(), references);
}

// One entry renders straight into the destination and asks for no scratch image; with two
// the scratch is made once, and a scratch the host refuses fails the frame.
TEST(OverlayFilter, MakesTheScratchImageOnlyForASecondEntry) {
  std::vector<ProbeRun> log;
  FilterBuilder builder(&log);
  const ComPtr<TestFilter> one = builder.MakeMasks({1});
  const ComPtr<TestFilter> two = builder.MakeMasks({1, 1});
  const ComPtr<host::VideoHost> host(new host::VideoHost());
  host::HostAllocator* memory = host->allocator();

  Frames frames(5, 4, 5, 4);
  ASSERT_TRUE(frames.Run(one.get(), host.get()));
  const size_t per_entry = memory->images_handed_out();
  ASSERT_TRUE(frames.Run(two.get(), host.get()));
  EXPECT_EQ(memory->images_handed_out() - per_entry, 2 * per_entry + 1);

  memory->RefuseImagesAfter(per_entry);
  Frames refused(5, 4, 5, 4);
  EXPECT_FALSE(refused.Run(two.get(), host.get()));
  EXPECT_FALSE(filtertest::SourceBound(two.get()));
  EXPECT_EQ(memory->live_images(), 0u);
}

TEST(OverlayFilter, AnswersAsTheOverlayEffect) {
  const ComPtr<TestFilter> filter(new TestFilter());
  EXPECT_STREQ(filter->GetName(), "Overlay");
  EXPECT_EQ(filter->GetFlags(), 0x43C5u);
  EXPECT_EQ(filter->GetPresetName(0), nullptr);
  uint64_t slot = 0;
  EXPECT_FALSE(filter->GetPresetValue(0, 0, &slot));
  for (const IID& iid : {IID_IUnknown, IID_IVideoEffect, IID_IVideoGPUEffect}) {
    void* out = nullptr;
    ASSERT_EQ(filter->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<IVideoGPUEffect*>(filter.get()));
    static_cast<IUnknown*>(out)->Release();
  }
  void* out = &slot;
  EXPECT_EQ(filter->QueryInterface(IID_IParamToolTip, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST(OverlayFilter, GivesTheDefinitionsPublicParameters) {
  const ComPtr<TestFilter> filter(new TestFilter());
  filter->definition().AddPublicParam("Strength", kParamFloat);
  ParamInfo& placed = filter->definition().AddPublicParam("Show Mask", kParamBool);
  placed.x = 11;
  placed.width = 66;

  ParamInfo info{};
  info.x = 5;
  info.y = 6;
  ASSERT_TRUE(filter->GetParamInfo(0, &info));
  EXPECT_STREQ(info.name, "Strength");
  EXPECT_EQ(info.type, kParamFloat);
  EXPECT_EQ(info.x, 5);  // the definition places it nowhere
  EXPECT_EQ(info.y, 6);
  ASSERT_TRUE(filter->GetParamInfo(1, &info));
  EXPECT_STREQ(info.name, "Show Mask");
  EXPECT_EQ(info.x, 11);
  EXPECT_FALSE(filter->GetParamInfo(2, &info));
  EXPECT_FALSE(filter->GetParamInfo(0, nullptr));
}

// The last release takes the definition's entries, and through them the sub-effects.
TEST(OverlayFilter, ReleasesItsDefinitionWithItsLastReference) {
  std::vector<ProbeRun> log;
  FilterBuilder builder(&log);
  auto* filter = new TestFilter();
  CParameterMapping* entry = builder.Add(filter, MaskEntry(1));
  entry->AddRef();
  EXPECT_EQ(filter->AddRef(), 2u);
  EXPECT_EQ(filter->Release(), 1u);
  EXPECT_EQ(filter->Release(), 0u);
  EXPECT_EQ(entry->Release(), 0u);
}

}  // namespace
