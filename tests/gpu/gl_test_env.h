#pragma once
// The real GL stack for tests: a headless context, the host's GL context object and GPU
// services, and an IVideoHost that answers the GPU-services interface. A machine without
// an EGL display skips the test with the reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gpu/gpu_helper.h"
#include "host/com_ptr.h"
#include "host/gpu/gl_context_object.h"
#include "host/gpu/headless_gl.h"
#include "host/gpu/video_gpu_host.h"

namespace gputest {

// An IVideoHost whose only service is the GPU host (when it has one).
class TestVideoHost : public IVideoHost {
 public:
  explicit TestVideoHost(IVideoGPUHost* gpu, const char* host_name = "Test Host")
      : gpu_(gpu), host_name_(host_name) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    ++queries;
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IVideoGPUHost && gpu_ != nullptr) {
      gpu_->AddRef();
      *out = gpu_;
      return S_OK;
    }
    if (iid == IID_IUnknown || iid == IID_IVideoHost) {
      *out = static_cast<IVideoHost*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  bool GetParamValue(uint32_t, ParamValue*, uint32_t) override { return false; }
  bool SetParamValue(uint32_t, const ParamValue*, uint8_t) override { return false; }
  uint32_t Reserved5() override { return 0; }
  bool Reserved6() override { return false; }
  void Reserved7() override {}
  HostInfo GetHostInfo() override { return HostInfo{host_name_, nullptr, 0, 0}; }

  // QueryInterface calls so far.
  int queries = 0;

 private:
  IVideoGPUHost* gpu_;
  const char* host_name_;
};

// Bytes per pixel of the four-channel codes.
inline int32_t BytesPerPixel(uint32_t format) {
  return (format == kFormatBGRAF || format == kFormatARGBF) ? 16 : 4;
}
inline bool IsFloatFormat(uint32_t format) {
  return BytesPerPixel(format) == 16;
}

// A frame in memory as float samples 0..1 (8-bit codes are stored as k/255), four per
// pixel in memory order.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t format = 0;
  std::vector<float> samples;

  float& at(int32_t x, int32_t y, int c) {
    return samples[(static_cast<size_t>(y) * width + x) * 4 + c];
  }
  float at(int32_t x, int32_t y, int c) const {
    return samples[(static_cast<size_t>(y) * width + x) * 4 + c];
  }
  // The bytes of the frame in its own format.
  std::vector<uint8_t> Bytes() const;
  static Image FromBytes(const std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                         uint32_t format);
};

// Random samples; 8-bit codes get exact byte values.
Image RandomImage(int32_t width, int32_t height, uint32_t format, uint32_t seed);

// Largest per-sample difference of two images of the same size.
float MaxDifference(const Image& a, const Image& b);

// Two planes of width x height values, one per pixel: the largest amount by which a value
// of b leaves the range of a over the (2 reach + 1)^2 pixels around it (edges replicated),
// and the mean absolute difference.
float ShiftedDifference(const std::vector<float>& a, const std::vector<float>& b, int32_t width,
                        int32_t height, int32_t reach);
double MeanDifference(const std::vector<float>& a, const std::vector<float>& b);

class GLTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A texture holding the image; the caller releases it with gpu_host->ReleaseTexture.
  GPUFrame Upload(const Image& image);
  GPUFrame EmptyTexture(int32_t width, int32_t height, uint32_t format);
  Image Download(const GPUFrame& frame);
  // Textures kept until the test ends (their records stay where they are).
  GPUFrame* UploadKept(const Image& image) { return &kept_.emplace_back(Upload(image)); }
  GPUFrame* EmptyKept(int32_t width, int32_t height, uint32_t format) {
    return &kept_.emplace_back(EmptyTexture(width, height, format));
  }
  // Textures handed out by the host beyond the kept ones.
  int32_t ExtraTextures() const {
    return gpu_host_->live_textures() - static_cast<int32_t>(kept_.size());
  }

  // The helper attached to the host and the context, with a unit view.
  GPUHelper& helper() { return helper_; }

  // Made once and kept until the process ends: tearing it down at exit unloads the GL
  // driver, whose own allocations the leak checker could then no longer name.
  static host::HeadlessGL* gl_;
  static std::string skip_reason_;
  std::unique_ptr<host::GLContextObject> context_;
  std::unique_ptr<host::VideoGPUHost> gpu_host_;
  std::unique_ptr<TestVideoHost> video_host_;
  GPUHelper helper_;
  std::deque<GPUFrame> kept_;
};

// GLTest with one new effect of the tests' own per test.
template <class Effect>
class EffectGLTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (!IsSkipped()) effect_ = host::ComPtr<Effect>(new Effect());
  }
  void TearDown() override {
    effect_.Reset();
    GLTest::TearDown();
  }

  host::ComPtr<Effect> effect_;
};

}  // namespace gputest
