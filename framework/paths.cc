/*
 * Derives folders and neighbouring files by cutting a module's full file name at its last '/'.
 * GetModulePath supplies the name and LastSeparator the place of the cut. An unknown module passes
 * through as an empty path without a separator, so its folder and neighbours come out empty too.
 */
#include "framework/paths.h"

#include <sys/stat.h>

#include "platform/code_page.h"
#include "platform/module.h"

namespace {

// The position of the last separator, or -1.
int64_t LastSeparator(const ZVUnicodeString& path) {
  // i stays one above the index, so the unsigned counter can end at 0. "/a/b.so" gives 2, an empty
  // path -1.
  for (uint64_t i = path.Length(); i > 0; --i) {
    if (path.Data()[i - 1] == L'/') return static_cast<int64_t>(i - 1);
  }
  return -1;
}

}  // namespace

ZVUnicodeString PathLibrary::GetModulePath(HMODULE module) const {
  const std::optional<std::wstring> path = platform::Utf8ToWide(platform::ModuleFileName(module));
  if (!path) return {};
  return ZVUnicodeString(path->c_str(), path->size());
}

ZVUnicodeString PathLibrary::GetModuleFolder(HMODULE module) const {
  const ZVUnicodeString path = GetModulePath(module);
  const int64_t slash = LastSeparator(path);
  if (slash < 0) return {};
  return path.Mid(0, static_cast<uint64_t>(slash));
}

ZVUnicodeString PathLibrary::GetPathBesideModule(HMODULE module,
                                                 const ZVUnicodeString& fileName) const {
  const ZVUnicodeString path = GetModulePath(module);
  const int64_t slash = LastSeparator(path);
  if (slash < 0) return {};
  return path.Mid(0, static_cast<uint64_t>(slash) + 1) + fileName;
}

ZVUnicodeString PathLibrary::GetFileNamePart(const ZVUnicodeString& path) const {
  const int64_t slash = LastSeparator(path);
  if (slash < 0 || static_cast<uint64_t>(slash) + 1 == path.Length()) return path;
  return path.Mid(static_cast<uint64_t>(slash) + 1, path.Length());
}

bool PathLibrary::FileExists(const ZVUnicodeString& path) const {
  if (path.IsEmpty()) return false;
  const std::optional<std::string> name =
      platform::WideToUtf8(std::wstring_view(path.Data(), path.Length()));
  struct stat info {};
  // stat stops at the first zero character, so a name holding one would be tested as a shorter
  // path; it counts as missing instead.
  return name && name->find('\0') == std::string::npos && stat(name->c_str(), &info) == 0;
}
