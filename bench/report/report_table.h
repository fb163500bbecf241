#pragma once
// The benchmarks' report: one line per job with our time beside one memcpy of a frame of
// the same size, the physical limit, and beside the fastest peer doing the same job.

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One timed benchmark: implementation "kestrova" is ours, any other a peer.
struct Timing {
  std::string job;
  std::string implementation;
  double ms = 0;           // one call
  double frame_bytes = 0;  // the size of the frame worked on, 0 where not recorded
};

// The timing of the benchmark named "<job>/<implementation>" (a name without '/' being
// ours). The options that the benchmark library appends to the name of a run
// ("/min_time:0.300", "/iterations:10", "/manual_time") are not part of it.
Timing TimingOf(const std::string& name, double ms, double frame_bytes);

// Milliseconds in one unit of the benchmark library ("ns", "us", "ms", "s"); 0 for another.
double MillisecondsPerUnit(const std::string& unit);

// The table: a line per job in the order the jobs first appear, each with the fastest of
// our runs and the fastest peer, "-" where one of them or the frame size is missing.
// memcpy_ms gives the time of one memcpy of a frame of that many bytes.
std::string ReportTable(const std::vector<Timing>& timings,
                        const std::function<double(double)>& memcpy_ms);

}  // namespace bench
