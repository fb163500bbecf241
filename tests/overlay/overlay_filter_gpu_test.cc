// The overlay filter on the GPU, through the reference host's headless context: its
// results in both channel orders and both row orders against the CPU path's, whichever
// entries succeed, and what its start-up test reports for entries with and without a GPU
// path.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/gpu/gpu_session.h"
#include "host/parameters.h"
#include "host/video_host.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/overlay/chain_fixture.h"
#include "tests/overlay/filter_fixture.h"

namespace {

using chaintest::ProbeRun;
using filtertest::FilterBuilder;
using filtertest::MaskEntry;
using filtertest::TestFilter;
using host::ComPtr;

// A host that offers the session's GPU services, with the composite's parameter 0 at 0.25.
ComPtr<host::VideoHost> GPUHost(host::GPUSession* session) {
  ComPtr<host::VideoHost> host(new host::VideoHost());
  host->SetParamValues(filtertest::CompositeValues());
  host->Offer(IID_IVideoGPUHost, &session->services());
  return host;
}

void Withdraw(host::VideoHost* host) {
  host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
}

struct Case {
  std::vector<int> probes;  // per mask entry; 0 makes the entry fail
  uint32_t format;
  host::RowOrder order;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.probes.size() << " entries (";
  for (int p : c.probes) *os << p;
  *os << "), format " << c.format
      << (c.order == host::RowOrder::kTopDown ? ", top-down" : ", bottom-up");
}

class OverlayFilterGPU : public ::testing::TestWithParam<Case> {};

// No entry draws the source through the channel-order pass alone; an odd number of
// successful entries ends in the working texture and its output copy.
TEST_P(OverlayFilterGPU, GivesTheCPUResult) {
  const Case& c = GetParam();
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  std::vector<ProbeRun> log;
  FilterBuilder builder(&log);
  const ComPtr<TestFilter> filter = builder.MakeMasks(c.probes);
  const host::Frame source = gputest::AsFormat(chaintest::PatternFrame(9, 6), c.format, c.order);

  host::Frame cpu;
  cpu.Allocate(source.width(), source.height(), source.format(), source.order());
  const ComPtr<host::VideoHost> host = GPUHost(session);
  const HostFrame in = source.ToHostFrame();
  HostFrame out = cpu.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  ASSERT_TRUE(filter->ProcessFrame(host.get(), &in, nullptr, &out, &info));

  host::Frame gpu;
  gpu.Allocate(source.width(), source.height(), source.format(), source.order());
  std::string error;
  ASSERT_TRUE(session->Render(filter.get(), host.get(), source, &gpu, info, &error)) << error;
  Withdraw(host.get());
  EXPECT_LE(gputest::Compare(cpu, gpu).worst, 0.5f);
  EXPECT_EQ(session->services().live_textures(), 0);
  EXPECT_FALSE(filtertest::SourceBound(filter.get()));
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatARGBF})
    for (host::RowOrder order : {host::RowOrder::kTopDown, host::RowOrder::kBottomUp})
      for (const std::vector<int>& probes :
           {std::vector<int>{}, {1}, {1, 1}, {1, 1, 1}, {0, 1}, {1, 0}})
        cases.push_back(Case{probes, format, order});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Entries, OverlayFilterGPU, ::testing::ValuesIn(Cases()));

// A texture of the session's services, given back on every way out.
class Texture {
 public:
  explicit Texture(host::GPUSession* session) : session_(session) {}
  ~Texture() { session_->services().ReleaseTexture(&frame); }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  GPUFrame frame{};

 private:
  host::GPUSession* session_;
};

