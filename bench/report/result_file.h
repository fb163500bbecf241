#pragma once
// Benchmark result files as the benchmark library writes them with
// --benchmark_out=FILE --benchmark_out_format=json.

#include <string>
#include <vector>

#include "bench/report/report_table.h"

namespace bench {

// Appends the timing of every run of path that measured one iteration and did not fail
// (aggregates such as means of repetitions are left out), with its counter "frame_bytes".
// False, with nothing appended and a one-line reason in *error, for a file that cannot be
// read or is not such a file.
bool ReadResultFile(const std::string& path, std::vector<Timing>* timings, std::string* error);

}  // namespace bench
