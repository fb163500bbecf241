// The CPU image operations on one 1920 x 1080 frame, beside the OpenCV call that does the
// same job on the same data where there is one. A job's frame_bytes is the size of the
// largest frame it reads or writes, so "x memcpy" compares it with copying that frame once.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/bench_colour_peers.h"
#include "bench/bench_frame.h"
#include "bench/bench_report.h"
#include "framework/image_buffer.h"
#include "imageops/imageops.h"

namespace {

using bench::Frame;
using bench::kHeight;
using bench::kWidth;
using bench::Run;

// ---- Copies and channels

void CopyBytes(benchmark::State& s) {
  // The frames are made before Run, here and in the jobs below, so the lambda holds nothing but
  // the operation.
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  Run(s, b.Bytes(), [&] { CopyImage(&a.view, &b.view); });
}
void CopyBytesCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  // The Mats are headers over the frames' own pixels. copyTo writes into dst in place because its
  // size and type already match; with a mismatch OpenCV would allocate a new buffer and b would
  // stay untouched. The other peers rely on the same rule.
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC4);
  Run(s, b.Bytes(), [&] { src.copyTo(dst); });
}
void CopyFloats(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatBGRAF);
  Run(s, b.Bytes(), [&] { CopyImage(&a.view, &b.view); });
}
void CopyFloatsCv(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatBGRAF);
  cv::Mat src = a.Mat(CV_32FC4), dst = b.Mat(CV_32FC4);
  Run(s, b.Bytes(), [&] { src.copyTo(dst); });
}
void ExtractChannel(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatGray8);
  // Takes source channel 2, red in BGRA order, into channel 0, the only one of the gray frame. The
  // four-channel source is the larger frame, so its size is reported.
  Run(s, a.Bytes(), [&] { CopyChannel(&a.view, &b.view, 2, 0); });
}
void ExtractChannelCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatGray8);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC1);
  Run(s, a.Bytes(), [&] { cv::extractChannel(src, dst, 2); });
}
void InsertChannel(benchmark::State& s) {
  Frame a(kFormatGray8), b(kFormatBGRA8);
  // The reverse direction: the gray plane goes into channel 3, alpha, and the larger frame is now
  // the destination.
  Run(s, b.Bytes(), [&] { CopyChannel(&a.view, &b.view, 0, 3); });
}
void InsertChannelCv(benchmark::State& s) {
  Frame a(kFormatGray8), b(kFormatBGRA8);
  cv::Mat src = a.Mat(CV_8UC1), dst = b.Mat(CV_8UC4);
  Run(s, b.Bytes(), [&] { cv::insertChannel(src, dst, 3); });
}
void Fill(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  Run(s, a.Bytes(), [&] { FillImage(&a.view, 0x80FF2040); });
}
void FillCv(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  cv::Mat m = a.Mat(CV_8UC4);
  // The packed colour 0x80FF2040 reads as alpha 80, red FF, green 20, blue 40 in hex. A cv::Scalar
  // follows the memory order of the pixel, so for BGRA the same colour is listed from blue to
  // alpha.
  Run(s, a.Bytes(), [&] { m.setTo(cv::Scalar(0x40, 0x20, 0xFF, 0x80)); });
}
void FillFloats(benchmark::State& s) {
  Frame a(kFormatARGBF);
  Run(s, a.Bytes(), [&] { FillImage(&a.view, 0x80FF2040); });
}
void FillFloatsCv(benchmark::State& s) {
  Frame a(kFormatARGBF);
  cv::Mat m = a.Mat(CV_32FC4);
  // The same colour as in FillFloats, in ARGB order and as fractions of 255, rounded: 0x80 is
  // 128/255 = 0.502, 0xFF is 1, 0x20 is 0.125 and 0x40 is 0.251.
  Run(s, a.Bytes(), [&] { m.setTo(cv::Scalar(0.5, 1.0, 0.125, 0.25)); });
}
void SetAlpha(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  // Alpha is channel 3 in BGRA order. The ARGB jobs further down, SetAlphaFloats and
  // InvertAlphaFloats, address it as channel 0.
  Run(s, a.Bytes(), [&] { SetChannel(&a.view, 3, 255); });
}
void SwapRedBlue(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  // Channels 0 and 2 trade places while 1 and 3 stay. The order is its own inverse, so the
  // in-place job swaps red and blue in one iteration and swaps them back in the next.
  const uint32_t order[4] = {2, 1, 0, 3};
  Run(s, a.Bytes(), [&] { ReorderChannels(&a.view, order); });
}
void SwapRedBlueCv(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  cv::Mat m = a.Mat(CV_8UC4);
  Run(s, a.Bytes(), [&] { cv::cvtColor(m, m, cv::COLOR_BGRA2RGBA); });
}
void SwapRedBlueFloats(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  const uint32_t order[4] = {2, 1, 0, 3};
  Run(s, a.Bytes(), [&] { ReorderChannels(&a.view, order); });
}
void SwapRedBlueFloatsCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  Run(s, a.Bytes(), [&] { cv::cvtColor(m, m, cv::COLOR_BGRA2RGBA); });
}
void ReverseBytes(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatARGB8);
  // BGRA read backwards is ARGB, so channel i moves to channel 3 - i; the two frames need opposite
  // formats.
  Run(s, b.Bytes(), [&] { ReverseChannelOrder(&a.view, &b.view); });
}
void ReverseBytesCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatARGB8);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC4);
  // Pairs of source and destination channel: 0 to 3, 1 to 2, 2 to 1 and 3 to 0. The 4 in the call
  // counts pairs, not array entries, so the two must change together.
  const int pairs[] = {0, 3, 1, 2, 2, 1, 3, 0};
  Run(s, b.Bytes(), [&] { cv::mixChannels(&src, 1, &dst, 1, pairs, 4); });
}
void ReverseFloats(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatARGBF);
  Run(s, b.Bytes(), [&] { ReverseChannelOrder(&a.view, &b.view); });
}
void ReverseFloatsCv(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatARGBF);
  cv::Mat src = a.Mat(CV_32FC4), dst = b.Mat(CV_32FC4);
  const int pairs[] = {0, 3, 1, 2, 2, 1, 3, 0};
  Run(s, b.Bytes(), [&] { cv::mixChannels(&src, 1, &dst, 1, pairs, 4); });
}
void Flip(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  // Works in place, so two iterations in a row bring the picture back to where it was.
  Run(s, a.Bytes(), [&] { FlipVertical(&a.view); });
}
void FlipCv(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  cv::Mat m = a.Mat(CV_8UC4);
  // Flip code 0 mirrors around the horizontal axis, top to bottom; a positive code would mirror
  // left to right instead.
  Run(s, a.Bytes(), [&] { cv::flip(m, m, 0); });
}

