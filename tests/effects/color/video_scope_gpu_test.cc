// The GPU scopes against the CPU panels on llvmpipe, their textures and programs, and the
// GPU region outline.
//
// The GPU renderers plot their dots and count their histograms with the CPU kernels over
// the read-back picture, so the dots and counts are the CPU's; what differs is the
// composition: the GPU stretches the plot and the background with linear filtering in one
// step where the CPU scales twice with cubic interpolation, and the vectorscope's dot
// positions come from 8-bit codes (within one dot-image pixel of the CPU's). The composed
// pictures are compared on sample frames with a tolerance stated per case below: the mean
// absolute difference per sample, and the share of samples within 64/255 of the CPU's.

#include "effects/color/video_scope_gpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/color/region_outline.h"
#include "effects/color/video_scope.h"
#include "host/gallery/sample_frames.h"
#include "tests/gpu/gl_test_env.h"

namespace {

using gputest::Image;

struct Difference {
  double mean = 0;    // per sample, 0..255
  double within = 0;  // share of samples within 64/255
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Difference d;
  size_t close = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int diff = std::abs(a[i] - b[i]);
    d.mean += diff;
    close += diff <= 64 ? 1 : 0;
  }
  d.mean /= static_cast<double>(a.size());
  d.within = static_cast<double>(close) / static_cast<double>(a.size());
  return d;
}

class ScopeGPUTest : public gputest::GLTest {
 protected:
  // The sample frame as uploaded 8-bit bytes, top-down.
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    const host::gallery::SampleFrame sample = std::move(host::gallery::DrawSampleFrames()[0]);
    width_ = sample.frame.width();
    height_ = sample.frame.height();
    source_bytes_.resize(static_cast<size_t>(width_) * height_ * 4);
    for (int32_t y = 0; y < height_; ++y)
      std::memcpy(&source_bytes_[static_cast<size_t>(y) * width_ * 4], sample.frame.PictureRow(y),
                  static_cast<size_t>(width_) * 4);
  }

  GPUFrame* UploadSource() {
    GPUFrame frame{};
    EXPECT_TRUE(gpu_host_->CreateTexture(context_.get(), &frame, nullptr, width_, height_,
                                         kFormatBGRA8, source_bytes_.data(), width_ * 4, 0));
    frame.orientation = 1;
    return &kept_.emplace_back(frame);
  }

  // The scope on the GPU, as bytes in texture-row order.
  std::vector<uint8_t> RenderGPU(ScopeType type, int32_t width, int32_t height) {
    GPUFrame* source = UploadSource();
    GPUFrame* scope = EmptyKept(width, height, kFormatBGRA8);
    scope->orientation = 1;
    helper().SetupView(static_cast<float>(width), static_cast<float>(height));
    MemoryAllocator allocator;
    const FrameInfo info = host::StillFrameInfo();
    const float aspect = 1.0f;
    if (IsVectorScope(type)) {
      EXPECT_TRUE(RenderVectorScopeGPU(source, scope, &helper(), &allocator, type, &info, &aspect));
    } else if (type == ScopeType::Histogram) {
      RenderHistogramScopeGPU(source, scope, &helper(), &allocator);
    } else {
      RenderWaveformScopeGPU(source, scope, &helper(), &allocator, type, 16, 235);
    }
    EXPECT_EQ(ExtraTextures(), 0) << "a texture of the renderer was not released";
    EXPECT_EQ(gpu_host_->live_programs(), 0) << "a program of the renderer was not released";
    helper().SetRenderTarget(nullptr);
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    EXPECT_TRUE(
        gpu_host_->ReadTexture(context_.get(), scope, width, height, width * 4, bytes.data()));
    return bytes;
  }

  // The scope on the CPU into a top-down target, as bytes in memory order.
  std::vector<uint8_t> RenderCPU(ScopeType type, int32_t width, int32_t height) {
    ImageBuffer source, target;
    source.Attach(source_bytes_.data(), width_, height_, width_ * 4, 4, kFormatBGRA8, 1);
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    target.Attach(bytes.data(), width, height, width * 4, 4, kFormatBGRA8, 1);
    const FrameInfo info = host::StillFrameInfo();
    MemoryAllocator allocator;
    if (type == ScopeType::RgbParade || type == ScopeType::Waveform) {
      DrawWaveform(source, target, &allocator, &info, type, 16, 235);
    } else {
      DrawScope(source, target, &allocator, type, &info);
    }
    return bytes;
  }

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> source_bytes_;
};

