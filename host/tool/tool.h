#pragma once
// The commands of kestrova7-host. A command reports a failure by throwing ToolError,
// which the tool prints as one line on standard error before it exits with status 2.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

}  // namespace host::tool
