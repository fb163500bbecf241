#include "framework/error_box.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/user_interface.h"

namespace {

// The formatted text, or the format itself when the arguments cannot be formatted.
std::string FormatMessage(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  char small[1024];
  const int length = std::vsnprintf(small, sizeof small, format, args);
  std::string text;
  if (length < 0) {
    text = format;
  } else if (static_cast<size_t>(length) < sizeof small) {
    text.assign(small, static_cast<size_t>(length));
  } else {
    text.resize(static_cast<size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}

}  // namespace

void ShowError(const char* format, ...) noexcept {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  try {
    platform::MessageBoxRequest box;
    box.caption = "Error";
    box.text = FormatMessage(format, args);
    box.icon = platform::MessageBoxIcon::kError;
    platform::ShowMessageBox(box);
  } catch (const std::exception&) {
    // Out of memory for the message: the box cannot be shown, and there is no result to
    // report it with.
  }
  va_end(args);
}
