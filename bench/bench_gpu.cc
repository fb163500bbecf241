// The GPU passes at 1920 x 1080 on the headless GL context (llvmpipe on a machine without
// a GPU), each beside its CPU counterpart as the peer: the image operations where they have
// the same operation, else OpenCV on one thread. GPU times include the upload-free draw
// and a glFinish, so they count the whole rendering of the pass.

#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "framework/image_buffer.h"
#include "gpu/gpu_pass_helper.h"
#include "host/gpu/gl_context_object.h"
#include "host/gpu/headless_gl.h"
#include "host/gpu/video_gpu_host.h"
#include "imageops/image_copies.h"

namespace {

using bench::kHeight;
using bench::kWidth;

// The GL stack shared by every benchmark; null when this machine has no EGL display.
struct GpuStack {
  // The members are declared in the order they depend on each other: host holds a pointer to
  // context, and helper is attached to both. Destruction would run in reverse, with the GL context
  // going last. A null gl marks the whole stack as unusable.
  std::unique_ptr<host::HeadlessGL> gl;
  std::unique_ptr<host::GLContextObject> context;
  std::unique_ptr<host::VideoGPUHost> host;
  GPUHelper helper;
  std::string error;

  // HeadlessGL has to come first, as the objects after it work on its context. When it cannot be
  // created the constructor returns early, leaving context and host null and helper unattached.
  GpuStack() {
    gl = host::HeadlessGL::Create(&error);
    if (gl == nullptr) return;
    context = std::make_unique<host::GLContextObject>();
    host = std::make_unique<host::VideoGPUHost>(context.get());
    helper.Attach(host.get(), context.get());
    helper.SetupView(1.0f, 1.0f);
  }
};

// The stack is built on the first call and never deleted, so no GL teardown runs at program exit.
// A failed creation is not tried again: gl stays null and later calls return null too.
GpuStack* Stack() {
  static GpuStack* stack = new GpuStack();
  return stack->gl != nullptr ? stack : nullptr;
}

// The seed is fixed and std::mt19937 is defined exactly by the standard, so each call with the
// same size gives the same bytes, in this run and the next. The cast keeps the low 8 bits of each
// 32-bit draw.
std::vector<uint8_t> RandomBytes(size_t size) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Four floats take 4 x 4 = 16 bytes, four 8-bit channels take 4. Anything that is not one of the
// two float formats counts as 4, so pass four-channel formats only; a gray format would get the
// wrong size.
int32_t BytesPerPixel(uint32_t format) {
  return format == kFormatBGRAF || format == kFormatARGBF ? 16 : 4;
}

// A random frame of that format on the GPU, released at the end of the benchmark.
class Texture {
 public:
  Texture(GpuStack* stack, uint32_t format, int32_t width = kWidth, int32_t height = kHeight)
      : stack_(stack) {
    const int32_t bpp = BytesPerPixel(format);
    std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(width) * height * bpp);
    if (format == kFormatBGRAF || format == kFormatARGBF) {
      // Random bytes read as floats would include NaNs, infinities and huge values, so float
      // frames get a repeating ramp within 0..1 instead: sample 0 is 0, sample 250 is 250/251 =
      // 0.996, and sample 251 starts again at 0.
      auto* samples = reinterpret_cast<float*>(bytes.data());
      for (size_t i = 0; i < bytes.size() / 4; ++i) samples[i] = static_cast<float>(i % 251) / 251;
    }
    // The rows are packed without padding, so the pitch is width * bpp. The byte vector dies with
    // this constructor, so the upload has to be finished with it when the call returns.
    stack_->helper.CreateTexture(&frame_, width, height, format, bytes.data(), width * bpp);
  }
  ~Texture() { stack_->helper.ReleaseTexture(&frame_); }
  GPUFrame* get() { return &frame_; }

 private:
  GpuStack* stack_;
  GPUFrame frame_{};
};

// The source is width x height, the destination a whole frame.
template <typename Pass>
void RunGpu(benchmark::State& state, uint32_t source_format, uint32_t destination_format, Pass pass,
            int32_t width = kWidth, int32_t height = kHeight) {
  // Textures are created before the loop and released after it, so neither upload nor release is
  // timed. pass is called with the helper, the source and the destination, and returns false when
  // it fails.
  GpuStack* stack = Stack();
  if (stack == nullptr) {
    state.SkipWithError("no EGL display");
    return;
  }
  Texture source(stack, source_format, width, height);
  Texture destination(stack, destination_format);
  GPUPassHelper passes(&stack->helper);
  for (auto _ : state) {
    if (!pass(passes, source.get(), destination.get())) {
      state.SkipWithError("the pass failed");
      break;
    }
    // GL calls may return before the drawing is done. Without this wait an iteration could end
    // with its work still queued, and the loop would measure little more than the submission.
    glFinish();
  }
  // Counts a whole 1920 x 1080 frame at the source's pixel size even when the source is smaller:
  // the scaled copy reports 8,294,400 bytes, not the 3,686,400 of its 1280 x 720 input, and so
  // does its OpenCV peer.
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * BytesPerPixel(source_format));
}

