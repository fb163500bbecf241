// The --format option of the commands that read a picture into a frame.

#include <string>

#include "host/tool/tool.h"

namespace host::tool {

uint32_t ParseFormatOption(const std::string& text) {
  if (text == "0" || text == "1" || text == "3" || text == "4")
    return static_cast<uint32_t>(std::stoul(text));
  throw ToolError("--format is one of 0, 1, 3 and 4, not \"" + text + "\"");
}

}  // namespace host::tool
