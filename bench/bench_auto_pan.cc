// "Auto Pan" on one 1920 x 1080 8-bit frame (the studio sample), CPU path on one thread:
// a frame in the middle of a move that turns and zooms, beside OpenCV's warpAffine through
// the same matrix (bilinear, the fastest peer, and bicubic, the effect's own
// interpolation) and FFmpeg's rotate and scale filters (threads=1); a pure pan (no turn,
// zoom 1) beside memcpy; and the same frames on the GPU path through the headless context
// (llvmpipe here), upload and read-back included.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/builtin_effect_runs.h"
#include "bench/ffmpeg_graph.h"
#include "effects/motion/auto_pan.h"
#include "host/gpu/gpu_session.h"

namespace {

using bench::kHeight;
using bench::kWidth;

constexpr double kDuration = 4.0;
constexpr double kMiddle = 1.7;

struct ViewSetting {
  float x, y, rotate, zoom;
};
// The move: from left of centre turned by 18 degrees to right of centre turned the other
// way, zooming in; linear, so that the middle frame turns and zooms.
constexpr ViewSetting kMoveStart = {0.4f, 0.45f, 0.7f, 0.2f};
constexpr ViewSetting kMoveEnd = {0.6f, 0.55f, 0.3f, 0.5f};
// The pure pan: both views at the centre, unturned and unzoomed.
constexpr ViewSetting kCentre = {0.5f, 0.5f, 0.5f, 0.0f};

host::ComPtr<IVideoGPUEffect> MakePan() {
  return host::ComPtr<IVideoGPUEffect>(EffectObject<CPanNScan>::Create());
}

std::vector<ParamValue> Values(const ViewSetting& start, const ViewSetting& end) {
  const auto effect = MakePan();
  std::vector<ParamValue> values = host::ParameterSet(effect.get()).values();
  const auto set = [&](AutoPanParam position, AutoPanParam rotate, AutoPanParam zoom,
                       const ViewSetting& view) {
    values[position].payload.point[0] = view.x;
    values[position].payload.point[1] = view.y;
    values[rotate].payload.slider = view.rotate;
    values[zoom].payload.slider = view.zoom;
  };
  set(kStartPosition, kStartRotate, kStartZoom, start);
  set(kEndPosition, kEndRotate, kEndZoom, end);
  values[kVelocity].payload.choice = 3;
  return values;
}

FrameInfo MiddleFrame() {
  FrameInfo info = host::StillFrameInfo();
  info.time = kMiddle;
  info.duration = kDuration;
  info.progress = kMiddle / kDuration;
  return info;
}

// The matrix the CPU path warps the middle frame through (the source is top-down).
Matrix3 MiddleMap() {
  PanFrame frame;
  frame.width = frame.source_width = kWidth;
  frame.height = frame.source_height = kHeight;
  frame.top_down = true;
  const auto fitted = [&](const ViewSetting& v) {
    PanView view = ViewOfParameters(v.x, v.y, v.rotate, v.zoom, frame);
    view.zoom *= FitFrameCoverage(view, frame);
    return view;
  };
  PanMove move;
  move.start = fitted(kMoveStart);
  move.end = fitted(kMoveEnd);
  move.velocity = 3;
  return ViewMap(CurrentView(move, MiddleFrame()), frame);
}

void RunCPU(benchmark::State& state, const std::vector<ParamValue>& values) {
  const auto effect = MakePan();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  const HostFrame in = bench::StudioFrame().ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = MiddleFrame();
  bench::Run(state, static_cast<size_t>(kWidth) * kHeight * 4,
             [&] { effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info); });
}

