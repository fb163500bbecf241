// kestrova7-host run as a user runs it: the real plug-in for its identity, the tests'
// own plug-in for the render path and its errors.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/png_io.h"
#include "tests/host/fake_effect.h"
#include "tests/support/process.h"

namespace {

using test_support::ProcessResult;
using test_support::RunProcess;
using test_support::TempDir;

const std::string kTool = std::string(KESTROVA_BIN_DIR) + "/kestrova7-host";
const std::string kTestPlugin = KESTROVA_TEST_PLUGIN;

// Takes the arguments by value because it puts the program's path in front of them before running
// the process.
ProcessResult Tool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kTool);
  return RunProcess(arguments);
}

// Runs render on the tests' plug-in with its one effect unless the case names another.
ProcessResult Render(const std::vector<std::string>& arguments) {
  // The library option stands before the command, so the case's own arguments follow "render"
  // directly.
  std::vector<std::string> line = {"--library", kTestPlugin, "render"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  return Tool(line);
}

// Writes a 3 x 2 picture in which byte i of row y is 40 * y + 10 * i. The largest is 40 + 110 =
// 150, so nothing wraps and every byte in a row is distinct. Alpha follows the same formula and is
// not opaque: 30, 70 and 110 in the first row. The expected values in the tests below are computed
// from this formula, so changing it means changing them too.
bool WriteSample(const std::string& path) {
  host::Frame frame;
  if (!frame.Allocate(3, 2, kFormatBGRA8, host::RowOrder::kTopDown)) return false;
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 12; ++i) frame.PictureRow(y)[i] = static_cast<uint8_t>(40 * y + 10 * i);
  std::string error;
  return host::WritePng(path, frame.ToHostFrame(), &error);
}