// A CPU frame of that format with random bytes.
struct CpuFrame {
  // view is attached to this storage, so the vector must not be resized or replaced once the
  // constructor has run.
  std::vector<uint8_t> bytes;
  ImageBuffer view;
  explicit CpuFrame(uint32_t format) {
    const int32_t bpp = BytesPerPixel(format);
    // Float frames keep the raw random bits here, unlike Texture, so they can hold NaNs. The one
    // float job that uses them copies pixels without computing on them; a job with arithmetic
    // would need real sample values.
    bytes = RandomBytes(static_cast<size_t>(kWidth) * kHeight * bpp);
    view.Attach(bytes.data(), kWidth, kHeight, kWidth * bpp, bpp, format, 0);
  }
};

// DoNotOptimize makes the compiler treat the output as used, so the writes cannot be dropped. The
// bytes reported are those of the source frame, the same figure RunGpu gives for that format.
template <typename Operation>
void RunCpu(benchmark::State& state, uint32_t source_format, uint32_t destination_format,
            Operation operation) {
  CpuFrame source(source_format), destination(destination_format);
  for (auto _ : state) {
    operation(&source.view, &destination.view);
    benchmark::DoNotOptimize(destination.bytes.data());
  }
  bench::SetFrameBytes(state, source.bytes.size());
}

// Copies: the same order, and the swapped order.
void CopyGpu(benchmark::State& state) {
  RunGpu(state, kFormatBGRA8, kFormatBGRA8,
         [](GPUPassHelper& p, GPUFrame* s, GPUFrame* d) { return p.Copy(s, d); });
}
void CopyCpu(benchmark::State& state) {
  RunCpu(state, kFormatBGRA8, kFormatBGRA8, CopyImage);
}
// The pass is the same Copy as in CopyGpu; the swap comes from the two textures having different
// formats. On the CPU it takes another function, ReverseChannelOrder.
void SwapCopyGpu(benchmark::State& state) {
  RunGpu(state, kFormatARGB8, kFormatBGRA8,
         [](GPUPassHelper& p, GPUFrame* s, GPUFrame* d) { return p.Copy(s, d); });
}
void SwapCopyCpu(benchmark::State& state) {
  RunCpu(state, kFormatARGB8, kFormatBGRA8, ReverseChannelOrder);
}
void FloatCopyGpu(benchmark::State& state) {
  RunGpu(state, kFormatBGRAF, kFormatBGRAF,
         [](GPUPassHelper& p, GPUFrame* s, GPUFrame* d) { return p.Copy(s, d); });
}
void FloatCopyCpu(benchmark::State& state) {
  RunCpu(state, kFormatBGRAF, kFormatBGRAF, CopyImage);
}
void AlphaToChannelGpu(benchmark::State& state) {
  RunGpu(state, kFormatBGRA8, kFormatBGRA8, [](GPUPassHelper& p, GPUFrame* s, GPUFrame* d) {
    return p.CopyAlphaToChannel(s, d, 0, 1);
  });
}
void AlphaToChannelCpu(benchmark::State& state) {
  // In BGRA order channel 3 is alpha and channel 1 is green, so alpha lands in green.
  RunCpu(state, kFormatBGRA8, kFormatBGRA8,
         [](const ImageBuffer* s, ImageBuffer* d) { return CopyChannel(s, d, 3, 1); });
}
// A 1280 x 720 frame scaled up to the whole frame with linear filtering.
constexpr int32_t kSmallWidth = 1280;
constexpr int32_t kSmallHeight = 720;
void ScaledCopyGpu(benchmark::State& state) {
  RunGpu(
      state, kFormatBGRA8, kFormatBGRA8,
      [](GPUPassHelper& p, GPUFrame* s, GPUFrame* d) { return p.ScaledCopy(s, d); }, kSmallWidth,
      kSmallHeight);
}
void ScaledCopyOpenCV(benchmark::State& state) {
  std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(kSmallWidth) * kSmallHeight * 4);
  const cv::Mat source(kSmallHeight, kSmallWidth, CV_8UC4, bytes.data());
  cv::Mat destination(kHeight, kWidth, CV_8UC4);
  for (auto _ : state) {
    // With the target size given, the two zero scale factors are worked out from it: 1920 / 1280 =
    // 1080 / 720 = 1.5. destination already has that size and type, so it is not reallocated.
    cv::resize(source, destination, destination.size(), 0, 0, cv::INTER_LINEAR);
    benchmark::DoNotOptimize(destination.data);
  }
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

