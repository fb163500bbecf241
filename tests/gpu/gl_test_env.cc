/*
 * Builds a real GL stack around each test, moves images between memory and textures, and measures
 * how far results differ. SetUp makes the context object, the GPU host on it and the video host
 * over that, then attaches the helper. TearDown lets go of the kept textures and the helper while
 * these still exist, and then checks for leaks. Samples become bytes on the way to a texture and
 * floats again on the way back.
 */
#include "tests/gpu/gl_test_env.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gputest {

host::HeadlessGL* GLTest::gl_ = nullptr;
std::string GLTest::skip_reason_;

std::vector<uint8_t> Image::Bytes() const {
  const int32_t bpp = BytesPerPixel(format);
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * bpp);
  // A float sample takes four bytes and is copied bit for bit, unclamped; an 8-bit one is clamped
  // and rounded, so k/255 gives back k exactly. There must be four samples per pixel, as the
  // output is sized from width and height.
  for (size_t i = 0; i < samples.size(); ++i) {
    if (bpp == 16) {
      std::memcpy(&out[i * 4], &samples[i], 4);
    } else {
      out[i] = static_cast<uint8_t>(std::lround(std::clamp(samples[i], 0.0f, 1.0f) * 255.0f));
    }
  }
  return out;
}

Image Image::FromBytes(const std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                       uint32_t format) {
  Image image{width, height, format, std::vector<float>(static_cast<size_t>(width) * height * 4)};
  for (size_t i = 0; i < image.samples.size(); ++i) {
    if (BytesPerPixel(format) == 16) {
      std::memcpy(&image.samples[i], &bytes[i * 4], 4);
    } else {
      image.samples[i] = bytes[i] / 255.0f;
    }
  }
  return image;
}

Image RandomImage(int32_t width, int32_t height, uint32_t format, uint32_t seed) {
  std::mt19937 random(seed);
  Image image{width, height, format, std::vector<float>(static_cast<size_t>(width) * height * 4)};
  for (float& s : image.samples) {
    // The 8-bit values are multiples of 1/255, so they survive the trip through bytes.
    s = IsFloatFormat(format) ? std::uniform_real_distribution<float>(0.0f, 1.0f)(random)
                              : static_cast<float>(random() % 256) / 255.0f;
  }
  return image;
}

float MaxDifference(const Image& a, const Image& b) {
  // Unequal sizes give a value far above any tolerance for samples in 0..1.
  if (a.samples.size() != b.samples.size()) return 1e9f;
  float worst = 0;
  for (size_t i = 0; i < a.samples.size(); ++i) {
    worst = std::max(worst, std::fabs(a.samples[i] - b.samples[i]));
  }
  return worst;
}

float ShiftedDifference(const std::vector<float>& a, const std::vector<float>& b, int32_t width,
                        int32_t height, int32_t reach) {
  if (a.size() != b.size() || a.size() != static_cast<size_t>(width) * height) return 1e9f;
  float worst = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      float low = a[static_cast<size_t>(y) * width + x], high = low;
      for (int32_t dy = -reach; dy <= reach; ++dy) {
        for (int32_t dx = -reach; dx <= reach; ++dx) {
          // Clamping repeats the border: at x = 0 an offset of -1 reads column 0 again.
          const float v = a[static_cast<size_t>(std::clamp(y + dy, 0, height - 1)) * width +
                            std::clamp(x + dx, 0, width - 1)];
          low = std::min(low, v);
          high = std::max(high, v);
        }
      }
      const float v = b[static_cast<size_t>(y) * width + x];
      // Inside the range both terms are at most 0 and the worst stays as it was; with a range of
      // 0.4..0.6 a value of 0.7 counts as 0.1.
      worst = std::max({worst, low - v, v - high});
    }
  }
  return worst;
}

double MeanDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

void GLTest::SetUpTestSuite() {
  // Suites derived from GLTest share both statics, so the context is made once, and a failure that
  // left a reason is not tried again.
  if (gl_ == nullptr && skip_reason_.empty()) {
    gl_ = host::HeadlessGL::Create(&skip_reason_).release();
  }
}

void GLTest::TearDownTestSuite() {}

void GLTest::SetUp() {
  if (gl_ == nullptr) GTEST_SKIP() << "no GL context: " << skip_reason_;
  context_ = std::make_unique<host::GLContextObject>();
  ASSERT_TRUE(context_->complete());
  gpu_host_ = std::make_unique<host::VideoGPUHost>(context_.get());
  video_host_ = std::make_unique<TestVideoHost>(gpu_host_.get());
  // The two hosts refer to each other, so this link has to wait until both exist.
  gpu_host_->set_video_host(video_host_.get());
  helper_.Attach(gpu_host_.get(), context_.get());
  helper_.SetupView(1.0f, 1.0f);
}

void GLTest::TearDown() {
  // A skipped SetUp leaves this null, and TearDown still runs after it.
  if (gpu_host_ == nullptr) return;
  for (GPUFrame& frame : kept_) gpu_host_->ReleaseTexture(&frame);
  kept_.clear();
  helper_.Detach();
  EXPECT_EQ(gpu_host_->live_programs(), 0) << "a program was not released";
  EXPECT_EQ(gpu_host_->references(), 1u) << "a GPU-services reference was not released";
  gpu_host_.reset();
  context_.reset();
}

GPUFrame GLTest::Upload(const Image& image) {
  GPUFrame frame{};
  const std::vector<uint8_t> bytes = image.Bytes();
  EXPECT_TRUE(gpu_host_->CreateTexture(context_.get(), &frame, nullptr, image.width, image.height,
                                       image.format, bytes.data(),
                                       image.width * BytesPerPixel(image.format), 0));
  return frame;
}

GPUFrame GLTest::EmptyTexture(int32_t width, int32_t height, uint32_t format) {
  GPUFrame frame{};
  EXPECT_TRUE(gpu_host_->CreateTexture(context_.get(), &frame, nullptr, width, height, format,
                                       nullptr, 0, 0));
  return frame;
}

Image GLTest::Download(const GPUFrame& frame) {
  const int32_t bpp = BytesPerPixel(frame.format);
  std::vector<uint8_t> bytes(static_cast<size_t>(frame.width) * frame.height * bpp);
  EXPECT_TRUE(gpu_host_->ReadTexture(context_.get(), &frame, frame.width, frame.height,
                                     frame.width * bpp, bytes.data()));
  return Image::FromBytes(bytes, frame.width, frame.height, frame.format);
}

}  // namespace gputest