// Scope boxes in which both paths place the plot alike: the vectorscope's 800:596 box
// holds the GPU's centred square where the CPU panel has it.
TEST_F(ScopeGPUTest, ComposedPicturesAgreeWithTheCPU) {
  const struct {
    ScopeType type;
    int32_t width, height;
    double mean;    // largest mean difference allowed
    double within;  // smallest share within 64/255
  } cases[] = {
      {ScopeType::VectorClassic, 402, 300, 4.0, 0.98},
      {ScopeType::VectorColor, 402, 300, 4.0, 0.98},
      {ScopeType::VectorSat, 402, 300, 4.0, 0.98},
      {ScopeType::RgbParade, 372, 300, 6.0, 0.95},
      {ScopeType::Waveform, 372, 300, 6.0, 0.95},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> gpu = RenderGPU(c.type, c.width, c.height);
    const std::vector<uint8_t> cpu = RenderCPU(c.type, c.width, c.height);
    const Difference d = Compare(gpu, cpu);
    EXPECT_LE(d.mean, c.mean) << "type " << int(c.type);
    EXPECT_GE(d.within, c.within) << "type " << int(c.type);
  }
}

// The histogram's bands differ by design (the GPU leaves the top 20 rows to the labels,
// the CPU the panel's top 29 of 669), so the pictures are compared where no bar is: a
// fully transparent source has no counts and shows grey bands and the graticule only.
TEST_F(ScopeGPUTest, TransparentHistogramShowsNoBars) {
  std::fill(source_bytes_.begin(), source_bytes_.end(), 0);
  const std::vector<uint8_t> gpu = RenderGPU(ScopeType::Histogram, 372, 300);
  const std::vector<uint8_t> cpu = RenderCPU(ScopeType::Histogram, 372, 300);
  const Difference d = Compare(gpu, cpu);
  EXPECT_LE(d.mean, 3.0);
  EXPECT_GE(d.within, 0.99);
  for (size_t i = 0; i < gpu.size(); i += 4) {
    ASSERT_FALSE(gpu[i] == 255 && gpu[i + 1] == 255 && gpu[i + 2] == 255) << "a bar at " << i / 4;
  }
}

// A host that records the names of the textures it makes and refuses the programs whose
// fragment text holds a given word.
class RecordingHost : public host::VideoGPUHost {
 public:
  using VideoGPUHost::VideoGPUHost;
  bool CreateTexture(IGLContext* context, GPUFrame* out, const char* name, int32_t width,
                     int32_t height, uint32_t format, const void* pixels, int32_t bytes_per_row,
                     int32_t reserved) override {
    if (name != nullptr) names.emplace_back(name);
    return VideoGPUHost::CreateTexture(context, out, name, width, height, format, pixels,
                                       bytes_per_row, reserved);
  }
  bool CreateProgram(IGLContext* context, IGPUProgram** out, const char* vertex,
                     const char* fragment, const char* third, uint32_t vertex_size,
                     uint32_t fragment_size, uint32_t third_size, uint32_t vertex_length,
                     uint32_t fragment_length, uint32_t third_length, uint64_t vertex_key,
                     uint64_t fragment_key, uint64_t third_key) override {
    if (!refused.empty() && fragment != nullptr &&
        std::string(fragment, fragment_length).find(refused) != std::string::npos) {
      return false;
    }
    return VideoGPUHost::CreateProgram(context, out, vertex, fragment, third, vertex_size,
                                       fragment_size, third_size, vertex_length, fragment_length,
                                       third_length, vertex_key, fragment_key, third_key);
  }
  std::vector<std::string> names;
  std::string refused;
};

class ScopeGPUHostTest : public gputest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    recording_ = std::make_unique<RecordingHost>(context_.get());
    own_.Attach(recording_.get(), context_.get());
    own_.SetupView(1.0f, 1.0f);
  }
  void TearDown() override {
    if (recording_ != nullptr) {
      own_.Detach();
      EXPECT_EQ(recording_->live_textures(), 0);
      EXPECT_EQ(recording_->live_programs(), 0);
    }
    recording_.reset();
    GLTest::TearDown();
  }
  // A texture of the recording host, released when the test ends.
  GPUFrame* Make(int32_t width, int32_t height, uint32_t format, const void* pixels) {
    GPUFrame& frame = frames_.emplace_back();
    EXPECT_TRUE(recording_->CreateTexture(context_.get(), &frame, nullptr, width, height, format,
                                          pixels, width * gputest::BytesPerPixel(format), 0));
    recording_->names.clear();
    return &frame;
  }
  void ReleaseAll() {
    for (GPUFrame& frame : frames_) recording_->ReleaseTexture(&frame);
  }

  std::unique_ptr<RecordingHost> recording_;
  GPUHelper own_;
  std::deque<GPUFrame> frames_;
};

