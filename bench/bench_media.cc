// Media files through the media cache on 1920 x 1080 pictures: a video read forward frame
// by frame beside a plain FFmpeg decode-and-convert loop of the same file, the same video
// in shuffled order, and a still picture handed out again and again. Video figures are
// per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "bench/bench_media_files.h"
#include "bench/bench_report.h"
#include "overlay/media_cache.h"

namespace {

// Times three ways of getting pictures. The video runs time a whole pass over the clip with their
// own clock and hand the benchmark that time divided by the frames, so one iteration is a full
// pass although the figure is for one frame. The cache runs all go through MediaCache::Instance()
// and nothing here resets it between passes, while the FFmpeg loop keeps its own decoder and
// rewinds it before each pass. The still is loaded once ahead of its loop, which then uses the
// benchmark's ordinary timing.
constexpr int kFrames = bench::kClipFrames;
constexpr double kRate = bench::kClipRate;

using bench::Clip;
using bench::Still;

ZVUnicodeString Path(const std::string& utf8) {
  ZVUnicodeString path;
  path.AssignUTF8(utf8.c_str());
  return path;
}

// Reads the frames in order through the cache; seconds per frame.
double ReadThroughCache(const ZVUnicodeString& path, const std::vector<int>& order) {
  const auto start = std::chrono::steady_clock::now();
  for (int i : order) {
    FrameInfo info{};
    // Frame index to seconds: at 25 frames per second, frame 12 is asked for at 0.48.
    info.time = i / kRate;
    ImageBuffer frame;
    // A steady clock never runs backwards, so -1 cannot be mistaken for a measured time; ReadVideo
    // tests for it.
    if (!MediaCache::Instance()->GetFrame(path, &info, &frame)) return -1;
    benchmark::DoNotOptimize(frame.data);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / double(order.size());
}

// The clip's frames through the cache, in order or shuffled anew for each pass.
void ReadVideo(benchmark::State& state, bool shuffled) {
  const ZVUnicodeString path = Path(Clip());
  std::vector<int> order(kFrames);
  std::iota(order.begin(), order.end(), 0);
  // The fixed seed makes every call go through the same sequence of shuffles.
  std::mt19937 random(11);
  for (auto _ : state) {
    // Shuffling stays out of the figure because ReadThroughCache starts its clock afterwards.
    if (shuffled) std::shuffle(order.begin(), order.end(), random);
    const double seconds = ReadThroughCache(path, order);
    if (seconds < 0) {
      state.SkipWithError("the clip cannot be read");
      break;
    }
    state.SetIterationTime(seconds);
  }
  bench::SetFrameBytes(state, size_t(bench::kWidth) * bench::kHeight * 4);
}

// The peer: the file decoded from its start by FFmpeg on one thread, every frame
// converted to B, G, R, A.
void PlainFFmpeg(benchmark::State& state) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, Clip().c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(format, nullptr) < 0) {
    state.SkipWithError("the clip cannot be opened");
    return;
  }
  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
  // Must be set before avcodec_open2, which fixes the threading.
  codec->thread_count = 1;
  avcodec_open2(codec, decoder, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* scaler = nullptr;
  const int stride = bench::kWidth * 4;
  std::vector<uint8_t> bgra(size_t(stride) * bench::kHeight);
  for (auto _ : state) {
    av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
    // The previous pass may have left the decoder drained or holding frames; without the flush it
    // would refuse new packets after the seek. Both steps come before the clock starts.
    avcodec_flush_buffers(codec);
    int frames = 0;
    bool flushed = false;
    const auto start = std::chrono::steady_clock::now();
    while (frames < kFrames) {
      const int received = avcodec_receive_frame(codec, frame);
      if (received == 0) {
        // Returns the same context while size and format stay the same, so it is built on the
        // first frame only.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                      AVPixelFormat(frame->format), frame->width, frame->height,
                                      AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {bgra.data()};
        const int strides[4] = {stride};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        benchmark::DoNotOptimize(bgra.data());
        ++frames;
        continue;
      }
      // EAGAIN means the decoder wants more input; any other error, or EAGAIN after the flush,
      // ends the pass.
      if (received != AVERROR(EAGAIN) || flushed) break;
      if (av_read_frame(format, packet) < 0) {
        // A null packet starts draining, which releases the frames the decoder still holds back.
        avcodec_send_packet(codec, nullptr);
        flushed = true;
        continue;
      }
      if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
      // The decoder keeps its own reference, so the packet is released whether it was sent or
      // belonged to another stream.
      av_packet_unref(packet);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Divides by the frames really decoded, and by 1 if there were none.
    state.SetIterationTime(took.count() / std::max(frames, 1));
  }
  bench::SetFrameBytes(state, size_t(bench::kWidth) * bench::kHeight * 4);
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
}

void StillAgain(benchmark::State& state) {
  const ZVUnicodeString path = Path(Still());
  FrameInfo info{};
  ImageBuffer frame;
  // This first read keeps the cost of loading the picture out of the timed loop.
  if (!MediaCache::Instance()->GetFrame(path, &info, &frame)) {
    state.SkipWithError("the still cannot be read");
    return;
  }
  for (auto _ : state) {
    // Moves on by one frame at 25 per second, so every request has a new time.
    info.time += 0.04;
    MediaCache::Instance()->GetFrame(path, &info, &frame);
    benchmark::DoNotOptimize(frame.data);
  }
  bench::SetFrameBytes(state, size_t(bench::kWidth) * bench::kHeight * 4);
}

BENCHMARK_CAPTURE(ReadVideo, forward, false)
    ->Name("media_video_forward_per_frame/kestrova")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Shares its job name with the forward cache run, so the report sets the two against each other.
BENCHMARK(PlainFFmpeg)
    ->Name("media_video_forward_per_frame/ffmpeg")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadVideo, random, true)
    ->Name("media_video_random_per_frame/kestrova")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StillAgain)->Name("media_still_again/kestrova")->Unit(benchmark::kMicrosecond);

}  // namespace
