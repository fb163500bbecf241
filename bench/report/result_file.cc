/*
 * Reads one JSON result file with OpenCV's FileStorage and appends its usable runs to the caller's
 * timings. ReadRuns reports a bare reason, to which ReadResultFile adds the path.
 */
#include "bench/report/result_file.h"

#include <fstream>
#include <iterator>
#include <opencv2/core.hpp>

namespace bench {
namespace {

// MEMORY makes FileStorage take its first argument as the text itself, not as a file name.
constexpr int kFromText =
    cv::FileStorage::READ | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_JSON;

bool IsNumber(const cv::FileNode& node) {
  return node.isReal() || node.isInt();
}

// The timings of the runs into *timings, or the reason why they cannot be read into *error.
void ReadRuns(const cv::FileNode& runs, std::vector<Timing>* timings, std::string* error) {
  if (!runs.isSeq()) {
    *error = "no list of benchmarks";
    return;
  }
  for (const cv::FileNode& run : runs) {
    if (!run.isMap()) {
      *error = "a benchmark that is not a record";
      return;
    }
    // Aggregates such as mean and median are left out, as are failed runs; neither makes the file
    // invalid.
    if (static_cast<std::string>(run["run_type"]) != "iteration" ||
        static_cast<int>(run["error_occurred"]) != 0) {
      continue;
    }
    const std::string name = run["run_name"];
    const std::string unit = run["time_unit"];
    const double per_unit = MillisecondsPerUnit(unit);
    if (name.empty() || !IsNumber(run["real_time"]) || per_unit == 0) {
      *error = "a benchmark without name, time or known unit of time";
      return;
    }
    // Without this counter the size becomes 0, which the table shows as "-" under "x memcpy".
    const cv::FileNode bytes = run["frame_bytes"];
    timings->push_back(TimingOf(name, static_cast<double>(run["real_time"]) * per_unit,
                                IsNumber(bytes) ? static_cast<double>(bytes) : 0));
  }
}

}  // namespace

bool ReadResultFile(const std::string& path, std::vector<Timing>* timings, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : "";
  // Runs collect here first, so a file that fails halfway adds nothing to the caller's list.
  std::vector<Timing> read;
  std::string reason = text.empty() ? "cannot be read" : "";
  try {
    // The temporary storage outlives the call, which keeps the nodes read from it valid.
    if (reason.empty()) ReadRuns(cv::FileStorage(text, kFromText)["benchmarks"], &read, &reason);
  } catch (const cv::Exception& e) {
    reason = "not a benchmark result file (" + e.err + ")";
  }
  if (!reason.empty()) {
    *error = path + ": " + reason;
    return false;
  }
  timings->insert(timings->end(), read.begin(), read.end());
  return true;
}

}  // namespace bench