void CopyRect(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  // Half the width times half the height is a quarter of the frame: 960 x 540 x 4 = 2,073,600
  // bytes. Both rectangles lie inside 1920 x 1080: the source ends at (1060, 590), the destination
  // at (1260, 740).
  Run(s, b.Bytes() / 4,
      [&] { CopyImageRect(&a.view, 100, 50, kWidth / 2, kHeight / 2, &b.view, 300, 200); });
}
void CopyRectCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  // Cutting a rectangle out of a Mat makes another header on the same pixels and keeps the full
  // frame's row step, so copyTo fills the rectangle inside b and leaves the rest alone.
  cv::Mat src = a.Mat(CV_8UC4)(cv::Rect(100, 50, kWidth / 2, kHeight / 2));
  cv::Mat dst = b.Mat(CV_8UC4)(cv::Rect(300, 200, kWidth / 2, kHeight / 2));
  Run(s, b.Bytes() / 4, [&] { src.copyTo(dst); });
}
void ExtractFloatChannel(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatGrayF);
  Run(s, a.Bytes(), [&] { CopyChannel(&a.view, &b.view, 2, 0); });
}
void ExtractFloatChannelCv(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatGrayF);
  cv::Mat src = a.Mat(CV_32FC4), dst = b.Mat(CV_32FC1);
  Run(s, a.Bytes(), [&] { cv::extractChannel(src, dst, 2); });
}
void InsertFloatChannel(benchmark::State& s) {
  Frame a(kFormatGrayF), b(kFormatBGRAF);
  Run(s, b.Bytes(), [&] { CopyChannel(&a.view, &b.view, 0, 3); });
}
void InsertFloatChannelCv(benchmark::State& s) {
  Frame a(kFormatGrayF), b(kFormatBGRAF);
  cv::Mat src = a.Mat(CV_32FC1), dst = b.Mat(CV_32FC4);
  Run(s, b.Bytes(), [&] { cv::insertChannel(src, dst, 3); });
}
void SetAlphaFloats(benchmark::State& s) {
  Frame a(kFormatARGBF);
  // The value is given on the 0..255 scale although the frame holds floats, just as FillImage
  // takes a byte colour for float frames.
  Run(s, a.Bytes(), [&] { SetChannel(&a.view, 0, 255); });
}
void InvertAlpha(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  Run(s, a.Bytes(), [&] { InvertChannel(&a.view, 3); });
}
void InvertAlphaFloats(benchmark::State& s) {
  Frame a(kFormatARGBF);
  Run(s, a.Bytes(), [&] { InvertChannel(&a.view, 0); });
}
void FlipFloats(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  Run(s, a.Bytes(), [&] { FlipVertical(&a.view); });
}
void FlipFloatsCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  Run(s, a.Bytes(), [&] { cv::flip(m, m, 0); });
}

