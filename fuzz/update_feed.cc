// The update feed parser on arbitrary replies: whatever a server sends, the message is
// composed without a crash, a leak or undefined behaviour, for hosts with and without a name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/update_result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  UpdateResult result(nullptr);
  for (const char* host : {"Cutter", ""}) {
    result.Parse(text.c_str(), host, 240101);
    (void)result.message().ToUTF8();
  }
  return 0;
}
