#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/report/report_table.h"
#include "bench/report/result_file.h"
#include "tests/support/temporary_folder.h"

namespace {

const std::string kResults = std::string(KESTROVA_TEST_DATA) + "/bench/results.json";

// A memcpy of the fixture's 1920 x 1080 x 4 frames takes 2 ms.
double FakeMemcpyMs(double bytes) {
  return bytes / 4.1472e6;
}

// The runs' names carry the options the benchmark library appends, their times three
// units, and the file holds an aggregate faster than every run and a failed run of ours:
// neither may reach the table.
TEST(BenchReport, OneLinePerJobWithFastestPeer) {
  std::vector<bench::Timing> timings;
  std::string error;
  ASSERT_TRUE(bench::ReadResultFile(kResults, &timings, &error)) << error;
  EXPECT_EQ(bench::ReportTable(timings, FakeMemcpyMs),
            "job                                                 ours ms  x memcpy  fastest peer  "
            "        peer ms  x peer\n"
            "box blur 8u                                           2.000      1.00  opencv        "
            "          4.000    0.50\n"
            "mapped parameter read x1e6 (ms = ns/read)            25.000         -  -             "
            "              -       -\n"
            "gpu box blur                                              -         -  llvmpipe      "
            "         12.500       -\n");
}

// A file that is not a whole result file adds nothing and names itself in the reason.
TEST(BenchReport, UnreadableFilesAddNothing) {
  const std::string whole = test_support::ReadText(kResults);
  const test_support::TemporaryFolder folder;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"truncated.json", whole.substr(0, whole.size() / 2)},
      {"no-benchmarks.json", "{\"context\": {}}"},
      {"benchmarks-not-a-list.json", "{\"benchmarks\": 3}"},
      {"no-time.json",
       "{\"benchmarks\": [{\"run_name\": \"a/kestrova\", \"run_type\": "
       "\"iteration\", \"time_unit\": \"ms\"}]}"},
      {"unknown-unit.json",
       "{\"benchmarks\": [{\"run_name\": \"a/kestrova\", \"run_type\": "
       "\"iteration\", \"real_time\": 1.0, \"time_unit\": \"min\"}]}"},
      {"not-json.json", "box blur 8u/kestrova 2 ms\n"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Write(c.name, c.text);
    std::vector<bench::Timing> timings(1);
    std::string error;
    EXPECT_FALSE(bench::ReadResultFile(path, &timings, &error)) << c.name;
    EXPECT_EQ(timings.size(), 1u) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
  }
  std::vector<bench::Timing> timings;
  std::string error;
  EXPECT_FALSE(bench::ReadResultFile(folder.File("missing.json"), &timings, &error));
}

}  // namespace