// A 9 x 9 box.
void BoxBlurGpu(benchmark::State& state) {
  RunGpu(state, kFormatBGRA8, kFormatBGRA8,
         [](GPUPassHelper& p, GPUFrame* s, GPUFrame* d) { return p.BoxBlur(s, d, 9, 9, nullptr); });
}
void BoxBlurOpenCV(benchmark::State& state) {
  CpuFrame source(kFormatBGRA8), destination(kFormatBGRA8);
  const cv::Mat in(kHeight, kWidth, CV_8UC4, source.bytes.data());
  cv::Mat out(kHeight, kWidth, CV_8UC4, destination.bytes.data());
  for (auto _ : state) {
    // The anchor (-1, -1) means the centre of the box, so it reaches 4 pixels to each side, and
    // the edge pixels are repeated beyond the border.
    cv::blur(in, out, cv::Size(9, 9), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(out.data);
  }
  bench::SetFrameBytes(state, source.bytes.size());
}

// Alpha grown or shrunk with radius 20 (a reach of 10 pixels): on the CPU, the alpha plane
// taken out, dilated or eroded with a 21 x 21 ellipse, and put back.
void MorphologyGpu(benchmark::State& state, bool grow) {
  RunGpu(state, kFormatBGRA8, kFormatBGRA8, [grow](GPUPassHelper& p, GPUFrame* s, GPUFrame* d) {
    return p.GrowShrinkAlpha(s, d, 20, false, 0, grow, nullptr);
  });
}
void MorphologyOpenCV(benchmark::State& state, bool grow) {
  CpuFrame source(kFormatBGRA8), destination(kFormatBGRA8);
  const cv::Mat in(kHeight, kWidth, CV_8UC4, source.bytes.data());
  cv::Mat out(kHeight, kWidth, CV_8UC4, destination.bytes.data());
  // A reach of 10 pixels on both sides of the centre gives 2 x 10 + 1 = 21. The shape is built
  // once, outside the timed loop.
  const cv::Mat shape = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(21, 21));
  cv::Mat alpha, changed;
  for (auto _ : state) {
    // The whole picture is copied first because insertChannel below replaces channel 3 alone;
    // without the copy, the colour in out would stay the destination's random bytes. alpha and
    // changed are allocated in the first iteration and reused afterwards.
    in.copyTo(out);
    cv::extractChannel(in, alpha, 3);
    if (grow) {
      cv::dilate(alpha, changed, shape);
    } else {
      cv::erode(alpha, changed, shape);
    }
    cv::insertChannel(changed, out, 3);
    benchmark::DoNotOptimize(out.data);
  }
  bench::SetFrameBytes(state, source.bytes.size());
}
// BENCHMARK registers a function that takes just the state, so this wrapper and the three after it
// fix the direction.
void GrowAlphaGpu(benchmark::State& state) {
  MorphologyGpu(state, true);
}
void GrowAlphaOpenCV(benchmark::State& state) {
  MorphologyOpenCV(state, true);
}
void ShrinkAlphaGpu(benchmark::State& state) {
  MorphologyGpu(state, false);
}
void ShrinkAlphaOpenCV(benchmark::State& state) {
  MorphologyOpenCV(state, false);
}

}  // namespace

// The name before the slash is the job and the part after it the contender, so both sides of a
// pair must spell the job alike.
BENCHMARK(CopyGpu)->Name("gpu_copy_bgra8/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(CopyCpu)->Name("gpu_copy_bgra8/cpu")->Unit(benchmark::kMillisecond);
BENCHMARK(SwapCopyGpu)->Name("gpu_swap_copy_argb8/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(SwapCopyCpu)->Name("gpu_swap_copy_argb8/cpu")->Unit(benchmark::kMillisecond);
BENCHMARK(FloatCopyGpu)->Name("gpu_copy_bgraf/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(FloatCopyCpu)->Name("gpu_copy_bgraf/cpu")->Unit(benchmark::kMillisecond);
BENCHMARK(AlphaToChannelGpu)->Name("gpu_alpha_to_channel/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(AlphaToChannelCpu)->Name("gpu_alpha_to_channel/cpu")->Unit(benchmark::kMillisecond);
BENCHMARK(ScaledCopyGpu)
    ->Name("gpu_scaled_copy_720_to_1080/kestrova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScaledCopyOpenCV)
    ->Name("gpu_scaled_copy_720_to_1080/opencv")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BoxBlurGpu)->Name("gpu_box_blur_9/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(BoxBlurOpenCV)->Name("gpu_box_blur_9/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(GrowAlphaGpu)->Name("gpu_grow_alpha_20/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(GrowAlphaOpenCV)->Name("gpu_grow_alpha_20/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(ShrinkAlphaGpu)->Name("gpu_shrink_alpha_20/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(ShrinkAlphaOpenCV)->Name("gpu_shrink_alpha_20/opencv")->Unit(benchmark::kMillisecond);