// ---- Format conversion

void BytesToFloats(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRAF);
  // The float frame is four times the size of the byte frame, 33,177,600 against 8,294,400 bytes,
  // so its size is the one reported in both directions of the conversion.
  Run(s, b.Bytes(), [&] { ConvertFormat(&a.view, &b.view); });
}
void BytesToFloatsCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRAF);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_32FC4);
  // The factor maps 255 to 1.0, and 128 to 0.502.
  Run(s, b.Bytes(), [&] { src.convertTo(dst, CV_32F, 1.0 / 255); });
}
void FloatsToBytes(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatBGRA8);
  Run(s, a.Bytes(), [&] { ConvertFormat(&a.view, &b.view); });
}
void FloatsToBytesCv(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatBGRA8);
  cv::Mat src = a.Mat(CV_32FC4), dst = b.Mat(CV_8UC4);
  // convertTo rounds and then clamps to the byte range: 0.5 becomes 127.5 and is stored as 128,
  // while 1.2 would become 306 and is stored as 255.
  Run(s, a.Bytes(), [&] { src.convertTo(dst, CV_8U, 255); });
}
void BytesToReversedFloats(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatARGBF);
  // The two formats differ in sample type and in channel order, so a single call has to do both
  // changes. FloatsToReversedBytes is the way back.
  Run(s, b.Bytes(), [&] { ConvertFormat(&a.view, &b.view); });
}
void FloatsToReversedBytes(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatBGRA8);
  Run(s, a.Bytes(), [&] { ConvertFormat(&a.view, &b.view); });
}
template <uint32_t kFormat>
void Gray(benchmark::State& s) {
  Frame a(kFormat), b(kFormat);
  Run(s, b.Bytes(), [&] { ToGray(&a.view, &b.view); });
}
// ToGray writes a four-channel frame (the luma in every colour channel, a scaled copy in
// alpha), so the peers do too: a gray plane spread back into four channels, or one
// 4 x 4 transform from the BGRA frame.
template <int kType>
void GrayCv(benchmark::State& s) {
  // The frame format follows from the Mat type, so the header and the pixels under it agree. Any
  // type other than CV_8UC4 is taken as four floats.
  const uint32_t format = kType == CV_8UC4 ? kFormatBGRA8 : kFormatBGRAF;
  Frame a(format), b(format);
  cv::Mat src = a.Mat(kType), dst = b.Mat(kType), gray;
  Run(s, b.Bytes(), [&] {
    // Goes through a one-channel plane: gray is allocated in the first iteration and reused after
    // that. GRAY2BGRA then writes full alpha, not a scaled luma, so this peer matches ToGray in
    // the channels it writes but not in the alpha values.
    cv::cvtColor(src, gray, cv::COLOR_BGRA2GRAY);
    cv::cvtColor(gray, dst, cv::COLOR_GRAY2BGRA);
  });
}
template <int kType>
void GrayTransformCv(benchmark::State& s) {
  const uint32_t format = kType == CV_8UC4 ? kFormatBGRA8 : kFormatBGRAF;
  Frame a(format), b(format);
  cv::Mat src = a.Mat(kType), dst = b.Mat(kType);
  // The weights stand in blue, green, red order to match the BGRA frame. They add up to 0.997, so
  // a white byte pixel comes out as 254.2, stored as 254.
  const float luma[3] = {0.113f, 0.586f, 0.298f};
  // Each row makes one output channel from the four input channels. Rows 0 to 2 hold the same luma
  // weights, row 3 the weights divided by 255 for alpha. Column 3 stays zero, so the input alpha
  // has no effect.
  float rows[4][4] = {};
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 3; ++i) rows[c][i] = luma[i];
    // c runs over the columns here, whereas in the line above it picks the row; one pass of the
    // outer loop thus fills a colour row and one entry of the alpha row.
    rows[3][c] = luma[c] / 255;
  }
  // The Mat points at the local array and copies nothing, so rows has to live until Run returns.
  const cv::Mat m(4, 4, CV_32F, rows);
  Run(s, b.Bytes(), [&] { cv::transform(src, dst, m); });
}
void SpreadAlpha(benchmark::State& s) {
  Frame a(kFormatGray8), b(kFormatBGRA8);
  Run(s, b.Bytes(), [&] { AlphaToColor(&a.view, &b.view); });
}
void SpreadAlphaCv(benchmark::State& s) {
  Frame a(kFormatGray8), b(kFormatBGRA8);
  cv::Mat src = a.Mat(CV_8UC1), dst = b.Mat(CV_8UC4);
  Run(s, b.Bytes(), [&] { cv::cvtColor(src, dst, cv::COLOR_GRAY2BGRA); });
}

