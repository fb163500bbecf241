// The render command's frame in a clip: the FrameInfo its options make, the frames of a
// run, and the real plug-in's Auto Pan rendered through them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/png_io.h"
#include "host/tool/tool.h"
#include "tests/support/process.h"

namespace {

using host::tool::ClipFrameInfo;
using host::tool::ClipFrames;
using host::tool::ClipOptions;
using host::tool::ParseClipOption;
using host::tool::ToolError;

// Feeds the arguments to ParseClipOption one option at a time. The index goes in by pointer so
// that the parser can step over an option's value; the loop's own increment then lands on the next
// name. With {"--duration", "8", "--rate", "25"} the loop body runs for indexes 0 and 2 only.
ClipOptions Parse(const std::vector<std::string>& arguments) {
  ClipOptions clip;
  for (size_t i = 0; i < arguments.size(); ++i)
    EXPECT_TRUE(ParseClipOption(arguments, &i, &clip)) << arguments[i];
  return clip;
}

TEST(ToolClip, OptionsFillTheFrameInfo) {
  FrameInfo info = ClipFrameInfo(Parse({"--duration", "8", "--rate", "25"}), 2.0);
  // The pixel aspect counts as valid even when no --aspect is given, with 1.0 as its value, while
  // the rate flag appears only because --rate was.
  EXPECT_EQ(info.flags, kFrameRateValid | kFramePixelAspectValid);
  EXPECT_EQ(info.time, 2.0);
  EXPECT_EQ(info.duration, 8.0);
  // Derived from the time and the duration: 2 of 8 seconds is 0.25.
  EXPECT_EQ(info.progress, 0.25);
  EXPECT_EQ(info.frame_rate, 25.0);
  EXPECT_EQ(info.pixel_aspect, 1.0);
  EXPECT_EQ(info.field_code, 3);

  info = ClipFrameInfo(Parse({"--progress", "0.4", "--aspect", "1.5", "--field", "2"}), 0.0);
  // A --field value adds the field flag, and without --rate the rate flag is gone. The progress is
  // taken from the option, since there is no duration to derive it from.
  EXPECT_EQ(info.flags, kFrameFieldBased | kFramePixelAspectValid);
  EXPECT_EQ(info.progress, 0.4);
  EXPECT_EQ(info.duration, 0.0);
  EXPECT_EQ(info.pixel_aspect, 1.5);
  EXPECT_EQ(info.field_code, 2);

  // Values an effect must survive pass as they are.
  info = ClipFrameInfo(Parse({"--duration", "nan", "--aspect", "-inf"}), 1.0);
  // NaN compares unequal to itself, so EXPECT_EQ could not check this one.
  EXPECT_TRUE(std::isnan(info.duration));
  EXPECT_EQ(info.pixel_aspect, -INFINITY);
}

TEST(ToolClip, BadValuesAreRefused) {
  // The cases are a missing value, text that is no number or has a tail, numbers outside the
  // option's range, a fraction where a count is needed, an empty string, and 1e999, which
  // overflows a double although a literal -inf is accepted above.
  const std::vector<std::vector<std::string>> cases = {
      {"--time"},         {"--time", "soon"},    {"--rate", "25fps"}, {"--field", "0"},
      {"--field", "odd"}, {"--frames", "0"},     {"--frames", "2.5"}, {"--frames", "10001"},
      {"--duration", ""}, {"--aspect", "1e999"},
  };
  for (const auto& arguments : cases) {
    ClipOptions clip;
    size_t i = 0;
    EXPECT_THROW(ParseClipOption(arguments, &i, &clip), ToolError) << arguments[0];
  }
  ClipOptions clip;
  size_t i = 0;
  // An option the clip parser does not know is reported by the return value, not by a throw, so a
  // caller can tell it from a clip option with a bad value.
  EXPECT_FALSE(ParseClipOption({"--gpu"}, &i, &clip));
}

TEST(ToolClip, FramesOfARunCoverTheClip) {
  std::vector<host::tool::ClipFrame> frames =
      ClipFrames(Parse({"--duration", "4", "--frames", "5"}), "dir/out.png");
  // Stops the test here when the count is wrong, because the lines below index the vector.
  ASSERT_EQ(frames.size(), 5u);
  // In a run of several frames a four-digit number goes between the stem and the extension.
  EXPECT_EQ(frames[0].path, "dir/out-0000.png");
  EXPECT_EQ(frames[4].path, "dir/out-0004.png");
  EXPECT_EQ(frames[0].info.time, 0.0);
  // Five frames span the 4 seconds with both ends included, so the step is 4 / (5 - 1) = 1 second
  // and frame 2 falls at 2.0.
  EXPECT_EQ(frames[2].info.time, 2.0);
  EXPECT_EQ(frames[4].info.progress, 1.0);

  frames = ClipFrames(Parse({"--time", "1", "--duration", "4", "--rate", "10", "--frames", "3"}),
                      "out.png");
  // With a rate the step is one frame's time, not a share of the duration: 1 + 2 / 10 = 1.2.
  // Tenths are not exact in binary, hence the tolerant comparison.
  EXPECT_DOUBLE_EQ(frames[2].info.time, 1.2);

  frames = ClipFrames(Parse({"--frames", "3"}), "out.png");
  // Without a duration the progress still runs from 0 to 1 over the frames: 1 / (3 - 1) = 0.5.
  EXPECT_EQ(frames[1].info.progress, 0.5);
  EXPECT_EQ(frames[1].info.duration, 0.0);

  frames = ClipFrames(Parse({"--time", "3"}), "out.png");
  ASSERT_EQ(frames.size(), 1u);
  // A single frame keeps the path as given, with no number added.
  EXPECT_EQ(frames[0].path, "out.png");
  EXPECT_EQ(frames[0].info.time, 3.0);
}

TEST(ToolClip, RendersAutoPanThroughThePlugin) {
  const test_support::TempDir dir;
  host::Frame picture;
  ASSERT_TRUE(picture.Allocate(48, 32, kFormatBGRA8, host::RowOrder::kTopDown));
  // Opaque pixels whose colour bytes change along both axes, so that moving the picture changes
  // its bytes. The sum reaches 5 * 31 + 190 = 345 and wraps to 89 in the cast.
  for (int y = 0; y < 32; ++y)
    for (int i = 0; i < 4 * 48; ++i)
      picture.PictureRow(y)[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(5 * y + i);
  std::string error;
  const std::string in = dir.File("in.png");
  ASSERT_TRUE(host::WritePng(in, picture.ToHostFrame(), &error)) << error;
  const std::string tool = std::string(KESTROVA_BIN_DIR) + "/kestrova7-host";
  const test_support::ProcessResult run =
      test_support::RunProcess({tool, "render", "Auto Pan", in, dir.File("out.png"), "--preset",
                                "Rotate Big", "--duration", "2", "--frames", "3"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  host::Frame first, last;
  // Frames 0 and 2 are the two ends of the run, at progress 0 and 1, where the pan should differ
  // most clearly.
  ASSERT_TRUE(host::ReadPng(dir.File("out-0000.png"), kFormatBGRA8, host::RowOrder::kTopDown,
                            &first, &error));
  ASSERT_TRUE(host::ReadPng(dir.File("out-0002.png"), kFormatBGRA8, host::RowOrder::kTopDown, &last,
                            &error));
  EXPECT_TRUE(std::filesystem::exists(dir.File("out-0001.png")));
  // Counts differing bytes out of 32 * 192 = 6144, alpha included; a clip time that never reached
  // the effect would give equal frames and a count of 0.
  int differing = 0;
  for (int y = 0; y < 32; ++y)
    for (int i = 0; i < 4 * 48; ++i) differing += first.PictureRow(y)[i] != last.PictureRow(y)[i];
  EXPECT_GT(differing, 1000);

  const test_support::ProcessResult unknown = test_support::RunProcess(
      {tool, "render", "Auto Pan", in, dir.File("x.png"), "--preset", "x"});
  // A preset name that does not exist ends the run with status 2, and the message lists the names
  // that do.
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.err.find("no preset \"x\"; its presets are \"Ease In\""), std::string::npos)
      << unknown.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
}

}  // namespace
