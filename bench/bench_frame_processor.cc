// The frame processor's operations on 1920 x 1080 host frames, beside OpenCV and
// libswscale (one thread) doing the same job on the same data. Resizes scale 1920 x 1080
// to 1280 x 720, or a 960 x 540 block up to 1920 x 1080; a job's frame_bytes is the size
// of the frame it writes.

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/bench_colour_peers.h"
#include "bench/bench_frame.h"
#include "bench/bench_report.h"
#include "host/com_ptr.h"
#include "imageops/frame_processor.h"

namespace {

using bench::Frame;
using bench::Run;

constexpr int kSmallWidth = 1280;
constexpr int kSmallHeight = 720;
// Left, top, right and bottom, the last two inclusive: 1439 - 480 + 1 = 960 columns and 809 - 270
// + 1 = 540 rows.
constexpr int32_t kBlock[4] = {480, 270, 1439, 809};  // 960 x 540 in the middle

// The descriptor starts zeroed, so a field that ToHostFrame leaves alone reads as 0. The jobs keep
// the Frame alive beside the descriptor for as long as they use it.
HostFrame HostFrameOf(const Frame& frame) {
  HostFrame host{};
  frame.view.ToHostFrame(&host);
  return host;
}

// The service as a host holds it: one reference, released at the end.
host::ComPtr<IFrameProcessor> NewService() {
  return host::ComPtr<IFrameProcessor>(new FrameProcessor());
}

// A libswscale context on one thread.
class Scaler {
 public:
  // The context is allocated bare and described through named options. They must all be set before
  // sws_init_context, which builds the scaler from them.
  Scaler(int src_width, int src_height, AVPixelFormat src_format, int dst_width, int dst_height,
         AVPixelFormat dst_format, int flags)
      : context_(sws_alloc_context()), src_height_(src_height) {
    av_opt_set_int(context_, "srcw", src_width, 0);
    av_opt_set_int(context_, "srch", src_height, 0);
    av_opt_set_int(context_, "src_format", src_format, 0);
    av_opt_set_int(context_, "dstw", dst_width, 0);
    av_opt_set_int(context_, "dsth", dst_height, 0);
    av_opt_set_int(context_, "dst_format", dst_format, 0);
    // The flags choose the scaling method, such as SWS_POINT or SWS_BICUBIC.
    av_opt_set_int(context_, "sws_flags", flags, 0);
    av_opt_set_int(context_, "threads", 1, 0);
    // A peer that cannot run would time nothing: the benchmark stops instead.
    if (sws_init_context(context_, nullptr, nullptr) < 0) {
      std::fprintf(stderr, "libswscale refused a %dx%d to %dx%d context\n", src_width, src_height,
                   dst_width, dst_height);
      std::abort();
    }
  }
  // The context belongs to this object alone; a copy would free it a second time, which is why
  // copying is deleted below.
  ~Scaler() { sws_freeContext(context_); }
  Scaler(const Scaler&) = delete;
  Scaler& operator=(const Scaler&) = delete;

  // Scales one whole packed picture in a single slice from row 0. The picture must have the sizes
  // and formats given to the constructor, as nothing here checks them.
  void Scale(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride) {
    // libswscale takes arrays of four planes. The packed formats used here keep everything in the
    // first, so the others are null with a stride of 0.
    const uint8_t* const in[4] = {src, nullptr, nullptr, nullptr};
    const int in_strides[4] = {src_stride, 0, 0, 0};
    uint8_t* const out[4] = {dst, nullptr, nullptr, nullptr};
    const int out_strides[4] = {dst_stride, 0, 0, 0};
    sws_scale(context_, in, in_strides, 0, src_height_, out, out_strides);
  }

 private:
  SwsContext* context_;
  // Kept because sws_scale wants the height of the slice on each call.
  int src_height_;
};

// ---- Copies and resizes

void Copy(benchmark::State& s) {
  // As in the jobs that follow, the service, the frames and their descriptors are made before Run,
  // so that the timed body is the call alone.
  const auto p = NewService();
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  HostFrame src = HostFrameOf(a), dst = HostFrameOf(b);
  Run(s, b.Bytes(), [&] { p->CopyFrame(&src, &dst); });
}
void CopyCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC4);
  // The destination already has the source's size and type, so copyTo reuses its memory and the
  // time holds no allocation.
  Run(s, b.Bytes(), [&] { src.copyTo(dst); });
}

