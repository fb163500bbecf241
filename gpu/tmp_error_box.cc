/*
 * Writes a printf-style message to stderr, adding no line break.
 */
#include <cstdarg>
#include <cstdio>
void ShowError(const char* format, ...) {
  va_list a;
  va_start(a, format);
  std::vfprintf(stderr, format, a);
  va_end(a);
}
