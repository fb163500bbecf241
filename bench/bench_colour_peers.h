#pragma once
// OpenCV peers of the colour-space conversions on four-channel frames. OpenCV's HSV and
// YCrCb conversions read four channels but write three, and read three but write four:
// the peer reads or writes our four-channel frame on the RGB side, so that it moves the
// same frame our conversion does.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/bench_frame.h"
#include "framework/image_buffer.h"

namespace bench {

// A three-channel OpenCV copy of a four-channel frame of `depth` samples.
inline cv::Mat ThreeChannels(const Frame& f, int depth) {
  cv::Mat out;
  cv::cvtColor(f.Mat(CV_MAKETYPE(depth, 4)), out, cv::COLOR_BGRA2BGR);
  return out;
}

// RGB to the colour space of kCode: a four-channel frame in, three channels out.
template <int kDepth, int kCode>
void FromRgbCv(benchmark::State& s) {
  Frame a(kDepth == CV_8U ? kFormatBGRA8 : kFormatBGRAF);
  cv::Mat src = a.Mat(CV_MAKETYPE(kDepth, 4)), dst;
  Run(s, a.Bytes(), [&] { cv::cvtColor(src, dst, kCode); });
}

// RGB to the colour space of kCode into a four-channel frame whose alpha stays, which is
// the job of our YCbCr conversion (it keeps the destination's alpha): OpenCV's conversion
// writes three channels, which then go into the frame's colour channels.
template <int kDepth, int kCode>
void FromRgbKeepingAlphaCv(benchmark::State& s) {
  Frame a(kDepth == CV_8U ? kFormatBGRA8 : kFormatBGRAF), b(a.view.format);
  cv::Mat src = a.Mat(CV_MAKETYPE(kDepth, 4)), dst = b.Mat(CV_MAKETYPE(kDepth, 4)), colours;
  const int pairs[] = {0, 0, 1, 1, 2, 2};
  Run(s, a.Bytes(), [&] {
    cv::cvtColor(src, colours, kCode);
    cv::mixChannels(&colours, 1, &dst, 1, pairs, 3);
  });
}

// Back to RGB: three channels in, a four-channel frame out.
template <int kDepth, int kCode>
void ToRgbCv(benchmark::State& s) {
  Frame a(kDepth == CV_8U ? kFormatBGRA8 : kFormatBGRAF), b(a.view.format);
  cv::Mat src = ThreeChannels(a, kDepth), dst = b.Mat(CV_MAKETYPE(kDepth, 4));
  Run(s, a.Bytes(), [&] { cv::cvtColor(src, dst, kCode, 4); });
}

}  // namespace bench
