// The build installed as a host developer installs it, into a fresh folder: the plug-in
// folder with everything the plug-in looks for beside itself, and the reference host's tool
// run from there through the installed plug-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/png_io.h"
#include "tests/platform/temporary_registry.h"
#include "tests/support/process.h"

namespace {

using test_support::ProcessResult;
using test_support::RunProcess;
using test_support::TempDir;

const std::string kBuildTool = std::string(KESTROVA_BIN_DIR) + "/kestrova7-host";

// A small frame with colour ramps, alpha opaque.
bool WriteSample(const std::string& path) {
  host::Frame frame;
  if (!frame.Allocate(64, 36, kFormatBGRA8, host::RowOrder::kTopDown)) return false;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      uint8_t* pixel = frame.PictureRow(y) + 4 * x;
      pixel[0] = static_cast<uint8_t>(4 * x);
      pixel[1] = static_cast<uint8_t>(7 * y);
      pixel[2] = static_cast<uint8_t>(3 * (x + y));
      pixel[3] = 255;
    }
  }
  std::string error;
  return host::WritePng(path, frame.ToHostFrame(), &error);
}

// Without its resource library beside it the plug-in would say so on standard error; from
// the installed folder it renders what the build tree renders.
TEST(Install, LaysOutThePluginFolderAndTheToolRunsFromIt) {
  namespace fs = std::filesystem;
  const TemporaryRegistry registry;
  const TempDir prefix;
  const ProcessResult install = RunProcess(
      {KESTROVA_CMAKE_COMMAND, "--install", KESTROVA_BUILD_DIR, "--prefix", prefix.path()});
  ASSERT_EQ(install.exit_code, 0) << install.err << install.out;
  for (const char* name : {"libKestrova7.so", "Resources64.so", "ZVKestrova7Lang.xml",
                           "IOController.so", "GPUMonitor.exe"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix.File(name))) << name;
  }
  const std::string plugin = prefix.File("libKestrova7.so");
  const std::string tool = prefix.File("bin/kestrova7-host");
  for (const std::string& program : {prefix.File("GPUMonitor.exe"), tool}) {
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none)
        << program;
  }

  const ProcessResult info = RunProcess({tool, "--library", plugin, "info"});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  EXPECT_EQ(info.err, "");
  EXPECT_NE(info.out.find("file     " + plugin + "\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("effect 0  \"Auto Pan\"  "), std::string::npos) << info.out;

  const TempDir work;
  const std::string in = work.File("in.png");
  ASSERT_TRUE(WriteSample(in));
  for (const bool gpu : {false, true}) {
    const std::string installed = work.File(gpu ? "installed-gpu.png" : "installed-cpu.png");
    const std::string built = work.File(gpu ? "built-gpu.png" : "built-cpu.png");
    std::vector<std::string> render = {"render",     "Auto Pan", in,  installed,    "--preset",
                                       "Rotate Big", "--time",   "1", "--duration", "4"};
    if (gpu) render.push_back("--gpu");
    std::vector<std::string> line = {tool, "--library", plugin};
    line.insert(line.end(), render.begin(), render.end());
    const ProcessResult run = RunProcess(line);
    if (gpu && run.err.find("--gpu: ") != std::string::npos) GTEST_SKIP() << run.err;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    render[3] = built;
    render.insert(render.begin(), kBuildTool);
    const ProcessResult reference = RunProcess(render);
    ASSERT_EQ(reference.exit_code, 0) << reference.err;
    const std::string output = test_support::ReadFile(installed);
    EXPECT_FALSE(output.empty());
    EXPECT_EQ(output, test_support::ReadFile(built)) << (gpu ? "GPU" : "CPU");
  }
}

}  // namespace