// ---- Per-channel arithmetic

void MultiplyBytes(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  const float f[4] = {0.5f, 0.75f, 0.25f, 1.0f};
  Run(s, a.Bytes(), [&] { MultiplyByColor(&a.view, f); });
}
void MultiplyBytesCv(benchmark::State& s) {
  Frame a(kFormatBGRA8);
  cv::Mat m = a.Mat(CV_8UC4);
  // The Scalar holds the factors of MultiplyBytes on the byte scale, cut to whole numbers: 0.5 x
  // 255 = 127.5 becomes 127, 0.75 becomes 191, 0.25 becomes 63. The final scale of 1/255 brings
  // the product back into range.
  Run(s, a.Bytes(), [&] { cv::multiply(m, cv::Scalar(127, 191, 63, 255), m, 1.0 / 255); });
}
void MultiplyFloats(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  // With factors of 1 the in-place product leaves the frame as it was, however many iterations
  // run. With 0.5, a sample would halve each time and sink into denormal floats after some 126
  // rounds, which slows down many CPUs.
  const float f[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  Run(s, a.Bytes(), [&] { MultiplyByColor(&a.view, f); });
}
void MultiplyFloatsCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  Run(s, a.Bytes(), [&] { cv::multiply(m, cv::Scalar(1, 1, 1, 1), m); });
}
void Invert(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  Run(s, b.Bytes(), [&] { InvertImage(&a.view, &b.view); });
}
void InvertCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  cv::Mat src = a.Mat(CV_8UC4), dst = b.Mat(CV_8UC4);
  // For a byte, flipping the bits equals 255 - x: 200 becomes 55. Floats have no such shortcut, so
  // InvertFloatsCv subtracts from 1.
  Run(s, b.Bytes(), [&] { cv::bitwise_not(src, dst); });
}
void InvertFloats(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatBGRAF);
  Run(s, b.Bytes(), [&] { InvertImage(&a.view, &b.view); });
}
void InvertFloatsCv(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatBGRAF);
  cv::Mat src = a.Mat(CV_32FC4), dst = b.Mat(CV_32FC4);
  Run(s, b.Bytes(), [&] { cv::subtract(cv::Scalar::all(1), src, dst); });
}
void Clamp(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  const float t[4] = {0.1f, 0.2f, 0.3f, 0.0f};
  Run(s, a.Bytes(), [&] { ClampBelow(&a.view, t); });
}
void ClampCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  // Keeps the larger of sample and threshold for each channel: 0.05 in channel 0 becomes 0.1,
  // while 0.5 stays. The job is in place, so iterations after the first find nothing left to
  // raise.
  Run(s, a.Bytes(), [&] { cv::max(m, cv::Scalar(0.1, 0.2, 0.3, 0.0), m); });
}
void Square(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  Run(s, a.Bytes(), [&] { SquareImage(&a.view); });
}
void SquareCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  Run(s, a.Bytes(), [&] { cv::multiply(m, m, m); });
}
void SquareRoot(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  // Each iteration takes the root of the last one's result, so samples between 0 and 1 climb
  // towards 1: 0.25, 0.5, 0.707. The peer works in place in the same way.
  Run(s, a.Bytes(), [&] { SquareRootImage(&a.view); });
}
void SquareRootCv(benchmark::State& s) {
  Frame a(kFormatBGRAF);
  cv::Mat m = a.Mat(CV_32FC4);
  Run(s, a.Bytes(), [&] { cv::sqrt(m, m); });
}
void AddColour(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatARGBF);
  // Three values for a four-channel frame: red, green and blue in that order. The peer shows the
  // match in ARGB order, with a neutral 0 in the alpha position.
  const float v[3] = {0.1f, 0.2f, 0.3f};
  Run(s, b.Bytes(), [&] { AddConstant(&a.view, &b.view, v); });
}
void MultiplyColour(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatARGBF);
  const float v[3] = {0.5f, 0.75f, 1.25f};
  Run(s, b.Bytes(), [&] { MultiplyConstant(&a.view, &b.view, v); });
}
void MultiplyColourCv(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatARGBF);
  cv::Mat src = a.Mat(CV_32FC4), dst = b.Mat(CV_32FC4);
  // Alpha comes first in ARGB order and gets the neutral factor 1, followed by the three colour
  // factors from MultiplyColour.
  Run(s, b.Bytes(), [&] { cv::multiply(src, cv::Scalar(1, 0.5, 0.75, 1.25), dst); });
}
void AddColourCv(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatARGBF);
  cv::Mat src = a.Mat(CV_32FC4), dst = b.Mat(CV_32FC4);
  Run(s, b.Bytes(), [&] { cv::add(src, cv::Scalar(0, 0.1, 0.2, 0.3), dst); });
}
void Twist(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatARGBF);
  // One row for each output colour: three weights for red, green and blue, then an offset.
  const float m[3][4] = {
      {0.5f, 0.3f, 0.2f, 0.1f}, {0.1f, 0.8f, 0.1f, 0.0f}, {0.2f, 0.2f, 0.6f, -0.1f}};
  Run(s, b.Bytes(), [&] { ColorTwist(&a.view, &b.view, m); });
}
void TwistCv(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatARGBF);
  cv::Mat src = a.Mat(CV_32FC4), dst = b.Mat(CV_32FC4);
  // The matrix of Twist widened for ARGB pixels: row 0 copies alpha, column 0 keeps alpha out of
  // the colours. With one column more than the pixel has channels, cv::transform adds the last one
  // as an offset. For red 1, green 0.5, blue 0, the new red is 0.5 + 0.15 + 0 + 0.1 = 0.75.
  float rows[4][5] = {{1, 0, 0, 0, 0},
                      {0, 0.5f, 0.3f, 0.2f, 0.1f},
                      {0, 0.1f, 0.8f, 0.1f, 0},
                      {0, 0.2f, 0.2f, 0.6f, -0.1f}};
  const cv::Mat m(4, 5, CV_32F, rows);
  Run(s, b.Bytes(), [&] { cv::transform(src, dst, m); });
}

