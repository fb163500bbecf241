// Runs the benchmarks, then prints one table: each job's time beside memcpy of the same
// frame and beside the fastest peer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <opencv2/core/utility.hpp>
#include <string>
#include <vector>

#include "bench/report/memcpy_time.h"
#include "bench/report/report_table.h"

namespace {

// Timings pile up across ReportRuns calls while the usual console output still appears; the table
// waits for Finalize because a job and its peers can arrive in separate calls.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregate rows such as mean or stddev, and failed runs, would distort the comparison.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto bytes = run.counters.find("frame_bytes");
      // Adjusted time is in the run's own unit, so 2500 us is stored as 2.5 ms; a missing
      // frame_bytes counter becomes 0.
      timings_.push_back(bench::TimingOf(
          run.run_name.function_name,
          run.GetAdjustedRealTime() *
              bench::MillisecondsPerUnit(benchmark::GetTimeUnitString(run.time_unit)),
          bytes != run.counters.end() ? static_cast<double>(bytes->second) : 0));
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%s", bench::ReportTable(timings_, bench::MemcpyMs).c_str());
  }

 private:
  std::vector<bench::Timing> timings_;
};

}  // namespace

int main(int argc, char** argv) {
  // Zero makes OpenCV run its parallel loops sequentially, so its peers are timed on one thread.
  cv::setNumThreads(0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
