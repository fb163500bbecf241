#pragma once
// Comparing an effect's GPU path with its CPU path through the reference host: one GPU
// session for a whole test suite (skipped where no GL context can be made), the GPU run of
// one frame, and the agreement check over the conversion and comparison of
// key_test_support.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "host/gpu/gpu_session.h"
#include "tests/effects/builtin/key_test_support.h"

namespace gputest {

using keytest::Agreement;
using keytest::AsFormat;
using keytest::Compare;

// One GL session for the suite's tests.
class SessionSuite {
 public:
  static host::GPUSession* Session() {
    static std::string reason;
    static host::GPUSession* session = host::GPUSession::Create(&reason).release();
    if (session == nullptr) std::fprintf(stderr, "no GL context: %s\n", reason.c_str());
    return session;
  }
};

// The effect's GPU path over source into *gpu (same size and format) through the given
// GPU services; false with the reason in *error.
inline bool RunGPUWith(host::GPUSession* session, IVideoGPUHost* services, IVideoGPUEffect* effect,
                       const std::vector<ParamValue>& values, const host::Frame& source,
                       host::Frame* gpu, std::string* error,
                       const FrameInfo& info = host::StillFrameInfo()) {
  gpu->Allocate(source.width(), source.height(), source.format(), source.order());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  video_host->Offer(IID_IVideoGPUHost, services);
  const bool ok = session->Render(effect, video_host.get(), source, gpu, info, error);
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  return ok;
}

// The same through the session's own GPU services.
inline bool RunGPU(host::GPUSession* session, IVideoGPUEffect* effect,
                   const std::vector<ParamValue>& values, const host::Frame& source,
                   host::Frame* gpu, std::string* error,
                   const FrameInfo& info = host::StillFrameInfo()) {
  return RunGPUWith(session, &session->services(), effect, values, source, gpu, error, info);
}

// The effect's start-up test: refused without the host's GPU services, the caps left as
// they were; with them, value 0 and the programs reported ready.
inline void ExpectProgramsReady(host::GPUSession* session, IVideoGPUEffect* effect) {
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  GPUCaps caps{7, 7, 7};
  EXPECT_FALSE(effect->InitializeGPU(video_host.get(), &session->context(), &caps, 0));
  EXPECT_EQ(caps.bits, 7u);
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  ASSERT_TRUE(effect->InitializeGPU(video_host.get(), &session->context(), &caps, 0));
  EXPECT_EQ(caps.value, 0u);
  EXPECT_EQ(caps.bits, kGPUCapsProgramsReady);
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
}

// One setting of an agreement test: settings in panel units, the source format, the
// largest difference allowed (in 1/255) and the share of samples within 2/255.
struct AgreementCase {
  std::vector<std::string> settings;
  uint32_t format;
  float worst;
  double close;
};

// Names the case in test listings instead of its bytes, which hold addresses.
inline void PrintTo(const AgreementCase& c, std::ostream* os) {
  *os << "format " << c.format;
  for (const std::string& setting : c.settings) *os << ' ' << setting;
}

// The w x h part of an 8-bit frame from its pixel (x, y): a frame of odd size cut from a
// sample frame.
inline host::Frame Crop(const host::Frame& bgra8, int32_t x, int32_t y, int32_t w, int32_t h) {
  host::Frame out;
  out.Allocate(w, h, kFormatBGRA8, host::RowOrder::kTopDown);
  for (int32_t row = 0; row < h; ++row)
    std::copy_n(bgra8.PictureRow(y + row) + 4 * x, 4 * w, out.PictureRow(row));
  return out;
}

// The effect's CPU and GPU paths over source with the values agree: no sample further
// apart than worst (in 1/255), a share close of them within 2/255; the GPU path leaves no
// texture behind.
inline void ExpectPathsAgree(host::GPUSession* session, IVideoGPUEffect* effect,
                             const std::vector<ParamValue>& values, const host::Frame& source,
                             const FrameInfo& info, float worst, double close,
                             const std::string& label) {
  host::Frame cpu, gpu;
  ASSERT_TRUE(keytest::RunCPU(effect, values, source, &cpu, info)) << label;
  std::string error;
  ASSERT_TRUE(RunGPU(session, effect, values, source, &gpu, &error, info))
      << label << ": " << error;
  EXPECT_EQ(session->services().live_textures(), 0) << label;
  const Agreement agreement = Compare(cpu, gpu);
  EXPECT_LE(agreement.worst, worst) << label;
  EXPECT_GE(agreement.close, close) << label << ": worst " << agreement.worst;
}

// The same for a built-in effect by name with the settings (panel units).
inline void ExpectAgreement(const char* name, const std::vector<std::string>& settings,
                            const host::Frame& source, float worst, double close,
                            const std::string& label) {
  host::GPUSession* session = SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const auto effect = keytest::Make(name);
  ExpectPathsAgree(session, effect.get(), keytest::Values(effect.get(), settings), source,
                   host::StillFrameInfo(), worst, close, label);
}

}  // namespace gputest
