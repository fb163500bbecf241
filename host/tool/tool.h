#pragma once
// The commands of kestrova7-host. A command reports a failure by throwing ToolError,
// which the tool prints as one line on standard error before it exits with status 2.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/effect_contract.h"

namespace host::tool {

struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What every command is given: the plug-in to load (empty: beside the tool) and the
// command's own arguments.
struct CommandLine {
  std::string library_path;
  std::vector<std::string> arguments;
};

int RunInfo(const CommandLine& command);
int RunRender(const CommandLine& command);
int RunFrame(const CommandLine& command);

// The pixel format of a --format value (0, 1, 3 or 4); ToolError for anything else.
uint32_t ParseFormatOption(const std::string& text);

// The names of the frame operations, comma-separated, for the usage text.
const char* FrameOperationList();

// The frame in a clip that render draws: --time, --duration, --rate, --progress, --aspect,
// --field, the --preset the values start from and --frames.
struct ClipOptions {
  std::optional<double> time;
  std::optional<double> duration;
  std::optional<double> rate;
  std::optional<double> progress;
  std::optional<double> aspect;
  int16_t field = 3;
  std::string preset;
  int frames = 0;  // 0: one frame into the output file itself
};

// When arguments[*i] is one of the clip options: takes it and its value (moving *i on to
// the value) and returns true; ToolError for a missing or bad value.
bool ParseClipOption(const std::vector<std::string>& arguments, size_t* i, ClipOptions* clip);

// The FrameInfo of the frame at time: the clip's duration, the progress (given, else time /
// duration for a clip of positive length, else 0), the frame rate with its flag when
// given, the pixel aspect (1 unless given; always marked valid) and the field (1 or 2 mark
// the frame field-based).
FrameInfo ClipFrameInfo(const ClipOptions& clip, double time);

// One frame to draw and the file it goes to.
struct ClipFrame {
  FrameInfo info;
  std::string path;
};
// The frames to draw into output: one without --frames; else N into OUT-0000.png,
// OUT-0001.png ..., one frame time apart from --time with a positive rate, else spread from
// --time to the clip's end, or over the progress 0 to 1 for a clip without duration.
std::vector<ClipFrame> ClipFrames(const ClipOptions& clip, const std::string& output);

}  // namespace host::tool
