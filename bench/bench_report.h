#pragma once
// Shared conventions of the benchmarks.
//
// Every benchmark is named "<job>/<implementation>": "kestrova" for ours, anything else
// ("opencv", "ffmpeg", "swscale", ...) for a peer doing the same job on the same data.
// Each one sets the counter "frame_bytes" to the size of the frame it works on; the
// report (report/report_table.h) then prints, per job, our time in ms, its ratio to one
// memcpy of a frame of that size, and the fastest peer with the ratio of ours to it: each
// program after its runs, and ./run.sh bench once more for all programs together.
//
// Peers run on one thread like the library: bench_main switches OpenCV's threads off, and
// FFmpeg filter graphs are built with threads=1.

#include <benchmark/benchmark.h>

#include <cstddef>

namespace bench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

inline void SetFrameBytes(benchmark::State& state, std::size_t bytes) {
  state.counters["frame_bytes"] = static_cast<double>(bytes);
}

}  // namespace bench
