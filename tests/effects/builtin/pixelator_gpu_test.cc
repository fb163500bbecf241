// The Pixelator's GPU path against its CPU path.
//
// The two paths share the oval, its soft edge and the block means, but not always the
// block grid: the CPU's blocks are whole blocks from the top-left corner, the GPU's are
// the pixels of a pyramid of thirds, which tile the frame alike only where the block size
// is a power of three that divides the frame (3 on the 480 x 270 sample frames, 81 at
// the defaults on 1920 x 1080). Those are the settings compared here; the gallery shows
// the others.
//
// Tolerances: both soften the same walked outline with the same tent; the GPU's 8-bit
// levels round each mean where the CPU truncates: within 2/255 everywhere (8-bit), and
// float frames to float rounding (0.01/255). At 1920 x 1080 the bottom row of blocks is a
// part block, which the CPU fills up with copies of the frame's last row and the GPU does
// not: there the bound is on the rows above it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/gpu/video_gpu_host.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

struct Case {
  std::vector<std::string> settings;
  uint32_t format;
  host::RowOrder order;
  int scale;              // 4: the sample frames at 1920 x 1080
  int32_t rows_compared;  // 0: all
  float worst;
  double close;
};

class PixelatorGPU : public ::testing::TestWithParam<Case>, public gputest::SessionSuite {};

TEST_P(PixelatorGPU, AgreesWithTheCPUPath) {
  host::GPUSession* session = Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const Case& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = keytest::AsFormat(sample.frame, c.format, c.order, c.scale);
    const auto effect = keytest::Make("Pixelator");
    const auto values = keytest::Values(effect.get(), c.settings);
    host::Frame cpu, gpu;
    ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu));
    std::string error;
    ASSERT_TRUE(gputest::RunGPU(session, effect.get(), values, source, &gpu, &error))
        << error << session->services().last_program_log();
    EXPECT_EQ(session->services().live_textures(), 0);
    const keytest::Agreement agreement =
        keytest::Compare(cpu, gpu, c.rows_compared > 0 ? c.rows_compared : source.height());
    EXPECT_LE(agreement.worst, c.worst) << sample.name;
    EXPECT_GE(agreement.close, c.close) << sample.name;
  }
}

const std::vector<std::string> kFine = {"Block Size=8.6"};
const std::vector<std::string> kFineWide = {"Block Size=8.6", "Center=0.3,0.7", "Width=90",
                                            "Height=40"};
const std::vector<std::string> kFineBeyond = {"Block Size=8.6", "Center=0.9,0.1", "Width=100",
                                              "Height=100"};
constexpr auto kTopDown = host::RowOrder::kTopDown;
constexpr auto kBottomUp = host::RowOrder::kBottomUp;

INSTANTIATE_TEST_SUITE_P(
    Settings, PixelatorGPU,
    ::testing::Values(Case{kFine, kFormatBGRA8, kTopDown, 1, 0, 2.0f, 1.0},
                      Case{kFine, kFormatBGRAF, kTopDown, 1, 0, 0.01f, 1.0},
                      Case{kFineWide, kFormatBGRA8, kTopDown, 1, 0, 2.0f, 1.0},
                      Case{kFineWide, kFormatBGRAF, kBottomUp, 1, 0, 0.01f, 1.0},
                      Case{kFineBeyond, kFormatARGB8, kTopDown, 1, 0, 2.0f, 1.0},
                      Case{kFineBeyond, kFormatARGBF, kBottomUp, 1, 0, 0.01f, 1.0},
                      Case{{}, kFormatBGRA8, kTopDown, 4, 13 * 81, 2.0f, 1.0},
                      Case{{}, kFormatBGRAF, kTopDown, 4, 13 * 81, 0.01f, 1.0}));