// ---- Colour spaces

void ToYCbCr(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatARGBF);
  Run(s, b.Bytes(), [&] { RGBToYCbCr(&a.view, &b.view); });
}
void FromYCbCr(benchmark::State& s) {
  Frame a(kFormatARGBF), b(kFormatARGBF);
  Run(s, b.Bytes(), [&] { YCbCrToRGB(&a.view, &b.view); });
}

template <uint32_t kFormat>
void ToHsv(benchmark::State& s) {
  Frame a(kFormat), b(kFormat);
  Run(s, b.Bytes(), [&] { RGBToHSV(&a.view, &b.view); });
}
template <uint32_t kFormat>
void FromHsv(benchmark::State& s) {
  // Whatever the frame holds is read as HSV; no RGBToHSV runs beforehand, so the job does not
  // depend on the other direction.
  Frame a(kFormat), b(kFormat);
  Run(s, b.Bytes(), [&] { HSVToRGB(&a.view, &b.view); });
}

// ---- Blends and compositing

template <uint32_t kFormat, int kMode>
void Blend(benchmark::State& s) {
  // The mode is a template argument, so each format and mode pair is a function of its own that
  // can be registered by itself. The names for modes 0 to 7 stand in the registrations below.
  Frame a(kFormat), b(kFormat), out(kFormat);
  Run(s, out.Bytes(), [&] { BlendImages(&a.view, &b.view, &out.view, kMode); });
}
void BlendMultiplyCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8), out(kFormatBGRA8);
  cv::Mat ma = a.Mat(CV_8UC4), mb = b.Mat(CV_8UC4), mo = out.Mat(CV_8UC4);
  // The scale is 1/256, so white times white gives 255 x 255 / 256 = 254, not 255, and 200 times
  // 100 gives 78. Alpha is multiplied along with the colours here.
  Run(s, out.Bytes(), [&] { cv::multiply(ma, mb, mo, 1.0 / 256); });
}
// OpenCV multiplies every channel; ours keeps the output's alpha, so the peer's products
// go into the output's colour channels.
void BlendMultiplyFloatsCv(benchmark::State& s) {
  Frame a(kFormatBGRAF), b(kFormatBGRAF), out(kFormatBGRAF);
  cv::Mat ma = a.Mat(CV_32FC4), mb = b.Mat(CV_32FC4), mo = out.Mat(CV_32FC4), products;
  // Copies channels 0, 1 and 2 onto themselves and leaves out channel 3, which is alpha in BGRA
  // order; mo must therefore already be allocated, as it is through out.
  const int pairs[] = {0, 0, 1, 1, 2, 2};
  Run(s, out.Bytes(), [&] {
    cv::multiply(ma, mb, products);
    cv::mixChannels(&products, 1, &mo, 1, pairs, 3);
  });
}
void BlendLightenCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8), out(kFormatBGRA8);
  cv::Mat ma = a.Mat(CV_8UC4), mb = b.Mat(CV_8UC4), mo = out.Mat(CV_8UC4);
  Run(s, out.Bytes(), [&] { cv::max(ma, mb, mo); });
}
void BlendDarkenCv(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8), out(kFormatBGRA8);
  cv::Mat ma = a.Mat(CV_8UC4), mb = b.Mat(CV_8UC4), mo = out.Mat(CV_8UC4);
  Run(s, out.Bytes(), [&] { cv::min(ma, mb, mo); });
}
void HueTransfer(benchmark::State& s) {
  Frame a(kFormatBGRA8), b(kFormatBGRA8);
  // Mode 8 gets null where Blend passes its third frame, so two frames take part and the size of
  // one is reported.
  Run(s, b.Bytes(), [&] { BlendImages(&a.view, &b.view, nullptr, 8); });
}
template <uint32_t kFormat>
void Fade(benchmark::State& s) {
  Frame a(kFormat), b(kFormat), out(kFormat);
  // The weights add up to 0.9, not 1, so the result cannot overflow a byte: 200 and 100 give 60 +
  // 60 = 120, and two white samples 229.5. FadeCv uses the same two weights and adds 0.
  Run(s, out.Bytes(), [&] { Crossfade(&a.view, &b.view, &out.view, 0.3f, 0.6f); });
}
template <int kType>
void FadeCv(benchmark::State& s) {
  Frame a(kType == CV_8UC4 ? kFormatBGRA8 : kFormatBGRAF),
      b(kType == CV_8UC4 ? kFormatBGRA8 : kFormatBGRAF),
      out(kType == CV_8UC4 ? kFormatBGRA8 : kFormatBGRAF);
  cv::Mat ma = a.Mat(kType), mb = b.Mat(kType), mo = out.Mat(kType);
  Run(s, out.Bytes(), [&] { cv::addWeighted(ma, 0.3, mb, 0.6, 0, mo); });
}
// The second argument is handed on as the flag for premultiplied input: 0 is registered as
// straight, 1 as premultiplied.
template <uint32_t kFormat, uint8_t kPremultiplied>
void Over(benchmark::State& s) {
  Frame a(kFormat), b(kFormat), out(kFormat);
  Run(s, out.Bytes(), [&] { AlphaCompositeImages(&a.view, &b.view, &out.view, kPremultiplied); });
}
template <uint32_t kFormat>
void Premultiplied(benchmark::State& s) {
  Frame a(kFormat), b(kFormat);
  // The result goes to a second frame, so each iteration starts from the same input and colours
  // are not multiplied by alpha again and again.
  Run(s, b.Bytes(), [&] { Premultiply(&a.view, &b.view); });
}
template <uint32_t kFormat>
void Layer(benchmark::State& s) {
  Frame a(kFormat), b(kFormat), out(kFormat);
  Run(s, out.Bytes(), [&] { CompositeOver(&a.view, &b.view, &out.view); });
}

}  // namespace

