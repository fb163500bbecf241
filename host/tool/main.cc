// kestrova7-host: loads the effect library as a host does, lists or renders its
// effects and runs its frame operations. Exit status 0 on success, 2 on any error, with one line on
// standard error.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "host/tool/tool.h"

namespace {

using host::tool::CommandLine;
using host::tool::ToolError;

// One row of the command table. The value run returns travels through Run and main to become the
// exit status.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const CommandLine&);
};

// Run looks commands up here and PrintUsage prints the same rows, so one new row both dispatches
// and documents a command.
constexpr Command kCommands[] = {
    {"info", "info", host::tool::RunInfo},
    {"render",
     "render EFFECT IN.png OUT.png [--preset NAME] [--param NAME=VALUE ...] [--gpu]\n"
     "        [--format 0|1|3|4] [--time T] [--duration D] [--rate R] [--progress P]\n"
     "        [--aspect A] [--field 1|2|3] [--frames N]",
     host::tool::RunRender},
    {"frame",
     "frame OP IN.png OUT.png [--size WxH] [--mode nearest|linear|cubic] [--rect L,T,R,B]\n"
     "        [--channel N] [--to N] [--value N] [--order A,B,C,D] [--bottom B.png]\n"
     "        [--premultiplied] [--alpha N] [--threshold A,B,C,D] [--format 0|1|3|4]",
     host::tool::RunFrame},
};

void PrintUsage(FILE* stream) {
  std::fprintf(stream, "usage: kestrova7-host [--library PATH] COMMAND ...\n");
  for (const Command& command : kCommands) std::fprintf(stream, "  %s\n", command.usage);
  std::fprintf(stream, "frame operations: %s\n", host::tool::FrameOperationList());
}

// Global options stand before the command; everything after it is the command's.
int Run(int argc, char** argv) {
  CommandLine line;
  int i = 1;
  // Option and value are stepped over together, so --library may be repeated and the last path
  // wins: with "--library a --library b info", i goes 1, 3, 5 and argv[5] names the command.
  for (; i < argc && std::strcmp(argv[i], "--library") == 0; i += 2) {
    if (i + 1 == argc) throw ToolError("--library needs the path of the plug-in");
    line.library_path = argv[i + 1];
  }
  if (i == argc) throw ToolError("no command given (kestrova7-host --help lists them)");
  const std::string name = argv[i];
  for (const Command& command : kCommands) {
    if (name != command.name) continue;
    // Empty when the command name is the last word, as both ends of the range then meet.
    line.arguments.assign(argv + i + 1, argv + argc);
    return command.run(line);
  }
  throw ToolError("unknown command \"" + name + "\" (kestrova7-host --help lists them)");
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before Run, which would take --help for an unknown command name.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return 0;
  }
  try {
    return Run(argc, argv);
  } catch (const ToolError& error) {
    // This handler must stand ahead of the one for std::exception, a base of ToolError, or
    // ordinary failures would be printed as internal errors.
    std::fprintf(stderr, "kestrova7-host: %s\n", error.what());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestrova7-host: internal error: %s\n", error.what());
  }
  return 2;
}
