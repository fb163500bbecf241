#pragma once
// The tests' end of the GPU-usage monitor pipe: $XDG_RUNTIME_DIR points at a folder of
// the test's own for the object's lifetime, and the sink (when asked to listen) owns the
// pipe there and collects the messages written to it.

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace gputest {

class MonitorSink {
 public:
  // listen: own the pipe; else the folder stays empty, as on a machine without monitor.
  explicit MonitorSink(bool listen = true);
  ~MonitorSink();
  MonitorSink(const MonitorSink&) = delete;
  MonitorSink& operator=(const MonitorSink&) = delete;

  // The messages written since the last call, oldest first.
  std::vector<std::string> Receive();
  const std::string& folder() const { return folder_.path(); }

 private:
  test_support::TempDir folder_;
  std::string previous_runtime_dir_;
  bool had_runtime_dir_ = false;
  int socket_ = -1;
};

// A message split at its semicolons.
std::vector<std::string> MessageParts(const std::string& message);

}  // namespace gputest
