#include "overlay/still_file.h"

#include <optional>
#include <string>

#include "overlay/still_image.h"
#include "platform/code_page.h"
#include "platform/regular_file.h"

bool StillFile::Read(const wchar_t* path) {
  bytes.reset();
  size = 0;
  if (path == nullptr) return false;
  const std::optional<std::string> name = platform::WideToUtf8(path);
  if (!name) return false;
  return platform::ReadRegularFile(name->c_str(), kMaxStillFileBytes, &bytes, &size);
}