TEST(Tool, InfoPrintsTheLibrarysIdentity) {
  const ProcessResult info = Tool({"info"});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  // A successful run must leave the error stream empty, not merely return 0.
  EXPECT_EQ(info.err, "");
  EXPECT_NE(info.out.find("library  Zorvane Kestrova VII\n"), std::string::npos) << info.out;
  // The match stops after "build ", which leaves the build's own text free to change.
  EXPECT_NE(info.out.find("version  3.0, build "), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("effect 0  \"Auto Pan\"  flags 0x63C5\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("effect 1  \"Detail by Chroma\"  flags 0x43C5\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("effect 2  \"Detail by Luma\"  flags 0x43C5\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("effect 4  \"Gamma Corrector\"  flags 0x23C5\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("effect 6  \"Legal Level\"  flags 0x23C5\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("effect 7  \"Quick Pixelator\"  flags 0x43C5\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("effect 8  \"Region Scope\"  flags 0x23C5\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("effect 9  \"Video Tuneup Plus\"  flags 0x23C1\n"), std::string::npos)
      << info.out;
  // A choice parameter lists its values separated by bars and names its default by text, not by
  // number.
  EXPECT_NE(info.out.find("  parameter #12  \"Velocity\"  choice Ease In|Ease Out|Smooth|Linear, "
                          "default Ease Out\n"),
            std::string::npos)
      << info.out;
  // The built-in effects follow, each parameter with the index --param '#N=...' takes:
  // Paper Collage has two parameters called "Shadow".
  EXPECT_NE(info.out.find("built-in  \"Paper Collage\"  flags 0x3C1\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("  parameter #9  \"Shadow\"  colour"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("  parameter #10  \"Shadow\"  float 0..100"), std::string::npos)
      << info.out;
}

TEST(Tool, InfoListsEachEffectWithFlagsAndParameters) {
  // The same listing for another library, named before the command.
  const ProcessResult info = Tool({"--library", kTestPlugin, "info"});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("effect 0  \"Test Invert\"  flags 0x3C5\n"), std::string::npos)
      << info.out;
  // The range printed here is the one that render enforces: the error cases below expect 150 to be
  // refused for this parameter.
  EXPECT_NE(info.out.find("  parameter #0  \"Amount\"  float 0..100, default 25\n"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("  parameter #4  \"Mode\"  choice Soft|Hard, default Hard\n"),
            std::string::npos)
      << info.out;
}

TEST(Tool, RendersOneFrameWithTheParametersGiven) {
  const TempDir dir;
  ASSERT_TRUE(WriteSample(dir.File("in.png")));
  // These are the four format codes the tool accepts; 2 is refused in the error cases below. The
  // effect runs in each format, yet the expected bytes stay the same, so converting to the format
  // and back must lose nothing.
  for (const char* format : {"0", "1", "3", "4"}) {
    SCOPED_TRACE(format);
    // Each format gets its own output file, so a picture left by an earlier pass cannot stand in
    // for a missing one.
    const std::string out = dir.File(std::string("out") + format + ".png");
    const ProcessResult run = Render({"Test Invert", dir.File("in.png"), out, "--param",
                                      "Amount=40", "--param", "Invert=on", "--format", format});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    host::Frame result;
    std::string error;
    ASSERT_TRUE(host::ReadPng(out, kFormatBGRA8, host::RowOrder::kTopDown, &result, &error))
        << error;
    // The size is asserted before the loops, which read rows and bytes by fixed bounds.
    ASSERT_EQ(result.width(), 3);
    ASSERT_EQ(result.height(), 2);
    for (int y = 0; y < 2; ++y)
      for (int i = 0; i < 12; ++i) {
        // Colour bytes are inverted: at y = 1, i = 5 the sample holds 90, so 165 is expected.
        // Alpha comes from Amount alone, whatever the sample's alpha was.
        const int expected = i % 4 == 3 ? 102 : 255 - (40 * y + 10 * i);  // 0.4 x 255 in alpha
        EXPECT_EQ(result.PictureRow(y)[i], expected) << y << " " << i;
      }
  }
}

TEST(Tool, ErrorsGiveOneLineStatusTwoAndNoOutput) {
  const TempDir dir;
  const std::string in = dir.File("in.png");
  ASSERT_TRUE(WriteSample(in));
  // This file opens but does not decode, which separates "not a readable PNG" from "cannot open".
  // It and in.png are the two entries the directory count at the end expects, so another file
  // written here would have to be counted there.
  test_support::WriteFile(dir.File("text.png"), "not a picture\n");
  // Shared by the cases, and none of them may create it, so a file left behind by one would fail
  // those after it as well.
  const std::string out = dir.File("out.png");

  struct Case {
    std::vector<std::string> arguments;  // after "--library TEST render"
    const char* reason;
  };
  // Each row is wrong in one way only, so the reason searched for can come from that mistake
  // alone. The rows go from input files to effect name, parameters, options and argument count;
  // the last fails only on writing, since its directory does not exist.
  const Case cases[] = {
      {{"Test Invert", dir.File("missing.png"), out}, "cannot open"},
      {{"Test Invert", dir.File("text.png"), out}, "not a readable PNG"},
      {{"Nothing", in, out},
       "no effect \"Nothing\"; the effects that can be rendered are \"Test Invert\", \"Alpha "
       "Processor\""},
      {{"Test Invert", in, out, "--param", "#99=1"}, "no parameter \"#99\""},
      {{"Test Invert", in, out, "--param", "Depth=3"}, "no parameter \"Depth\""},
      {{"Test Invert", in, out, "--param", "Amount=150"}, "bad value \"150\" for \"Amount\""},
      {{"Test Invert", in, out, "--param", "Invert=perhaps"}, "bad value \"perhaps\""},
      {{"Test Invert", in, out, "--param", "Amount"}, "NAME=VALUE"},
      {{"Test Invert", in, out, "--param"}, "--param needs NAME=VALUE"},
      {{"Test Invert", in, out, "--format", "2"}, "--format is one of 0, 1, 3 and 4"},
      {{"Test Invert", in, out, "--format", "x"}, "--format is one of 0, 1, 3 and 4"},
      {{"Test Invert", in, out, "--size", "4"}, "unknown option \"--size\""},
      {{"Test Invert", in}, "render needs EFFECT IN.png OUT.png"},
      {{"Test Invert", in, dir.File("missing/out.png")}, "missing/out.png"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments) line += argument + " ";
    // Shows the whole argument line when a check fails, as several rows share the same effect and
    // files.
    SCOPED_TRACE(line);
    const ProcessResult run = Render(c.arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    // Needed before the newline check: for an empty string find gives npos and size() - 1 wraps
    // round to the same value, so the two would compare equal.
    ASSERT_FALSE(run.err.empty());
    // The first newline must also be the last character, which means exactly one complete line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(run.err.rfind("kestrova7-host: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Nothing half-written beside the files either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Tool, ErrorsOfTheRealLibraryAndTheCommandLine) {
  const TempDir dir;
  const std::string in = dir.File("in.png");
  ASSERT_TRUE(WriteSample(in));
  const std::string out = dir.File("out.png");
  // Here the arguments are the full command line after the program's name, because some cases fail
  // before any command is reached.
  struct Case {
    std::vector<std::string> arguments;
    const char* reason;
  };
  // The two "cannot load" rows differ in cause: the first path does not exist, while the second
  // exists but is a PNG and not a library. The row with no arguments runs the program bare.
  const Case cases[] = {
      {{"render", "Nothing", in, out},
       "no effect \"Nothing\"; the effects that can be rendered are \"Auto Pan\", "},
      // The name finds the first "Shadow", a colour.
      {{"render", "Paper Collage", in, out, "--param", "Shadow=40"}, "bad value \"40\""},
      {{"--library", dir.File("none.so"), "info"}, "cannot load"},
      {{"--library", in, "info"}, "cannot load"},
      {{"--library"}, "--library needs the path"},
      {{}, "no command given"},
      {{"paint"}, "unknown command \"paint\""},
      {{"info", "extra"}, "info takes no arguments"},
  };
  for (const Case& c : cases) {
    const ProcessResult run = Tool(c.arguments);
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    // An empty message would pass this line, as npos equals the wrapped size() - 1; the search for
    // the reason on the next line is what rejects it.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A parameter whose name another one shares is reached by its index.
TEST(Tool, RenderSetsAParameterByItsIndex) {
  const TempDir dir;
  const std::string in = dir.File("in.png"), out = dir.File("out.png");
  ASSERT_TRUE(WriteSample(in));
  // Index 10 is the "Shadow" that takes a float from 0 to 100, so 40 is valid here, whereas the
  // name alone finds the colour at index 9 and refuses the same value.
  const ProcessResult run = Tool({"render", "Paper Collage", in, out, "--param", "#10=40"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(out));
}

// The effect that nothing in the library creates is made by name, on both paths.
TEST(Tool, RendersTheUnlistedSpotlight) {
  const TempDir dir;
  const std::string in = dir.File("in.png");
  ASSERT_TRUE(WriteSample(in));
  // The CPU pass has to come first: a skip leaves the whole test, so with the order reversed a
  // machine without a usable GPU would check neither path.
  for (const bool gpu : {false, true}) {
    // Separate names keep the CPU picture from satisfying the check made for the GPU pass.
    const std::string out = dir.File(gpu ? "gpu.png" : "cpu.png");
    std::vector<std::string> line = {"render", "shaped spotlight", in, out, "--param", "#21=-60"};
    if (gpu) line.push_back("--gpu");
    const ProcessResult run = Tool(line);
    // Only a message about the --gpu option itself counts as a reason to skip; a different failure
    // on the GPU path still fails at the status check below.
    if (gpu && run.err.find("--gpu: ") != std::string::npos) GTEST_SKIP() << run.err;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(out));
  }
}

// The frame operations through the real plug-in's frame processor.
TEST(Tool, FrameRunsTheFrameProcessorsOperations) {
  const TempDir dir;
  const std::string in = dir.File("in.png"), out = dir.File("out.png");
  ASSERT_TRUE(WriteSample(in));
  // Reused by the three operations below. They also write to the same output path, so each one
  // must replace the picture of the one before.
  host::Frame result;
  std::string error;

  ProcessResult run = Tool({"frame", "resize", in, out, "--size", "6x4", "--mode", "nearest"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_TRUE(host::ReadPng(out, kFormatBGRA8, host::RowOrder::kTopDown, &result, &error)) << error;
  ASSERT_EQ(result.width(), 6);
  ASSERT_EQ(result.height(), 4);
  // Each source pixel becomes a 2 x 2 block. y / 2 is the source row, i / 8 the source pixel and i
  // % 4 the channel: at y = 3, i = 13 that is row 1, byte 4 + 1 = 5, so 40 + 50 = 90.
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 24; ++i)
      EXPECT_EQ(result.PictureRow(y)[i], 40 * (y / 2) + 10 * (i / 8 * 4 + i % 4)) << y << " " << i;

  // The output still holds the 6 x 4 picture at this point and must come back as 3 x 2.
  run = Tool({"frame", "flip", in, out});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_TRUE(host::ReadPng(out, kFormatBGRA8, host::RowOrder::kTopDown, &result, &error)) << error;
  // The flip swaps the rows and keeps the byte order within them, so row 0 now starts at 40; a
  // half turn would also have reversed the pixels.
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 12; ++i) EXPECT_EQ(result.PictureRow(y)[i], 40 * (1 - y) + 10 * i);

  // An odd width through 4:2:2 and back keeps the size and makes the given alpha.
  run = Tool({"frame", "yuv422", in, out, "--alpha", "200"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_TRUE(host::ReadPng(out, kFormatBGRA8, host::RowOrder::kTopDown, &result, &error)) << error;
  // 4:2:2 shares one chroma pair between two neighbouring pixels, so the third column has no
  // partner and could be dropped or padded by a careless round trip.
  ASSERT_EQ(result.width(), 3);
  // Only alpha is compared, because shared chroma does not bring the colours back exactly. The
  // sample's own alpha never exceeds 150, so 200 can come only from the option.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(result.PictureRow(y)[4 * x + 3], 200);
}

TEST(Tool, FrameErrorsNameTheOperationAndWriteNothing) {
  const TempDir dir;
  const std::string in = dir.File("in.png"), out = dir.File("out.png");
  ASSERT_TRUE(WriteSample(in));
  struct Case {
    std::vector<std::string> arguments;  // after "frame"
    const char* reason;
  };
  // Messages that start with the operation's name and "refused" come from the frame processor; the
  // others are the tool's own checks made before it. The rectangle from -2147483648 to 2147483647
  // shows the border between them: its width, 4294967295, is past a signed 32-bit size, so without
  // --size the tool asks for one, and with --size 2x2 the processor gets the rectangle and refuses
  // it.
  const Case cases[] = {
      {{"blur", in, out}, "no frame operation \"blur\"; there are copy, resize"},
      {{"resize", in, out}, "resize needs --size"},
      {{"resize", in, out, "--size", "0x4"}, "--size takes a whole number"},
      {{"rgb-to-ycbcr", in, out, "--format", "3"}, "rgb-to-ycbcr: the frame processor refused"},
      {{"resize-rect", in, out, "--rect", "1,0,3,1"}, "resize-rect: the frame processor refused"},
      {{"reorder-channels", in, out, "--order", "1,2,3"}, "--order takes 4 numbers"},
      {{"set-channel", in, out, "--channel", "4", "--value", "1"}, "--channel takes a whole"},
      {{"copy", in}, "frame needs OP IN.png OUT.png"},
      {{"copy", in, out, "--gpu"}, "unknown option \"--gpu\" for frame"},
      // Numbers a list option's type cannot hold, and sizes past 32 bits.
      {{"reorder-channels", in, out, "--order", "1e20,0,1,2"}, "--order: \"1e20\" is not a whole"},
      {{"reorder-channels", in, out, "--order", "-1,0,1,2"}, "--order: \"-1\" is not a whole"},
      {{"reorder-channels", in, out, "--order", "0.5,0,1,2"}, "--order: \"0.5\" is not a whole"},
      {{"resize-rect", in, out, "--rect", "0,0,3e9,1"}, "--rect: \"3e9\" is not a whole"},
      {{"resize-rect", in, out, "--rect", "-2147483648,0,2147483647,1"}, "needs --size"},
      {{"resize-rect", in, out, "--rect", "2147483647,0,-2147483648,1"}, "--rect is LEFT,TOP"},
      {{"resize-rect", in, out, "--rect", "-2147483648,0,2147483647,1", "--size", "2x2"},
       "resize-rect: the frame processor refused"},
      {{"clamp-below", in, out, "--threshold", "0,1e999,0,0"}, "is not a finite number"},
      {{"clamp-below", in, out, "--threshold", "0,nan,0,0"}, "is not a finite number"},
      {{"resize", in, out, "--size", "2x2", "--mode", "99"}, "--mode is nearest, linear or cubic"},
      {{"resize", in, out, "--size", "2x2", "--mode", "fast"}, "--mode is nearest, linear"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> line = {"frame"};
    line.insert(line.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult run = Tool(line);
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(run.exit_code, 2);
    // As above, an empty message is caught by the search for the reason and not by this line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