TEST_F(ScopeGPUHostTest, BackgroundsByTheirNamesAndFailures) {
  const Image picture = gputest::RandomImage(16, 9, kFormatBGRA8, 5);
  const std::vector<uint8_t> bytes = picture.Bytes();
  GPUFrame* source = Make(16, 9, kFormatBGRA8, bytes.data());
  const std::vector<uint8_t> marked(120 * 90 * 4, 7);
  GPUFrame* scope = Make(120, 90, kFormatBGRA8, marked.data());
  MemoryAllocator allocator;
  const FrameInfo info = host::StillFrameInfo();
  RenderWaveformScopeGPU(source, scope, &own_, &allocator, ScopeType::Waveform, -1, -1);
  EXPECT_TRUE(RenderVectorScopeGPU(source, scope, &own_, &allocator, ScopeType::VectorColor, &info,
                                   nullptr));
  RenderHistogramScopeGPU(source, scope, &own_, &allocator);
  EXPECT_EQ(recording_->names,
            (std::vector<std::string>{"WAVEFORM_BACKGROUND", "VECTOR_SCOPE_BACKGROUND",
                                      "HISTOGRAM_BACKGROUND"}));
  EXPECT_EQ(recording_->live_textures(), 2);

  // Without the composite program nothing is drawn and the vectorscope says so.
  GPUFrame* untouched = Make(120, 90, kFormatBGRA8, marked.data());
  recording_->refused = "SwapChannelsSrc0";
  EXPECT_FALSE(RenderVectorScopeGPU(source, untouched, &own_, &allocator, ScopeType::VectorClassic,
                                    &info, nullptr));
  RenderWaveformScopeGPU(source, untouched, &own_, &allocator, ScopeType::RgbParade, 16, 235);
  RenderHistogramScopeGPU(source, untouched, &own_, &allocator);
  own_.SetRenderTarget(nullptr);
  std::vector<uint8_t> after(marked.size());
  EXPECT_TRUE(recording_->ReadTexture(context_.get(), untouched, 120, 90, 120 * 4, after.data()));
  EXPECT_EQ(after, marked);
  EXPECT_EQ(recording_->live_programs(), 0);
  ReleaseAll();
}

// Bad frames: a 1 x 1 source, a source format the scopes do not read, a scope texture smaller than
// the backgrounds, null frames; every texture given back.
TEST_F(ScopeGPUHostTest, OddFramesReleaseEverything) {
  const std::vector<uint8_t> pixel(16 * 4, 200);
  const struct {
    int32_t source_width, source_height;
    uint32_t source_format;
    int32_t scope_width, scope_height;
  } cases[] = {{1, 1, kFormatBGRA8, 40, 30},
               {2, 2, kFormatGPUARGB, 50, 40},
               {4, 4, kFormatBGRAF, 1, 1},
               {3, 1, kFormatARGB8, 7, 25}};
  MemoryAllocator allocator;
  for (const auto& c : cases) {
    GPUFrame* source = Make(c.source_width, c.source_height, c.source_format, pixel.data());
    GPUFrame* scope = Make(c.scope_width, c.scope_height, kFormatBGRA8, nullptr);
    for (int32_t field : {3, 1}) {
      FrameInfo info = host::StillFrameInfo();
      info.field_code = static_cast<int16_t>(field);
      for (ScopeType type :
           {ScopeType::VectorClassic, ScopeType::VectorColor, ScopeType::VectorSat}) {
        RenderVectorScopeGPU(source, scope, &own_, &allocator, type, &info, nullptr);
      }
      RenderWaveformScopeGPU(source, scope, &own_, &allocator, ScopeType::RgbParade, 16, 235);
      RenderWaveformScopeGPU(source, scope, &own_, &allocator, ScopeType::Waveform, 300, -5);
      RenderHistogramScopeGPU(source, scope, &own_, &allocator);
      EXPECT_EQ(recording_->live_textures(), static_cast<int32_t>(frames_.size()));
    }
  }
  GPUFrame* scope = &frames_.back();
  RenderWaveformScopeGPU(nullptr, scope, &own_, &allocator, ScopeType::Waveform, -1, -1);
  RenderHistogramScopeGPU(scope, nullptr, &own_, &allocator);
  EXPECT_FALSE(RenderVectorScopeGPU(scope, scope, nullptr, &allocator, ScopeType::VectorClassic,
                                    nullptr, nullptr));
  EXPECT_EQ(recording_->live_programs(), 0);
  ReleaseAll();
}

// The GPU outline covers the CPU outline's pixels exactly.
TEST_F(ScopeGPUTest, RegionOutlineAsOnTheCPU) {
  const RegionRect cases[] = {{2, 3, 10, 6}, {0, 0, 24, 16}, {20, 5, 10, 2},
                              {5, 14, 1, 9}, {1, 1, 1, 1},   {30, 30, 4, 4}};
  for (const RegionRect& rect : cases) {
    std::vector<uint8_t> cpu(24 * 16 * 4, 0);
    ImageBuffer view;
    view.Attach(cpu.data(), 24, 16, 24 * 4, 4, kFormatBGRA8, 0);
    DrawRegionOutline(view, rect);
    const Image black = gputest::RandomImage(24, 16, kFormatBGRA8, 1);
    Image clear = black;
    std::fill(clear.samples.begin(), clear.samples.end(), 0.0f);
    GPUFrame* target = UploadKept(clear);
    DrawRegionOutlineGPU(helper(), *target, rect);
    helper().SetRenderTarget(nullptr);
    const Image gpu = Download(*target);
    EXPECT_EQ(gpu.Bytes(), cpu) << rect.x << "," << rect.y << " " << rect.width << "x"
                                << rect.height;
  }
}

}  // namespace
