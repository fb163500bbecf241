// Runs the benchmarks, then prints one table: each job's time beside memcpy of the same
// frame and beside the fastest peer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <opencv2/core/utility.hpp>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string job;
  std::string implementation;
  double ms = 0;
  double frame_bytes = 0;
};

// Best of several runs: the cost of copying a frame of that many bytes once.
double MemcpyMs(double bytes) {
  static std::map<double, double> cache;
  if (auto it = cache.find(bytes); it != cache.end()) return it->second;
  const size_t n = static_cast<size_t>(bytes);
  std::vector<unsigned char> a(n, 1), b(n, 2);
  double best = 1e30;
  for (int i = 0; i < 30; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(b.data(), a.data(), n);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  cache[bytes] = best;
  return best;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // The function's name alone: a manually timed run appends "/manual_time".
      const std::string name = run.run_name.function_name;
      const auto slash = name.rfind('/');
      Entry e;
      e.job = slash == std::string::npos ? name : name.substr(0, slash);
      e.implementation = slash == std::string::npos ? "kestrova" : name.substr(slash + 1);
      e.ms = run.GetAdjustedRealTime() * TimeFactor(run.time_unit);
      if (auto it = run.counters.find("frame_bytes"); it != run.counters.end())
        e.frame_bytes = it->second;
      entries_.push_back(e);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-48s %-10s %10s %10s %10s\n", "job", "impl", "ms", "x memcpy", "x peer");
    for (const Entry& e : entries_) {
      double peer = 0;
      for (const Entry& o : entries_)
        if (o.job == e.job && o.implementation != "kestrova" && (peer == 0 || o.ms < peer))
          peer = o.ms;
      char memcpy_ratio[32] = "-", peer_ratio[32] = "-";
      if (e.frame_bytes > 0)
        std::snprintf(memcpy_ratio, sizeof memcpy_ratio, "%.2f", e.ms / MemcpyMs(e.frame_bytes));
      if (e.implementation == "kestrova" && peer > 0)
        std::snprintf(peer_ratio, sizeof peer_ratio, "%.2f", e.ms / peer);
      std::printf("%-48s %-10s %10.3f %10s %10s\n", e.job.c_str(), e.implementation.c_str(), e.ms,
                  memcpy_ratio, peer_ratio);
    }
  }

 private:
  static double TimeFactor(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e-6;
      case benchmark::kMicrosecond:
        return 1e-3;
      case benchmark::kMillisecond:
        return 1.0;
      case benchmark::kSecond:
        return 1e3;
    }
    return 1.0;
  }

  std::vector<Entry> entries_;
};

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
