#pragma once
// Paths of the files that lie beside a module, and a test for a file's existence. Paths are
// wide texts; the separator is '/'. Only the module queries and FileExists touch the system.

#include "framework/zv_string.h"
#include "platform/win_types.h"

class PathLibrary {
 public:
  virtual ~PathLibrary() = default;

  // The full file name of the module; null means the process's executable. Empty when the
  // module is unknown or its name is not valid UTF-8.
  ZVUnicodeString GetModulePath(HMODULE module) const;
  // The module's full file name up to, not including, its last separator; empty when it
  // has none.
  ZVUnicodeString GetModuleFolder(HMODULE module) const;
  // The module's full file name up to and including its last separator, followed by
  // fileName; empty when the module's name has no separator.
  ZVUnicodeString GetPathBesideModule(HMODULE module, const ZVUnicodeString& fileName) const;
  // The text after the last separator; the whole path when it has none or ends with one.
  ZVUnicodeString GetFileNamePart(const ZVUnicodeString& path) const;
  // False for an empty path; otherwise whether the file or folder can be looked up.
  bool FileExists(const ZVUnicodeString& path) const;
};
