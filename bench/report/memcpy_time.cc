/*
 * Times thirty copies of a buffer and keeps the shortest, since interruptions only lengthen a
 * copy; the result is cached by size.
 */
#include "bench/report/memcpy_time.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

namespace bench {

double MemcpyMs(double bytes) {
  static std::map<double, double> cache;
  if (auto it = cache.find(bytes); it != cache.end()) return it->second;
  const size_t n = static_cast<size_t>(bytes);
  // Filling both buffers touches their pages before the clock starts, keeping first-use page
  // faults out of the timings.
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

}  // namespace bench