// A destination whose row order differs from the source's: whichever buffer the result
// ends in, the destination's texture rows hold the picture in the order its flag says.
TEST(OverlayFilterGPUOrientation, TheDestinationsRowsFollowItsFlag) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const host::Frame source = chaintest::PatternFrame(6, 4);
  for (const std::vector<int>& probes : {std::vector<int>{}, {1}, {1, 1}}) {
    SCOPED_TRACE(testing::Message() << probes.size() << " entries");
    std::vector<ProbeRun> log;
    FilterBuilder builder(&log);
    const ComPtr<TestFilter> filter = builder.MakeMasks(probes);
    const ComPtr<host::VideoHost> host = GPUHost(session);
    host::VideoGPUHost& services = session->services();
    services.set_video_host(host.get());
    Texture in(session), out(session);
    ASSERT_TRUE(services.CreateTexture(&session->context(), &in.frame, nullptr, 6, 4, kFormatBGRA8,
                                       source.PictureRow(0), source.stride(), 0));
    ASSERT_TRUE(services.CreateTexture(&session->context(), &out.frame, nullptr, 6, 4, kFormatBGRA8,
                                       nullptr, 0, 0));
    in.frame.orientation = 1;
    out.frame.orientation = 0;
    const FrameInfo info = host::StillFrameInfo();
    ASSERT_TRUE(filter->ProcessFrameGPU(0, host.get(), &session->context(), &in.frame, nullptr,
                                        &out.frame, &info));
    std::vector<uint8_t> texels(6 * 4 * 4);
    ASSERT_TRUE(services.ReadTexture(&session->context(), &out.frame, 6, 4, 24, texels.data()));
    Withdraw(host.get());
    services.set_video_host(nullptr);

    const bool inverted = probes.size() % 2 == 1;
    for (int32_t y = 0; y < 4; ++y) {
      const int32_t row = out.frame.orientation != 0 ? y : 3 - y;
      for (int32_t i = 0; i < 24; ++i) {
        const uint8_t want = source.PictureRow(y)[i];
        EXPECT_EQ(texels[row * 24 + i], inverted ? 255 - want : want) << "row " << y;
      }
    }
  }
}

// Ready while every entry's chains have a GPU path; an entry whose sub-effect has none (as
// no built-in effect has) makes the filter not ready, and the host renders it on the CPU.
TEST(OverlayFilterGPUStart, IsReadyOnlyWhenEveryEntryPreparesOnTheGPU) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  for (const bool gpu : {true, false}) {
    SCOPED_TRACE(gpu ? "sub-effects with a GPU path" : "sub-effects without");
    std::vector<ProbeRun> log;
    FilterBuilder builder(&log);
    const ComPtr<TestFilter> filter(new TestFilter());
    builder.Add(filter.get(), MaskEntry(0));
    builder.Add(filter.get(), MaskEntry(2), gpu);
    const ComPtr<host::VideoHost> host = GPUHost(session);
    GPUCaps caps{7, 7, 7};
    EXPECT_EQ(filter->InitializeGPU(host.get(), &session->context(), &caps, 0), gpu);
    EXPECT_EQ(caps.value, 0u);
    EXPECT_EQ(caps.bits, kGPUCapsProgramsReady);
    EXPECT_FALSE(filtertest::SourceBound(filter.get()));
    Withdraw(host.get());
  }
}

// A sub-effect mapped onto the composite's parameter 0 reads the host's value in the GPU
// frame; afterwards the source is unbound.
TEST(OverlayFilterGPUStart, BindsTheMappingSourceForTheFrame) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  std::vector<ProbeRun> log;
  FilterBuilder builder(&log);
  const ComPtr<TestFilter> filter = builder.MakeMapped();
  const ComPtr<host::VideoHost> host = GPUHost(session);
  const host::Frame source = chaintest::PatternFrame(4, 3);
  host::Frame gpu;
  gpu.Allocate(4, 3, kFormatBGRA8, host::RowOrder::kTopDown);
  std::string error;
  ASSERT_TRUE(
      session->Render(filter.get(), host.get(), source, &gpu, host::StillFrameInfo(), &error))
      << error;
  Withdraw(host.get());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].read);
  EXPECT_FLOAT_EQ(log[0].amount, 0.25f);
  EXPECT_FALSE(filtertest::SourceBound(filter.get()));
}

}  // namespace
