// kestrova7-bench-summary FILE...: one table of every job of the benchmark result files
// (the benchmark library's JSON output), each beside memcpy of its frame and its fastest
// peer, so that the jobs of all the benchmark programs read as one report.

#include <cstdio>
#include <string>
#include <vector>

#include "bench/report/memcpy_time.h"
#include "bench/report/report_table.h"
#include "bench/report/result_file.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kestrova7-bench-summary RESULT.json...\n");
    return 2;
  }
  std::vector<bench::Timing> timings;
  bool all_read = true;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    if (!bench::ReadResultFile(argv[i], &timings, &error)) {
      std::fprintf(stderr, "bench summary: %s\n", error.c_str());
      all_read = false;
    }
  }
  std::printf("%s", bench::ReportTable(timings, bench::MemcpyMs).c_str());
  return all_read ? 0 : 1;
}
