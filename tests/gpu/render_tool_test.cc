// kestrova7-host render --gpu run as a user runs it, on the GPU tests' plug-in: the frame
// goes through the headless GL session and the effect's shared GPU entries.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/png_io.h"
#include "tests/gpu/gl_test_env.h"
#include "tests/gpu/monitor_sink.h"
#include "tests/support/process.h"

namespace gputest {
namespace {

using test_support::ProcessResult;
using test_support::RunProcess;

const std::string kTool = std::string(KESTROVA_BIN_DIR) + "/kestrova7-host";
const std::string kPlugin = KESTROVA_GPU_TEST_PLUGIN;

// GLTest for its skip: without an EGL display the tool cannot render on the GPU either.
class RenderToolTest : public GLTest {};

std::vector<uint8_t> PictureBytes(const host::Frame& frame) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < frame.height(); ++y) {
    const uint8_t* row = frame.PictureRow(y);
    bytes.insert(bytes.end(), row, row + frame.width() * frame.bytes_per_pixel());
  }
  return bytes;
}

TEST_F(RenderToolTest, RendersThroughTheGPUEntriesInEveryFormat) {
  MonitorSink sink;
  const std::string input = sink.folder() + "/in.png";
  host::Frame picture;
  ASSERT_TRUE(picture.Allocate(37, 23, kFormatBGRA8, host::RowOrder::kTopDown));
  std::mt19937 random(11);
  for (int32_t y = 0; y < picture.height(); ++y)
    for (int32_t i = 0; i < picture.width() * 4; ++i)
      picture.PictureRow(y)[i] = static_cast<uint8_t>(random());
  std::string error;
  ASSERT_TRUE(host::WritePng(input, picture.ToHostFrame(), &error)) << error;

  for (const char* format : {"0", "1", "3", "4"}) {
    SCOPED_TRACE(format);
    const std::string output = sink.folder() + "/out" + format + ".png";
    const ProcessResult run = RunProcess({kTool, "--library", kPlugin, "render", "GPU Test Copy",
                                          input, output, "--gpu", "--format", format});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    host::Frame rendered;
    ASSERT_TRUE(host::ReadPng(output, kFormatBGRA8, host::RowOrder::kTopDown, &rendered, &error))
        << error;
    EXPECT_EQ(PictureBytes(rendered), PictureBytes(picture));

    const std::vector<std::string> messages = sink.Receive();
    ASSERT_EQ(messages.size(), 2u);
    const std::vector<std::string> start = MessageParts(messages[0]);
    ASSERT_EQ(start.size(), 5u);
    EXPECT_EQ(start[0], "kestrova7-host");
    EXPECT_EQ(start[1], "GPU Test Library");
    EXPECT_EQ(start[2], "GPU Test Copy");
    EXPECT_EQ(start[4], "1");
  }
}

// As a host does, the tool renders an effect that cannot prepare its GPU path on the CPU,
// and says so.
TEST_F(RenderToolTest, AnEffectWithoutAGPUPathRendersOnTheCPU) {
  MonitorSink sink;
  const std::string input = sink.folder() + "/in.png";
  host::Frame picture;
  ASSERT_TRUE(picture.Allocate(4, 4, kFormatBGRA8, host::RowOrder::kTopDown));
  std::string error;
  ASSERT_TRUE(host::WritePng(input, picture.ToHostFrame(), &error)) << error;
  std::string outputs[2];
  for (const bool gpu : {false, true}) {
    outputs[gpu] = sink.folder() + (gpu ? "/gpu.png" : "/cpu.png");
    std::vector<std::string> line = {kTool,         "--library", KESTROVA_TEST_PLUGIN, "render",
                                     "Test Invert", input,       outputs[gpu]};
    if (gpu) line.push_back("--gpu");
    const ProcessResult run = RunProcess(line);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(
        run.err.find("could not prepare its GPU path; rendered on the CPU") != std::string::npos,
        gpu)
        << run.err;
  }
  const std::string cpu = test_support::ReadFile(outputs[0]);
  EXPECT_FALSE(cpu.empty());
  EXPECT_EQ(test_support::ReadFile(outputs[1]), cpu);
}

}  // namespace
}  // namespace gputest
