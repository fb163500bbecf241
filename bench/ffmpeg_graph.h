#pragma once
// One FFmpeg filter graph (libavfilter's C API) from a buffer source through a filter
// description to a buffer sink, on one thread, and one frame pushed through it per call;
// and the timing of a graph, one frame per iteration.

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_report.h"

namespace bench {

class FfmpegGraph {
 public:
  // A graph of `filters` over width x height frames of pix_fmt, its input filled with a
  // pattern; ok() says whether the installed FFmpeg could build it.
  FfmpegGraph(const std::string& filters, int width, int height, AVPixelFormat pix_fmt) {
    graph_ = avfilter_graph_alloc();
    frame_ = av_frame_alloc();
    out_ = av_frame_alloc();
    if (graph_ == nullptr || frame_ == nullptr || out_ == nullptr) return;
    graph_->nb_threads = 1;
    char args[160];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1",
                  width, height, static_cast<int>(pix_fmt));
    if (avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args, nullptr,
                                     graph_) < 0 ||
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                     nullptr, graph_) < 0) {
      return;
    }
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (outputs != nullptr && inputs != nullptr) {
      outputs->name = av_strdup("in");
      outputs->filter_ctx = source_;
      inputs->name = av_strdup("out");
      inputs->filter_ctx = sink_;
      ok_ = avfilter_graph_parse_ptr(graph_, filters.c_str(), &inputs, &outputs, nullptr) >= 0 &&
            avfilter_graph_config(graph_, nullptr) >= 0;
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    frame_->format = pix_fmt;
    frame_->width = width;
    frame_->height = height;
    ok_ = ok_ && av_frame_get_buffer(frame_, 64) >= 0;
    if (!ok_) return;
    for (int p = 0; p < 4 && frame_->data[p] != nullptr; ++p)
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < frame_->linesize[p]; ++x)
          frame_->data[p][y * frame_->linesize[p] + x] = static_cast<uint8_t>(x * 7 + y * 3 + p);
  }
  ~FfmpegGraph() {
    av_frame_free(&out_);
    av_frame_free(&frame_);
    avfilter_graph_free(&graph_);
  }
  FfmpegGraph(const FfmpegGraph&) = delete;
  FfmpegGraph& operator=(const FfmpegGraph&) = delete;

  bool ok() const { return ok_; }

  // The frame each call pushes through, for a picture of the caller's own.
  AVFrame* input() { return frame_; }

  // One frame through the graph; false when FFmpeg refuses it.
  bool Process() {
    frame_->pts = pts_++;
    if (av_buffersrc_add_frame_flags(source_, frame_, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) return false;
    return Collect();
  }

  // One frame through the graph from a writable copy of the input of its own, as a filter
  // that writes into a destination of its own gets; the copy is made with the timing paused.
  bool ProcessCopy(benchmark::State& state) {
    AVFrame* copy = av_frame_alloc();
    if (copy == nullptr) return false;
    copy->format = frame_->format;
    copy->width = frame_->width;
    copy->height = frame_->height;
    bool pushed = av_frame_get_buffer(copy, 32) >= 0;
    state.PauseTiming();
    pushed = pushed && av_frame_copy(copy, frame_) >= 0;
    copy->pts = pts_++;
    state.ResumeTiming();
    pushed = pushed && av_buffersrc_add_frame_flags(source_, copy, 0) >= 0;
    av_frame_free(&copy);
    return pushed && Collect();
  }

  // The bytes of one frame of the graph's input.
  size_t FrameBytes() const {
    return static_cast<size_t>(av_image_get_buffer_size(static_cast<AVPixelFormat>(frame_->format),
                                                        frame_->width, frame_->height, 1));
  }

 private:
  bool Collect() {
    const bool got = av_buffersink_get_frame(sink_, out_) >= 0;
    av_frame_unref(out_);
    return got;
  }

  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* out_ = nullptr;
  int64_t pts_ = 0;
  bool ok_ = false;
};

// Times one frame through the graph per iteration (through a copy of its own with copy);
// skips with missing when FFmpeg cannot build or run it.
inline void RunGraph(benchmark::State& state, FfmpegGraph& graph, const char* missing,
                     bool copy = false) {
  if (!graph.ok()) {
    state.SkipWithError(missing);
    return;
  }
  for (auto _ : state) {
    if (!(copy ? graph.ProcessCopy(state) : graph.Process())) {
      state.SkipWithError(missing);
      break;
    }
    benchmark::ClobberMemory();
  }
  SetFrameBytes(state, graph.FrameBytes());
}

}  // namespace bench
