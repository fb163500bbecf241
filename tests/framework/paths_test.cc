/*
 * Checks how PathLibrary splits paths, finds the file and folder of a loaded module and tests for
 * existence. Expected paths come from the build folder as realpath resolves it, so that symbolic
 * links in it make no difference.
 */
#include "framework/paths.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

ZVUnicodeString Wide(const std::string& text) {
  return ZVUnicodeString(text.c_str());
}

// The folder of the test executable, as the system resolves it.
std::string BinFolder() {
  // realpath allocates the result, which is freed below. On failure it returns null and the folder
  // stays empty, which the tests stop on or would show.
  char* resolved = realpath(KESTROVA_BIN_DIR, nullptr);
  std::string folder = resolved != nullptr ? resolved : "";
  free(resolved);
  return folder;
}

TEST(PathLibrary, FileNamePart) {
  struct Case {
    const wchar_t* path;
    const wchar_t* name;
  };
  // The name is what follows the last slash; when nothing follows it, the whole path comes back.
  const Case cases[] = {
      {L"/x/y.so", L"y.so"},
      {L"/x/", L"/x/"},
      {L"y.so", L"y.so"},
      {L"/y.so", L"y.so"},
      {L"/", L"/"},
      {L"", L""},
      {L"/x/caf\u00e9.xml", L"caf\u00e9.xml"},
  };
  PathLibrary paths;
  for (const Case& c : cases) {
    EXPECT_EQ(paths.GetFileNamePart(c.path), ZVUnicodeString(c.name)) << c.path;
  }
}

TEST(PathLibrary, PathsOfTheModule) {
  PathLibrary paths;
  const std::string folder = BinFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(paths.GetModulePath(nullptr), Wide(folder + "/framework_tests"));
  EXPECT_EQ(paths.GetModuleFolder(nullptr), Wide(folder));
  EXPECT_EQ(paths.GetPathBesideModule(nullptr, L"ZVKestrova7Lang.xml"),
            Wide(folder + "/ZVKestrova7Lang.xml"));

  // RTLD_NOLOAD only looks up the library already in the process, but the handle still counts as a
  // reference and needs its dlclose.
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(libc, nullptr);
  const ZVUnicodeString path = paths.GetModulePath(libc);
  EXPECT_EQ(paths.GetModuleFolder(libc) + L"/" + paths.GetFileNamePart(path), path);
  EXPECT_EQ(paths.GetFileNamePart(path), ZVUnicodeString(L"libc.so.6"));
  dlclose(libc);
}

TEST(PathLibrary, FileExists) {
  PathLibrary paths;
  const std::string folder = BinFolder();
  const wchar_t* null_path = nullptr;
  EXPECT_FALSE(paths.FileExists(null_path));
  EXPECT_FALSE(paths.FileExists(L""));
  EXPECT_TRUE(paths.FileExists(Wide(folder)));
  EXPECT_TRUE(paths.FileExists(Wide(folder + "/framework_tests")));
  EXPECT_FALSE(paths.FileExists(Wide(folder + "/no such file")));
  // A path with a zero inside names no file, whatever the text before the zero names.
  const ZVUnicodeString cut = Wide(folder) + ZVUnicodeString(L"\0x", 2);
  // The length of 2 given above keeps the zero and the x, which a plain literal would lose.
  EXPECT_FALSE(paths.FileExists(cut));
}

}  // namespace