// The session's GPU services with the n-th texture or program creation of the effect
// refused, as a host that runs out of GPU memory does.
class RefusingGPUHost final : public IVideoGPUHost {
 public:
  RefusingGPUHost(host::VideoGPUHost& inner, int refuse) : inner_(inner), refuse_(refuse) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return inner_.QueryInterface(iid, out);
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  void Reserved3() override {}
  void Reserved4() override {}
  void Reserved5() override {}
  void Reserved6() override {}
  void Reserved7() override {}
  void Reserved8() override {}
  bool CreateTexture(IGLContext* context, GPUFrame* out, const char* name, int32_t width,
                     int32_t height, uint32_t format, const void* pixels, int32_t bytes_per_row,
                     int32_t reserved) override {
    return Allowed() && inner_.CreateTexture(context, out, name, width, height, format, pixels,
                                             bytes_per_row, reserved);
  }
  void Reserved10() override {}
  void Reserved11() override {}
  bool CreateProgram(IGLContext* context, IGPUProgram** out, const char* vertex,
                     const char* fragment, const char* third, uint32_t vertex_size,
                     uint32_t fragment_size, uint32_t third_size, uint32_t vertex_length,
                     uint32_t fragment_length, uint32_t third_length, uint64_t vertex_key,
                     uint64_t fragment_key, uint64_t third_key) override {
    return Allowed() &&
           inner_.CreateProgram(context, out, vertex, fragment, third, vertex_size, fragment_size,
                                third_size, vertex_length, fragment_length, third_length,
                                vertex_key, fragment_key, third_key);
  }
  void Reserved13() override {}
  void ReleaseTexture(GPUFrame* frame) override { inner_.ReleaseTexture(frame); }
  void Reserved15() override {}
  void DeleteProgram(IGPUProgram* program) override { inner_.DeleteProgram(program); }
  bool SetRenderTarget(IGLContext* context, GPUFrame* target, int64_t samples, uint8_t a,
                       uint8_t b) override {
    return inner_.SetRenderTarget(context, target, samples, a, b);
  }
  void ResolveMultisample(IGLContext* context, GPUFrame* target) override {
    inner_.ResolveMultisample(context, target);
  }
  bool ReadTexture(IGLContext* context, const GPUFrame* source, int32_t width, int32_t height,
                   int32_t bytes_per_row, void* pixels) override {
    return inner_.ReadTexture(context, source, width, height, bytes_per_row, pixels);
  }
  bool TestEffect(IVideoGPUEffect* effect, GPUCaps* out) override {
    return inner_.TestEffect(effect, out);
  }
  void Reserved21() override {}
  void Reserved22() override {}
  void Reserved23() override {}
  uint32_t GetText(uint32_t id, wchar_t* buffer, uint32_t capacity) override {
    return inner_.GetText(id, buffer, capacity);
  }
  int created() const { return created_; }

 private:
  bool Allowed() { return ++created_ != refuse_; }
  host::VideoGPUHost& inner_;
  int refuse_;
  int created_ = 0;
};

// Whichever creation of the frame fails (the downsampling program, a pyramid level, the
// oval program, the output texture, the output copy's program), the frame fails and
// everything made for it is released. The first creation is the start-up test's, whose
// failure only clears the programs-ready bit.
TEST_F(PixelatorGPU, AFailedCreationFailsTheFrameAndReleasesEverything) {
  host::GPUSession* session = Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const host::Frame source =
      keytest::AsFormat(host::gallery::DrawSampleFrames()[0].frame, kFormatBGRA8, kTopDown);
  const auto effect = keytest::Make("Pixelator");
  const auto values = keytest::Values(effect.get(), {});
  const auto render = [&](RefusingGPUHost& services) {
    host::Frame gpu;
    std::string error;
    return gputest::RunGPUWith(session, &services, effect.get(), values, source, &gpu, &error);
  };
  RefusingGPUHost counting(session->services(), 0);
  ASSERT_TRUE(render(counting));
  // The start-up test, two programs, three pyramid levels at 480 x 270, the output texture
  // and the output copy.
  ASSERT_GE(counting.created(), 8);
  const int textures = session->services().live_textures();
  for (int refuse = 2; refuse <= counting.created(); ++refuse) {
    RefusingGPUHost services(session->services(), refuse);
    EXPECT_FALSE(render(services)) << "creation " << refuse << " refused";
    EXPECT_EQ(session->services().live_textures(), textures) << refuse;
    EXPECT_EQ(session->services().live_programs(), 0) << refuse;
  }
}

}  // namespace
