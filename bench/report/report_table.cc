/*
 * Turns benchmark names and times into the rows of a text table. TimingOf splits a run's name into
 * job and implementation, and ReportTable groups the timings by job, keeps the fastest of ours and
 * of the peers, and formats each row through Line.
 */
#include "bench/report/report_table.h"

#include <array>
#include <cstdio>

namespace bench {
namespace {

constexpr char kOurs[] = "kestrova";

// A component of a run's name that the benchmark library appends: a key:value option or
// the kind of time measured.
bool IsRunOption(const std::string& component) {
  // Any colon marks an option, so an implementation's name must not contain one.
  return component.find(':') != std::string::npos || component == "manual_time" ||
         component == "real_time" || component == "process_time";
}

// The pointers borrow from the vector given to ReportTable, which has to stay unchanged while the
// rows are in use.
struct JobRow {
  std::string job;
  const Timing* ours = nullptr;
  const Timing* peer = nullptr;
};

// The columns: job and peer names left-aligned, numbers right-aligned; a longer text
// widens its column on that line.
std::string Line(const std::array<std::string, 6>& cells) {
  constexpr size_t kWidths[] = {48, 10, 9, 18, 10, 7};
  constexpr bool kLeft[] = {true, false, false, true, false, false};
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    // The sizes are unsigned, so the comparison comes first: a 12-character text in a column of 10
    // gets no padding instead of a huge wrapped count.
    const std::string padding(cells[i].size() < kWidths[i] ? kWidths[i] - cells[i].size() : 0, ' ');
    line += (i == 0 ? "" : i == 3 ? "  " : " ");
    line += kLeft[i] ? cells[i] + padding : padding + cells[i];
  }
  return line + "\n";
}

std::string Number(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

Timing TimingOf(const std::string& name, double ms, double frame_bytes) {
  std::string function = name;
  // Options are stripped from the end until a component is not one:
  // "blur/opencv/iterations:10/manual_time" loses two and leaves job "blur" and implementation
  // "opencv". Earlier slashes stay in the job.
  for (auto slash = function.rfind('/');
       slash != std::string::npos && IsRunOption(function.substr(slash + 1));
       slash = function.rfind('/')) {
    function.resize(slash);
  }
  const auto slash = function.rfind('/');
  Timing timing;
  timing.job = slash == std::string::npos ? function : function.substr(0, slash);
  timing.implementation = slash == std::string::npos ? kOurs : function.substr(slash + 1);
  timing.ms = ms;
  timing.frame_bytes = frame_bytes;
  return timing;
}

double MillisecondsPerUnit(const std::string& unit) {
  if (unit == "ns") return 1e-6;
  if (unit == "us") return 1e-3;
  if (unit == "ms") return 1.0;
  if (unit == "s") return 1e3;
  return 0;
}

std::string ReportTable(const std::vector<Timing>& timings,
                        const std::function<double(double)>& memcpy_ms) {
  std::vector<JobRow> rows;
  for (const Timing& t : timings) {
    JobRow* row = nullptr;
    for (JobRow& r : rows)
      if (r.job == t.job) row = &r;
    if (row == nullptr) row = &rows.emplace_back(JobRow{t.job});
    // A reference to the row's own pointer, so the assignment below updates the row. On equal
    // times the earlier run stays.
    const Timing*& best = t.implementation == kOurs ? row->ours : row->peer;
    if (best == nullptr || t.ms < best->ms) best = &t;
  }
  std::string table = Line({"job", "ours ms", "x memcpy", "fastest peer", "peer ms", "x peer"});
  for (const JobRow& row : rows) {
    const Timing* ours = row.ours;
    const Timing* peer = row.peer;
    // Ratios below 1 mean ours is faster: 6 ms against a peer's 12 ms gives 0.50. memcpy_ms is
    // called only for a positive frame size.
    table += Line({row.job, ours != nullptr ? Number("%.3f", ours->ms) : "-",
                   ours != nullptr && ours->frame_bytes > 0
                       ? Number("%.2f", ours->ms / memcpy_ms(ours->frame_bytes))
                       : "-",
                   peer != nullptr ? peer->implementation : "-",
                   peer != nullptr ? Number("%.3f", peer->ms) : "-",
                   ours != nullptr && peer != nullptr && peer->ms > 0
                       ? Number("%.2f", ours->ms / peer->ms)
                       : "-"});
  }
  return table;
}

}  // namespace bench