// The name is joined from adjacent string literals, so job has to be a literal: "CopyImage bgra8"
// becomes "CopyImage bgra8/kestrova". JOB and PEER lines for one operation need the same job text
// to end up under one name.
#define JOB(job, fn) BENCHMARK(fn)->Name(job "/kestrova")->Unit(benchmark::kMillisecond)
// Takes the peer's name as well, for a job with more than one peer; PEER fills in "opencv".
#define PEER_AS(job, peer, fn) BENCHMARK(fn)->Name(job "/" peer)->Unit(benchmark::kMillisecond)
#define PEER(job, fn) PEER_AS(job, "opencv", fn)

JOB("CopyImage bgra8", CopyBytes);
PEER("CopyImage bgra8", CopyBytesCv);
JOB("CopyImage bgraf", CopyFloats);
PEER("CopyImage bgraf", CopyFloatsCv);
JOB("CopyImageRect bgra8 960x540", CopyRect);
PEER("CopyImageRect bgra8 960x540", CopyRectCv);
JOB("CopyChannel 4->1 bytes", ExtractChannel);
PEER("CopyChannel 4->1 bytes", ExtractChannelCv);
JOB("CopyChannel 1->4 bytes", InsertChannel);
PEER("CopyChannel 1->4 bytes", InsertChannelCv);
JOB("CopyChannel 4->1 floats", ExtractFloatChannel);
PEER("CopyChannel 4->1 floats", ExtractFloatChannelCv);
JOB("CopyChannel 1->4 floats", InsertFloatChannel);
PEER("CopyChannel 1->4 floats", InsertFloatChannelCv);
JOB("FillImage bgra8", Fill);
PEER("FillImage bgra8", FillCv);
JOB("FillImage argbf", FillFloats);
PEER("FillImage argbf", FillFloatsCv);
JOB("SetChannel bgra8", SetAlpha);
JOB("SetChannel argbf", SetAlphaFloats);
JOB("InvertChannel bgra8", InvertAlpha);
JOB("InvertChannel argbf", InvertAlphaFloats);
JOB("ReorderChannels bgra8 BGRA->RGBA", SwapRedBlue);
PEER("ReorderChannels bgra8 BGRA->RGBA", SwapRedBlueCv);
JOB("ReorderChannels bgraf BGRA->RGBA", SwapRedBlueFloats);
PEER("ReorderChannels bgraf BGRA->RGBA", SwapRedBlueFloatsCv);
JOB("ReverseChannelOrder bytes", ReverseBytes);
PEER("ReverseChannelOrder bytes", ReverseBytesCv);
JOB("ReverseChannelOrder floats", ReverseFloats);
PEER("ReverseChannelOrder floats", ReverseFloatsCv);
JOB("FlipVertical bgra8", Flip);
PEER("FlipVertical bgra8", FlipCv);
JOB("FlipVertical bgraf", FlipFloats);
PEER("FlipVertical bgraf", FlipFloatsCv);
JOB("AlphaToColor gray8->bgra8", SpreadAlpha);
PEER("AlphaToColor gray8->bgra8", SpreadAlphaCv);
// The digits stand for the formats of the frames in these jobs: 0 is BGRA bytes, 3 is BGRA floats
// and 4 is ARGB floats.
JOB("ConvertFormat 0->3", BytesToFloats);
PEER("ConvertFormat 0->3", BytesToFloatsCv);
JOB("ConvertFormat 3->0", FloatsToBytes);
PEER("ConvertFormat 3->0", FloatsToBytesCv);
JOB("ConvertFormat 0->4", BytesToReversedFloats);
JOB("ConvertFormat 4->0", FloatsToReversedBytes);
JOB("ToGray bgra8", Gray<kFormatBGRA8>);
PEER("ToGray bgra8", GrayCv<CV_8UC4>);
// A second peer for the same job, told apart from GrayCv by the part after the slash.
PEER_AS("ToGray bgra8", "opencv-transform", GrayTransformCv<CV_8UC4>);
JOB("ToGray bgraf", Gray<kFormatBGRAF>);
PEER("ToGray bgraf", GrayCv<CV_32FC4>);
PEER_AS("ToGray bgraf", "opencv-transform", GrayTransformCv<CV_32FC4>);
JOB("MultiplyByColor bgra8", MultiplyBytes);
PEER("MultiplyByColor bgra8", MultiplyBytesCv);
JOB("MultiplyByColor bgraf", MultiplyFloats);
PEER("MultiplyByColor bgraf", MultiplyFloatsCv);
JOB("InvertImage bgra8", Invert);
PEER("InvertImage bgra8", InvertCv);
JOB("InvertImage bgraf", InvertFloats);
PEER("InvertImage bgraf", InvertFloatsCv);
JOB("ClampBelow", Clamp);
PEER("ClampBelow", ClampCv);
JOB("SquareImage", Square);
PEER("SquareImage", SquareCv);
JOB("SquareRootImage", SquareRoot);
PEER("SquareRootImage", SquareRootCv);
JOB("AddConstant", AddColour);
PEER("AddConstant", AddColourCv);
JOB("MultiplyConstant", MultiplyColour);
PEER("MultiplyConstant", MultiplyColourCv);
JOB("ColorTwist", Twist);
PEER("ColorTwist", TwistCv);
JOB("RGBToYCbCr", ToYCbCr);
// The parentheses are needed because the preprocessor splits arguments at a comma inside angle
// brackets; without them the macro would see three arguments. Templates with a single argument do
// without.
PEER("RGBToYCbCr", (bench::FromRgbKeepingAlphaCv<CV_32F, cv::COLOR_BGR2YCrCb>));
JOB("YCbCrToRGB", FromYCbCr);
PEER("YCbCrToRGB", (bench::ToRgbCv<CV_32F, cv::COLOR_YCrCb2BGR>));
JOB("RGBToHSV bgra8", ToHsv<kFormatBGRA8>);
JOB("RGBToHSV argb8", ToHsv<kFormatARGB8>);
// The FULL variant spreads the hue over the whole byte, so 180 degrees is stored as 128, where the
// plain 8-bit conversion would store 90. The float job below uses the plain code, which gives
// degrees from 0 to 360.
PEER("RGBToHSV bgra8", (bench::FromRgbCv<CV_8U, cv::COLOR_BGR2HSV_FULL>));
// The ARGB job is set beside the same peer function as the BGRA job, registered once more under
// its own name.
PEER("RGBToHSV argb8", (bench::FromRgbCv<CV_8U, cv::COLOR_BGR2HSV_FULL>));
JOB("RGBToHSV bgraf", ToHsv<kFormatBGRAF>);
PEER("RGBToHSV bgraf", (bench::FromRgbCv<CV_32F, cv::COLOR_BGR2HSV>));
JOB("HSVToRGB bgra8", FromHsv<kFormatBGRA8>);
JOB("HSVToRGB argb8", FromHsv<kFormatARGB8>);
PEER("HSVToRGB bgra8", (bench::ToRgbCv<CV_8U, cv::COLOR_HSV2BGR_FULL>));
PEER("HSVToRGB argb8", (bench::ToRgbCv<CV_8U, cv::COLOR_HSV2BGR_FULL>));
JOB("HSVToRGB bgraf", FromHsv<kFormatBGRAF>);
PEER("HSVToRGB bgraf", (bench::ToRgbCv<CV_32F, cv::COLOR_HSV2BGR>));
// The number in each of these lines is the mode passed to BlendImages and the word in the name is
// its label, so they have to be changed together.
JOB("BlendImages Pop bgra8", (Blend<kFormatBGRA8, 0>));
JOB("BlendImages Screen bgra8", (Blend<kFormatBGRA8, 1>));
JOB("BlendImages Multiply bgra8", (Blend<kFormatBGRA8, 2>));
PEER("BlendImages Multiply bgra8", BlendMultiplyCv);
JOB("BlendImages Lighten bgra8", (Blend<kFormatBGRA8, 3>));
PEER("BlendImages Lighten bgra8", BlendLightenCv);
JOB("BlendImages Darken bgra8", (Blend<kFormatBGRA8, 4>));
PEER("BlendImages Darken bgra8", BlendDarkenCv);
JOB("BlendImages ColorDodge bgra8", (Blend<kFormatBGRA8, 5>));
JOB("BlendImages ColorBurn bgra8", (Blend<kFormatBGRA8, 6>));
JOB("BlendImages Negation bgra8", (Blend<kFormatBGRA8, 7>));
JOB("BlendImages Screen argb8", (Blend<kFormatARGB8, 1>));
JOB("BlendImages Multiply bgraf", (Blend<kFormatBGRAF, 2>));
PEER("BlendImages Multiply bgraf", BlendMultiplyFloatsCv);
JOB("BlendImages ColorDodge bgraf", (Blend<kFormatBGRAF, 5>));
JOB("BlendImages HueTransfer", HueTransfer);
JOB("Crossfade bgra8", Fade<kFormatBGRA8>);
PEER("Crossfade bgra8", FadeCv<CV_8UC4>);
JOB("Crossfade bgraf", Fade<kFormatBGRAF>);
PEER("Crossfade bgraf", FadeCv<CV_32FC4>);
// From here on the jobs have no OpenCV peer, so their times stand alone in the results.
JOB("AlphaComposite bgra8 straight", (Over<kFormatBGRA8, 0>));
JOB("AlphaComposite argb8 straight", (Over<kFormatARGB8, 0>));
JOB("AlphaComposite bgra8 premultiplied", (Over<kFormatBGRA8, 1>));
JOB("AlphaComposite argbf straight", (Over<kFormatARGBF, 0>));
JOB("AlphaComposite bgraf premultiplied", (Over<kFormatBGRAF, 1>));
JOB("Premultiply bgra8", Premultiplied<kFormatBGRA8>);
JOB("Premultiply argb8", Premultiplied<kFormatARGB8>);
JOB("Premultiply bgraf", Premultiplied<kFormatBGRAF>);
JOB("Premultiply argbf", Premultiplied<kFormatARGBF>);
JOB("CompositeOver bgra8", Layer<kFormatBGRA8>);
JOB("CompositeOver argb8", Layer<kFormatARGB8>);
JOB("CompositeOver bgraf", Layer<kFormatBGRAF>);