void RunGPU(benchmark::State& state, const std::vector<ParamValue>& values) {
  std::string error;
  static std::unique_ptr<host::GPUSession> session = host::GPUSession::Create(&error);
  if (session == nullptr) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  const auto effect = MakePan();
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->SetParamValues(values);
  video_host->Offer(IID_IVideoGPUHost, &session->services());
  host::Frame destination;
  destination.Allocate(kWidth, kHeight, kFormatBGRA8, host::RowOrder::kTopDown);
  for (auto _ : state) {
    if (!session->Render(effect.get(), video_host.get(), bench::StudioFrame(), &destination,
                         MiddleFrame(), &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  video_host->Offer<IUnknown>(IID_IVideoGPUHost, nullptr);
  bench::SetFrameBytes(state, static_cast<size_t>(kWidth) * kHeight * 4);
}

void Move(benchmark::State& s) {
  RunCPU(s, Values(kMoveStart, kMoveEnd));
}
void MoveGPU(benchmark::State& s) {
  RunGPU(s, Values(kMoveStart, kMoveEnd));
}
void Pan(benchmark::State& s) {
  RunCPU(s, Values(kCentre, kCentre));
}
void PanGPU(benchmark::State& s) {
  RunGPU(s, Values(kCentre, kCentre));
}

void OpenCVWarp(benchmark::State& state, int interpolation) {
  const host::Frame& studio = bench::StudioFrame();
  const cv::Mat source(kHeight, kWidth, CV_8UC4, studio.PictureRow(0),
                       static_cast<size_t>(studio.stride()));
  const Matrix3 m = MiddleMap();
  // OpenCV maps destination points by the inverse of this forward map itself.
  const cv::Mat map = (cv::Mat_<double>(2, 3) << m.m[0], m.m[3], m.m[6], m.m[1], m.m[4], m.m[7]);
  cv::Mat destination(kHeight, kWidth, CV_8UC4);
  bench::Run(state, static_cast<size_t>(kWidth) * kHeight * 4, [&] {
    cv::warpAffine(source, destination, map, destination.size(), interpolation, cv::BORDER_CONSTANT,
                   cv::Scalar::all(0));
  });
}
void MoveOpenCV(benchmark::State& s) {
  OpenCVWarp(s, cv::INTER_LINEAR);
}
void MoveOpenCVCubic(benchmark::State& s) {
  OpenCVWarp(s, cv::INTER_CUBIC);
}

// The same turn and zoom as rotate (bilinear, about the centre) and scale with a crop back
// to the frame: the shift of the view's zoom centre is left out.
void MoveFFmpeg(benchmark::State& state) {
  const Matrix3 m = MiddleMap();
  const double zoom = std::hypot(m.m[0], m.m[1]);
  const double angle = std::atan2(m.m[1], m.m[0]);
  const int w = static_cast<int>(kWidth * zoom) / 2 * 2,
            h = static_cast<int>(kHeight * zoom) / 2 * 2;
  const std::string filters =
      "rotate=a=" + std::to_string(angle) +
      ":bilinear=1:fillcolor=black@0,scale=w=" + std::to_string(w) + ":h=" + std::to_string(h) +
      ":flags=bilinear,crop=" + std::to_string(kWidth) + ":" + std::to_string(kHeight);
  bench::FfmpegGraph graph(filters, kWidth, kHeight, AV_PIX_FMT_BGRA);
  bench::RunGraph(state, graph, "FFmpeg has no rotate or scale filter for BGRA frames");
}

}  // namespace

BENCHMARK(Move)->Name("auto_pan_mid_move/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(MoveOpenCV)->Name("auto_pan_mid_move/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(MoveOpenCVCubic)->Name("auto_pan_mid_move/opencv-cubic")->Unit(benchmark::kMillisecond);
BENCHMARK(MoveFFmpeg)->Name("auto_pan_mid_move/ffmpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(Pan)->Name("auto_pan_pure_pan/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(Move)->Name("auto_pan_mid_move_gpu/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(MoveGPU)->Name("auto_pan_mid_move_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
BENCHMARK(Pan)->Name("auto_pan_pure_pan_gpu/kestrova")->Unit(benchmark::kMillisecond);
BENCHMARK(PanGPU)->Name("auto_pan_pure_pan_gpu/llvmpipe")->Unit(benchmark::kMillisecond);
