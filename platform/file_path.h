#pragma once
// The folder and the name of a file path ('/' separates its parts).

#include <string>

namespace platform {

// Everything before the last separator: "." for a bare name, "/" for a file in the root.
inline std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Everything after the last separator; the whole path when it has none.
inline std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
