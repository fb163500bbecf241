#pragma once
// The two sample depths the effect and filter benchmarks run at, and the registration of
// one implementation of a job under "<job>/<implementation>".

#include <benchmark/benchmark.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

#include "framework/image_buffer.h"

namespace bench {

// Four 8-bit or four float channels: our format, OpenCV's matrix type of the frame and of
// one of its planes.
struct Depth {
  const char* name;
  uint32_t format;
  int cv_type;
  int cv_plane;
};
constexpr Depth kDepths[] = {{"8u", kFormatBGRA8, CV_8UC4, CV_8U},
                             {"32f", kFormatBGRAF, CV_32FC4, CV_32F}};

// In milliseconds; min_time (seconds) when above 0, the library's own otherwise.
template <typename Body>
void Register(const std::string& job, const char* implementation, Body body,
              double min_time = 0.0) {
  benchmark::internal::Benchmark* b =
      benchmark::RegisterBenchmark((job + "/" + implementation).c_str(), body)
          ->Unit(benchmark::kMillisecond);
  if (min_time > 0.0) b->MinTime(min_time);
}

}  // namespace bench
