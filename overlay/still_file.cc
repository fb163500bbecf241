/*
 * Converts a wide path to UTF-8 and reads the regular file of that name into memory, up to the
 * still picture size limit.
 */
#include "overlay/still_file.h"

#include <optional>

#include "overlay/still_image.h"
#include "platform/code_page.h"
#include "platform/regular_file.h"

bool StillFileName(const wchar_t* path, std::string* name) {
  if (path == nullptr) return false;
  std::optional<std::string> utf8 = platform::WideToUtf8(path);
  if (!utf8) return false;
  *name = std::move(*utf8);
  return true;
}

bool ReadStillFile(const wchar_t* path, std::string* bytes) {
  // Cleared first, so a name that cannot be converted leaves no old content behind.
  bytes->clear();
  std::string name;
  return StillFileName(path, &name) && platform::ReadRegularFile(name, kMaxStillFileBytes, bytes) ==
                                           platform::FileReadResult::kRead;
}