// The mode is a template argument because BENCHMARK registers a plain function: each mode becomes
// a function of its own.
template <uint32_t kMode>
void Shrink(benchmark::State& s) {
  const auto p = NewService();
  // The 4 is what the format would give anyway; it is written out to reach the width and height
  // parameters after it.
  Frame a(kFormatBGRA8), b(kFormatBGRA8, 4, kSmallWidth, kSmallHeight);
  HostFrame src = HostFrameOf(a), dst = HostFrameOf(b);
  Run(s, b.Bytes(), [&] { p->Resize(&src, &dst, kMode); });
}
template <int kInterpolation>
void ShrinkCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8, 4, kSmallWidth, kSmallHeight);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC4);
  // The zero factors make OpenCV take the scale from the sizes, here 1920 / 1280 = 1.5 in both
  // directions.
  Run(s, b.Bytes(), [&] { cv::resize(src, dst, dst.size(), 0, 0, kInterpolation); });
}
template <int kFlags>
void ShrinkSws(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8, 4, kSmallWidth, kSmallHeight);
  // The context is set up once, outside the loop, so its preparation is not part of the time.
  Scaler scaler(bench::kWidth, bench::kHeight, AV_PIX_FMT_BGRA, kSmallWidth, kSmallHeight,
                AV_PIX_FMT_BGRA, kFlags);
  Run(s, b.Bytes(), [&] { scaler.Scale(a.view.data, a.view.stride, b.view.data, b.view.stride); });
}

template <uint32_t kFormat>
void EnlargeBlock(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormat), b(kFormat);
  // Both descriptors cover full frames; the block alone limits what is read from the source.
  HostFrame src = HostFrameOf(a), dst = HostFrameOf(b);
  Run(s, b.Bytes(), [&] { p->ResizeRect(&src, kBlock, &dst, kFrameResizeLinear); });
}
template <int kType>
void EnlargeBlockCv(benchmark::State& s) {
  // The OpenCV type picks the matching frame format: bytes for CV_8UC4, otherwise floats. An
  // instance with a third type would need its own case.
  Frame a(kType == CV_8UC4 ? kFormatBGRA8 : kFormatBGRAF),
      b(kType == CV_8UC4 ? kFormatBGRA8 : kFormatBGRAF);
  // This is a header over the block inside the full frame: no pixels are copied and the stride
  // stays that of the frame. cv::Rect wants a width and a height, hence the + 1 on the inclusive
  // edges.
  const cv::Mat src = a.Mat(kType)(
      cv::Rect(kBlock[0], kBlock[1], kBlock[2] - kBlock[0] + 1, kBlock[3] - kBlock[1] + 1));
  cv::Mat dst = b.Mat(kType);
  Run(s, b.Bytes(), [&] { cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_LINEAR); });
}
void EnlargeBlockSws(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  const int width = kBlock[2] - kBlock[0] + 1, height = kBlock[3] - kBlock[1] + 1;
  Scaler scaler(width, height, AV_PIX_FMT_BGRA, bench::kWidth, bench::kHeight, AV_PIX_FMT_BGRA,
                SWS_BILINEAR);
  // The block starts 270 rows down and 480 x 4 = 1920 bytes into the row. Passing the full frame's
  // stride below makes the next row start right under it.
  const uint8_t* block = a.view.Row(kBlock[1]) + kBlock[0] * 4;
  Run(s, b.Bytes(), [&] { scaler.Scale(block, a.view.stride, b.view.data, b.view.stride); });
}

// ---- Packed 4:2:2

