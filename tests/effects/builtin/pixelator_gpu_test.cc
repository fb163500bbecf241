// The Pixelator's GPU path against its CPU path.
//
// The two paths share the oval, its soft edge and the block means, but not always the
// block grid: the CPU's blocks are whole blocks from the top-left corner, the GPU's are
// the pixels of a pyramid of thirds, which tile the frame alike only where the block size
// is a power of three that divides the frame (3 on the 480 x 270 sample frames, 81 at
// the defaults on 1920 x 1080). Those are the settings compared here; the gallery shows
// the others.
//
// Tolerances: the GPU's 8-bit levels round each mean where the CPU truncates, and its
// soft edge is the CPU's tent over the continuous oval rather than over the walked
// outline: within 4/255 everywhere and 2/255 on 99.95 % of the samples (8-bit), within
// 3/255 and 2/255 on 99.99 % (float). At 1920 x 1080 the bottom row of blocks is a part block,
// which the CPU fills up with copies of the frame's last row and the GPU does not: there the bound
// is on the rows above it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/gpu/video_gpu_host.h"
#include "tests/effects/builtin/key_test_support.h"

namespace {

// The frame in format and row order, each pixel repeated scale x scale times.
host::Frame Convert(const host::Frame& bgra8, uint32_t format, host::RowOrder order,
                    int scale = 1) {
  host::Frame out;
  out.Allocate(bgra8.width() * scale, bgra8.height() * scale, format, order);
  const bool is_float = format == kFormatBGRAF || format == kFormatARGBF;
  const bool swapped = format == kFormatARGB8 || format == kFormatARGBF;
  for (int32_t y = 0; y < out.height(); ++y)
    for (int32_t x = 0; x < out.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        const uint8_t v = bgra8.PictureRow(y / scale)[4 * (x / scale) + (swapped ? 3 - c : c)];
        if (is_float)
          reinterpret_cast<float*>(out.PictureRow(y))[4 * x + c] = v / 255.0f;
        else
          out.PictureRow(y)[4 * x + c] = v;
      }
  return out;
}

struct Agreement {
  float worst = 0;
  double close = 0;  // share of samples within 2/255
};

Agreement Compare(const host::Frame& a, const host::Frame& b, int32_t rows) {
  Agreement result;
  int64_t close = 0, total = 0;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < a.width(); ++x)
      for (int c = 0; c < 4; ++c) {
        const float d = std::abs(keytest::Sample(a, x, y, c) - keytest::Sample(b, x, y, c));
        result.worst = std::max(result.worst, d);
        close += d <= 2.0f + 1e-3f ? 1 : 0;
        ++total;
      }
  result.close = static_cast<double>(close) / static_cast<double>(total);
  return result;
}

struct Case {
  std::vector<std::string> settings;
  uint32_t format;
  host::RowOrder order;
  int scale;              // 4: the sample frames at 1920 x 1080
  int32_t rows_compared;  // 0: all
  float worst;
  double close;
};

class PixelatorGPU : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { session_ = host::GPUSession::Create(&reason_).release(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  static host::GPUSession* session_;
  static std::string reason_;
};
host::GPUSession* PixelatorGPU::session_ = nullptr;
std::string PixelatorGPU::reason_;

TEST_P(PixelatorGPU, AgreesWithTheCPUPath) {
  if (session_ == nullptr) GTEST_SKIP() << "no GL context: " << reason_;
  const Case& c = GetParam();
  for (const host::gallery::SampleFrame& sample : host::gallery::DrawSampleFrames()) {
    const host::Frame source = Convert(sample.frame, c.format, c.order, c.scale);
    const auto effect = keytest::Make("Pixelator");
    const auto values = keytest::Values(effect.get(), c.settings);
    host::Frame cpu, gpu;
    ASSERT_TRUE(keytest::RunCPU(effect.get(), values, source, &cpu));
    gpu.Allocate(source.width(), source.height(), source.format(), source.order());
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(values);
    video_host->Offer(IID_IVideoGPUHost, &session_->services());
    std::string error;
    ASSERT_TRUE(session_->Render(effect.get(), video_host.get(), source, &gpu,
                                 host::StillFrameInfo(), &error))
        << error << session_->services().last_program_log();
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    EXPECT_EQ(session_->services().live_textures(), 0);
    const Agreement agreement =
        Compare(cpu, gpu, c.rows_compared > 0 ? c.rows_compared : source.height());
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
    ::testing::Values(Case{kFine, kFormatBGRA8, kTopDown, 1, 0, 4.0f, 0.9995},
                      Case{kFine, kFormatBGRAF, kTopDown, 1, 0, 3.0f, 0.9999},
                      Case{kFineWide, kFormatBGRA8, kTopDown, 1, 0, 4.0f, 0.9995},
                      Case{kFineWide, kFormatBGRAF, kBottomUp, 1, 0, 3.0f, 0.9999},
                      Case{kFineBeyond, kFormatARGB8, kTopDown, 1, 0, 4.0f, 0.9995},
                      Case{kFineBeyond, kFormatARGBF, kBottomUp, 1, 0, 3.0f, 0.9999},
                      Case{{}, kFormatBGRA8, kTopDown, 4, 13 * 81, 4.0f, 0.9995},
                      Case{{}, kFormatBGRAF, kTopDown, 4, 13 * 81, 3.0f, 0.9999}));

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
  void ResolveRenderTarget(IGLContext* context, GPUFrame* target) override {
    inner_.ResolveRenderTarget(context, target);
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
  if (session_ == nullptr) GTEST_SKIP() << "no GL context: " << reason_;
  const host::Frame source =
      Convert(host::gallery::DrawSampleFrames()[0].frame, kFormatBGRA8, kTopDown);
  const auto effect = keytest::Make("Pixelator");
  const auto values = keytest::Values(effect.get(), {});
  const auto render = [&](RefusingGPUHost& services) {
    host::Frame gpu;
    gpu.Allocate(source.width(), source.height(), source.format(), source.order());
    const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
    video_host->SetParamValues(values);
    video_host->Offer(IID_IVideoGPUHost, static_cast<IVideoGPUHost*>(&services));
    std::string error;
    const bool rendered = session_->Render(effect.get(), video_host.get(), source, &gpu,
                                           host::StillFrameInfo(), &error);
    video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
    return rendered;
  };
  RefusingGPUHost counting(session_->services(), 0);
  ASSERT_TRUE(render(counting));
  // The start-up test, two programs, three pyramid levels at 480 x 270, the output texture
  // and the output copy.
  ASSERT_GE(counting.created(), 8);
  const int textures = session_->services().live_textures();
  for (int refuse = 2; refuse <= counting.created(); ++refuse) {
    RefusingGPUHost services(session_->services(), refuse);
    EXPECT_FALSE(render(services)) << "creation " << refuse << " refused";
    EXPECT_EQ(session_->services().live_textures(), textures) << refuse;
    EXPECT_EQ(session_->services().live_programs(), 0) << refuse;
  }
}

}  // namespace
