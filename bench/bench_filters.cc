// The filters and geometric transforms on 1920 x 1080 frames of four 8-bit or four float
// channels, beside the OpenCV calls that do the same job on the same data.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_frame.h"
#include "bench/bench_jobs.h"
#include "framework/image_buffer.h"
#include "imageops/imageops.h"

namespace {

using bench::Depth;
using bench::Frame;
using bench::kDepths;
using bench::kHeight;
using bench::kWidth;
using bench::Register;
using bench::Run;

// ---- Tent blur: ours, the same tent through a separable filter, and two box filters.

void RegisterTentBlur(const Depth& d, int n) {
  // The peers below register under this one job name, so that their results stand side by side.
  const std::string job = std::string("tent blur ") + d.name + " " + std::to_string(n);
  Register(job, "kestrova", [d, n](benchmark::State& s) {
    Frame a(d.format), b(d.format);
    Run(s, b.Bytes(), [&] { TentBlur(&a.view, &b.view, float(n), float(n), nullptr, true); });
  });
  Register(job, "opencv", [d, n](benchmark::State& s) {
    Frame a(d.format), b(d.format);
    // The matrix made from this vector wraps its storage without copying, so the vector has to
    // stay alive and unresized for the whole run.
    std::vector<float> k(static_cast<size_t>(n));
    MakeTentKernel(k.data(), n);
    const cv::Mat kernel(1, n, CV_32F, k.data());
    // Both matrices are headers over the frames' own pixels. As dst already has the size and type
    // of the result, OpenCV writes into it instead of allocating inside the timed loop.
    cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type);
    Run(s, b.Bytes(), [&] {
      // The one row of taps serves both directions, and the depth of -1 keeps the depth of the
      // source.
      cv::sepFilter2D(src, dst, -1, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    });
  });
  // A tent of n taps is a box of (n + 1) / 2 taps after one of n / 2 + 1 (n even) or
  // (n + 1) / 2 (n odd).
  Register(job, "opencv box x2", [d, n](benchmark::State& s) {
    Frame a(d.format), b(d.format), t(d.format);
    // Boxes of p and q taps in a row make p + q - 1 taps: n = 51 gives 26 and 26, hence 51, and n
    // = 34 would give 17 and 18, hence 34. The three sizes registered below are odd, so both boxes
    // are equal there.
    const int first = (n + 1) / 2, second = n % 2 ? first : n / 2 + 1;
    cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type), tmp = t.Mat(d.cv_type);
    Run(s, b.Bytes(), [&] {
      // The result between the two boxes has the frame's own depth, so 8-bit frames are rounded
      // after either box.
      cv::blur(src, tmp, cv::Size(first, first), cv::Point(-1, -1), cv::BORDER_REPLICATE);
      cv::blur(tmp, dst, cv::Size(second, second), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    });
  });
}

// ---- Dilation and erosion with elliptical elements.

void RegisterMorphology(const Depth& d, int w, int h, bool dilate) {
  const std::string job = std::string(dilate ? "dilate " : "erode ") + d.name + " " +
                          std::to_string(w) + "x" + std::to_string(h);
  Register(job, "kestrova", [d, w, h, dilate](benchmark::State& s) {
    Frame a(d.format), b(d.format);
    Run(s, b.Bytes(), [&] {
      dilate ? DilateElliptic(&a.view, &b.view, w, h, nullptr)
             : ErodeElliptic(&a.view, &b.view, w, h, nullptr);
    });
  });
  Register(job, "opencv", [d, w, h, dilate](benchmark::State& s) {
    Frame a(d.format), b(d.format);
    cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type);
    // The element is built once before the loop, so its making is not in the time.
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(w, h));
    Run(s, b.Bytes(), [&] {
      if (dilate)
        cv::dilate(src, dst, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
      else
        cv::erode(src, dst, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    });
  });
}

// ---- Cubic resize.

void RegisterResize(const Depth& d, int sw, int sh, int dw, int dh) {
  const std::string job = std::string("resize ") + d.name + " " + std::to_string(sw) + "x" +
                          std::to_string(sh) + " to " + std::to_string(dw) + "x" +
                          std::to_string(dh);
  // The jobs run after this function has returned, so the sizes and the depth are captured by
  // value.
  Register(job, "kestrova", [=](benchmark::State& s) {
    // The 0 lets the frame take its bytes per pixel from the format: 16 for BGRA floats, 4 for
    // BGRA bytes.
    Frame a(d.format, 0, sw, sh), b(d.format, 0, dw, dh);
    Run(s, b.Bytes(), [&] { ResizeImage(&a.view, &b.view); });
  });
  Register(job, "opencv", [=](benchmark::State& s) {
    Frame a(d.format, 0, sw, sh), b(d.format, 0, dw, dh);
    cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type);
    // With both factors 0, OpenCV derives the scale from the two sizes, for instance 2 in either
    // direction from 960 x 540 to 1920 x 1080.
    Run(s, b.Bytes(), [&] { cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_CUBIC); });
  });
}