void Unpack(benchmark::State& s) {
  const auto p = NewService();
  // The explicit 2 overrides the four bytes that the format implies: packed 4:2:2 takes two bytes
  // per pixel, 3840 for a row of 1920. The format passed still selects the byte pattern that fills
  // the frame.
  Frame yuv(kFormatBGRA8, 2), bgra(kFormatBGRA8);
  HostFrame src = HostFrameOf(yuv), dst = HostFrameOf(bgra);
  Run(s, bgra.Bytes(), [&] { p->YUV422ToBGRA(&src, &dst, 255); });
}
void UnpackCv(benchmark::State& s) {
  Frame yuv(kFormatBGRA8, 2), bgra(kFormatBGRA8);
  // Two channels per pixel is the layout cvtColor expects for YUY2: luma in the first, the two
  // chroma samples by turns in the second.
  cv::Mat src = yuv.Mat(CV_8UC2), dst = bgra.Mat(CV_8UC4);
  Run(s, bgra.Bytes(), [&] { cv::cvtColor(src, dst, cv::COLOR_YUV2BGRA_YUY2); });
}
void UnpackSws(benchmark::State& s) {
  Frame yuv(kFormatBGRA8, 2), bgra(kFormatBGRA8);
  // Both sizes are the same, so this context converts the format and scales nothing.
  Scaler scaler(bench::kWidth, bench::kHeight, AV_PIX_FMT_YUYV422, bench::kWidth, bench::kHeight,
                AV_PIX_FMT_BGRA, SWS_POINT);
  Run(s, bgra.Bytes(),
      [&] { scaler.Scale(yuv.view.data, yuv.view.stride, bgra.view.data, bgra.view.stride); });
}
void Pack(benchmark::State& s) {
  const auto p = NewService();
  Frame bgra(kFormatBGRA8), yuv(kFormatBGRA8, 2);
  HostFrame src = HostFrameOf(bgra), dst = HostFrameOf(yuv);
  // The bytes counted are those of the 4:2:2 frame: 1920 x 1080 x 2 = 4147200.
  Run(s, yuv.Bytes(), [&] { p->BGRAToYUV422(&src, &dst); });
}
// OpenCV has no packing into 4:2:2; its nearest job is the full 4:4:4 conversion.
void PackCv(benchmark::State& s) {
  // Three bytes per pixel make this output 6220800 bytes, half as much again as the 4:2:2 frame,
  // so compare the times with the other two rather than a rate per byte.
  Frame bgra(kFormatBGRA8), yuv(kFormatBGRA8, 3);
  cv::Mat src = bgra.Mat(CV_8UC4), dst = yuv.Mat(CV_8UC3);
  Run(s, yuv.Bytes(), [&] { cv::cvtColor(src, dst, cv::COLOR_BGR2YUV); });
}
void PackSws(benchmark::State& s) {
  Frame bgra(kFormatBGRA8), yuv(kFormatBGRA8, 2);
  Scaler scaler(bench::kWidth, bench::kHeight, AV_PIX_FMT_BGRA, bench::kWidth, bench::kHeight,
                AV_PIX_FMT_YUYV422, SWS_POINT);
  Run(s, yuv.Bytes(),
      [&] { scaler.Scale(bgra.view.data, bgra.view.stride, yuv.view.data, yuv.view.stride); });
}

// ---- Channels

void Reverse(benchmark::State& s) {
  const auto p = NewService();
  // ARGB8 also takes four bytes per pixel, so the two frames match in size.
  Frame a(kFormatBGRA8), b(kFormatARGB8);
  HostFrame src = HostFrameOf(a), dst = HostFrameOf(b);
  Run(s, b.Bytes(), [&] { p->ReverseChannelOrder(&src, &dst); });
}
void ReverseCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatARGB8);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC4);
  // Pairs of source and destination channel: 0 to 3, 1 to 2, 2 to 1 and 3 to 0 turn B G R A into A
  // R G B. The last argument of mixChannels counts pairs, 4, not the eight numbers.
  const int pairs[] = {0, 3, 1, 2, 2, 1, 3, 0};
  Run(s, b.Bytes(), [&] { cv::mixChannels(&src, 1, &dst, 1, pairs, 4); });
}
void SetAlpha(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRA8);
  HostFrame frame = HostFrameOf(a);
  Run(s, a.Bytes(), [&] { p->SetChannel(&frame, 3, 255); });
}
void SetAlphaCv(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  cv::Mat m = a.Mat(CV_8UC4);
  // The constant channel is filled before the loop, so the time covers copying it into channel 3,
  // not making it.
  const cv::Mat opaque(bench::kHeight, bench::kWidth, CV_8UC1, cv::Scalar(255));
  const int pairs[] = {0, 3};
  Run(s, a.Bytes(), [&] { cv::mixChannels(&opaque, 1, &m, 1, pairs, 1); });
}
void Reorder(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRA8);
  HostFrame frame = HostFrameOf(a);
  // The order swaps channels 0 and 2 and keeps 1 and 3. It is its own inverse, so two passes in
  // place bring the first picture back.
  const uint32_t order[4] = {2, 1, 0, 3};
  Run(s, a.Bytes(), [&] { p->ReorderChannels(&frame, order); });
}
void ReorderCv(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  cv::Mat m = a.Mat(CV_8UC4);
  Run(s, a.Bytes(), [&] { cv::cvtColor(m, m, cv::COLOR_BGRA2RGBA); });
}
void Extract(benchmark::State& s) {
  const auto p = NewService();
  // Gray8 takes one byte per pixel, so the frame_bytes of this job are 2073600, a quarter of what
  // is read.
  Frame a(kFormatBGRA8), b(kFormatGray8);
  HostFrame src = HostFrameOf(a), dst = HostFrameOf(b);
  // Source channel 2 goes to channel 0 of the destination, the one channel a gray frame has.
  Run(s, b.Bytes(), [&] { p->CopyChannel(&src, &dst, 2, 0); });
}
void ExtractCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatGray8);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC1);
  Run(s, b.Bytes(), [&] { cv::extractChannel(src, dst, 2); });
}
void Invert(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRA8);
  HostFrame frame = HostFrameOf(a);
  Run(s, a.Bytes(), [&] { p->InvertChannel(&frame, 1); });
}

// ---- Compositing and colour

void Composite(benchmark::State& s) {
  const auto p = NewService();
  // Three separate frames, so both inputs keep their pattern from pass to pass. The pattern also
  // fills the alpha, which varies between pixels: row 0 starts with 21, 49 and 77.
  Frame top(kFormatBGRA8), bottom(kFormatBGRA8), out(kFormatBGRA8);
  HostFrame t = HostFrameOf(top), b = HostFrameOf(bottom), o = HostFrameOf(out);
  // The output comes first in this call, unlike the calls above that take the source before the
  // destination.
  Run(s, out.Bytes(), [&] { p->AlphaComposite(&o, &t, &b, 0); });
}
void Premultiply(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRA8);
  HostFrame frame = HostFrameOf(a);
  Run(s, a.Bytes(), [&] { p->Premultiply(&frame); });
}
void PremultiplyCv(benchmark::State& s) {
  // The result goes to a second frame, so the source stays the same for each pass.
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC4);
  // The code is named for RGBA but serves BGRA as well: the alpha is the fourth channel in both,
  // and the three colours are treated alike.
  Run(s, a.Bytes(), [&] { cv::cvtColor(src, dst, cv::COLOR_RGBA2mRGBA); });
}
void ToYCbCr(benchmark::State& s) {
  const auto p = NewService();
  // Four floats make 16 bytes per pixel, 33177600 for the frame. The OpenCV side of this job and
  // the next comes from the templates in bench_colour_peers.h.
  Frame a(kFormatARGBF), b(kFormatARGBF);
  HostFrame src = HostFrameOf(a), dst = HostFrameOf(b);
  Run(s, b.Bytes(), [&] { p->RGBToYCbCr(&src, &dst); });
}
void FromYCbCr(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatARGBF), b(kFormatARGBF);
  HostFrame src = HostFrameOf(a), dst = HostFrameOf(b);
  Run(s, b.Bytes(), [&] { p->YCbCrToRGB(&src, &dst); });
}

// ---- Flips

void Flip(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRA8);
  HostFrame frame = HostFrameOf(a);
  Run(s, a.Bytes(), [&] { p->FlipVertical(&frame); });
}
void FlipCv(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  cv::Mat m = a.Mat(CV_8UC4);
  // A flip code of 0 reverses the order of the rows. Source and destination are the same matrix,
  // so two passes restore the picture.
  Run(s, a.Bytes(), [&] { cv::flip(m, m, 0); });
}
void CopyFlip(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  HostFrame src = HostFrameOf(a), dst = HostFrameOf(b);
  Run(s, b.Bytes(), [&] { p->CopyFlipVertical(&src, &dst); });
}
void CopyFlipCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC4);
  Run(s, b.Bytes(), [&] { cv::flip(src, dst, 0); });
}

// ---- Float arithmetic

void Square(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRAF);
  HostFrame frame = HostFrameOf(a);
  Run(s, a.Bytes(), [&] { p->Square(&frame); });
}
void SquareCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  // In place on a pattern within 0..1, where repeated squaring cannot overflow: 0.5 becomes 0.25,
  // then 0.0625. No refill is needed between passes.
  Run(s, a.Bytes(), [&] { cv::multiply(m, m, m); });
}
void Root(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRAF);
  HostFrame frame = HostFrameOf(a);
  Run(s, a.Bytes(), [&] { p->SquareRoot(&frame); });
}
void RootCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  // The pattern has no negative values, so repeated roots stay within 0..1 and give no NaN.
  Run(s, a.Bytes(), [&] { cv::sqrt(m, m); });
}
void Clamp(benchmark::State& s) {
  const auto p = NewService();
  Frame a(kFormatBGRAF);
  HostFrame frame = HostFrameOf(a);
  // One limit per channel, in the order of the channels in memory; the OpenCV side uses the same
  // four numbers.
  const float t[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  Run(s, a.Bytes(), [&] { p->ClampBelow(&frame, t); });
}
void ClampCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  // The larger of value and limit is kept, so 0.05 in channel 0 becomes 0.1 and 0.5 stays. After
  // the first pass the values no longer change.
  Run(s, a.Bytes(), [&] { cv::max(m, cv::Scalar(0.1, 0.2, 0.3, 0.4), m); });
}

}  // namespace