// ---- Affine warp: a turn of 0.2 radians with a scale of 1.1 about the frame's centre.

Matrix3 WarpMatrix() {
  Matrix3 m;
  // The order matters: the centre (960, 540) goes to the origin, stays there through the turn and
  // the scale, and comes back to (960, 540). Without this first step the picture would turn about
  // its corner.
  MatrixPostTranslate(&m, -kWidth / 2.0f, -kHeight / 2.0f);
  MatrixPostRotate(&m, 0.2f);
  MatrixPostScaleUniform(&m, 1.1f);
  MatrixPostTranslate(&m, kWidth / 2.0f, kHeight / 2.0f);
  return m;
}

void RegisterWarp(const Depth& d, bool cubic) {
  const std::string job = std::string("warp ") + (cubic ? "bicubic " : "bilinear ") + d.name;
  Register(job, "kestrova", [d, cubic](benchmark::State& s) {
    Frame a(d.format), b(d.format);
    const Matrix3 m = WarpMatrix();
    Run(s, b.Bytes(),
        [&] { WarpAffine(&m, &a.view, &b.view, cubic ? kWarpBicubic : kWarpBilinear); });
  });
  Register(job, "opencv", [d, cubic](benchmark::State& s) {
    Frame a(d.format), b(d.format);
    cv::Mat src = a.Mat(d.cv_type), dst = b.Mat(d.cv_type);
    // The same map with pixel centres on whole coordinates: x' = A x + (A 0.5 + t - 0.5).
    const Matrix3 m = WarpMatrix();
    // The matrix keeps its columns one after the other: x' = m[0] x + m[3] y + m[6] and y' = m[1]
    // x + m[4] y + m[7].
    const double a00 = m.m[0], a01 = m.m[3], a10 = m.m[1], a11 = m.m[4];
    // Pixel i has its centre at i + 0.5 in the matrix's coordinates. With a plain scale of 2 and
    // no shift the offset is 0.5 x 2 - 0.5 = 0.5: pixel 0, centred at 0.5, lands at 1.0, which is
    // whole coordinate 0.5.
    const cv::Mat map = (cv::Mat_<double>(2, 3) << a00, a01, m.m[6] + 0.5 * (a00 + a01) - 0.5, a10,
                         a11, m.m[7] + 0.5 * (a10 + a11) - 0.5);
    Run(s, b.Bytes(), [&] {
      // OpenCV reads the map as source to destination and inverts it itself. The transparent
      // border leaves destination pixels that fall outside the source as they were.
      cv::warpAffine(src, dst, map, dst.size(), cubic ? cv::INTER_CUBIC : cv::INTER_LINEAR,
                     cv::BORDER_TRANSPARENT);
    });
  });
}

// The constant exists for its initialiser, which registers the jobs during static initialisation,
// before main runs them.
const bool kRegistered = [] {
  for (const Depth& d : kDepths)
    for (int n : {5, 51, 501}) RegisterTentBlur(d, n);
  for (const Depth& d : kDepths)
    for (bool dilate : {true, false}) {
      RegisterMorphology(d, 7, 3, dilate);
      RegisterMorphology(d, 31, 31, dilate);
      RegisterMorphology(d, 101, 101, dilate);
    }
  for (const Depth& d : kDepths) {
    RegisterResize(d, kWidth, kHeight, 1280, 720);
    RegisterResize(d, 960, 540, kWidth, kHeight);
  }
  for (const Depth& d : kDepths)
    for (bool cubic : {false, true}) RegisterWarp(d, cubic);
  return true;
}();

}  // namespace