// The job must be a string literal, as the macro joins it to the suffix by literal concatenation.
// Giving the same text to JOB, CV and SWS is what lines a job up with its peers.
#define JOB(job, fn) BENCHMARK(fn)->Name(job "/kestrova")->Unit(benchmark::kMillisecond)
#define CV(job, fn) BENCHMARK(fn)->Name(job "/opencv")->Unit(benchmark::kMillisecond)
#define SWS(job, fn) BENCHMARK(fn)->Name(job "/swscale")->Unit(benchmark::kMillisecond)

JOB("CopyFrame bgra8", Copy);
CV("CopyFrame bgra8", CopyCv);
JOB("Resize nearest to 720p", Shrink<kFrameResizeNearest>);
CV("Resize nearest to 720p", ShrinkCv<cv::INTER_NEAREST>);
SWS("Resize nearest to 720p", ShrinkSws<SWS_POINT>);
JOB("Resize linear to 720p", Shrink<kFrameResizeLinear>);
CV("Resize linear to 720p", ShrinkCv<cv::INTER_LINEAR>);
SWS("Resize linear to 720p", ShrinkSws<SWS_BILINEAR>);
JOB("Resize cubic to 720p", Shrink<kFrameResizeCubic>);
CV("Resize cubic to 720p", ShrinkCv<cv::INTER_CUBIC>);
SWS("Resize cubic to 720p", ShrinkSws<SWS_BICUBIC>);
JOB("ResizeRect linear 960x540 to 1080p bgra8", EnlargeBlock<kFormatBGRA8>);
CV("ResizeRect linear 960x540 to 1080p bgra8", EnlargeBlockCv<CV_8UC4>);
SWS("ResizeRect linear 960x540 to 1080p bgra8", EnlargeBlockSws);
// The float block is compared with OpenCV alone, since EnlargeBlockSws is written for BGRA bytes.
JOB("ResizeRect linear 960x540 to 1080p bgraf", EnlargeBlock<kFormatBGRAF>);
CV("ResizeRect linear 960x540 to 1080p bgraf", EnlargeBlockCv<CV_32FC4>);
JOB("YUV422ToBGRA", Unpack);
CV("YUV422ToBGRA", UnpackCv);
SWS("YUV422ToBGRA", UnpackSws);
JOB("BGRAToYUV422", Pack);
CV("BGRAToYUV422", PackCv);
SWS("BGRAToYUV422", PackSws);
JOB("ReverseChannelOrder bytes", Reverse);
CV("ReverseChannelOrder bytes", ReverseCv);
JOB("SetChannel alpha bytes", SetAlpha);
CV("SetChannel alpha bytes", SetAlphaCv);
JOB("ReorderChannels BGRA->RGBA", Reorder);
CV("ReorderChannels BGRA->RGBA", ReorderCv);
JOB("CopyChannel 4->1 bytes", Extract);
CV("CopyChannel 4->1 bytes", ExtractCv);
JOB("InvertChannel bytes", Invert);
JOB("AlphaComposite bgra8", Composite);
JOB("Premultiply bgra8", Premultiply);
CV("Premultiply bgra8", PremultiplyCv);
JOB("RGBToYCbCr argbf", ToYCbCr);
// The extra parentheses keep the comma between the template arguments from being read as a
// separator of macro arguments.
CV("RGBToYCbCr argbf", (bench::FromRgbKeepingAlphaCv<CV_32F, cv::COLOR_BGR2YCrCb>));
JOB("YCbCrToRGB argbf", FromYCbCr);
CV("YCbCrToRGB argbf", (bench::ToRgbCv<CV_32F, cv::COLOR_YCrCb2BGR>));
JOB("FlipVertical bgra8", Flip);
CV("FlipVertical bgra8", FlipCv);
JOB("CopyFlipVertical bgra8", CopyFlip);
CV("CopyFlipVertical bgra8", CopyFlipCv);
JOB("Square bgraf", Square);
CV("Square bgraf", SquareCv);
JOB("SquareRoot bgraf", Root);
CV("SquareRoot bgraf", RootCv);
JOB("ClampBelow bgraf", Clamp);
CV("ClampBelow bgraf", ClampCv);
