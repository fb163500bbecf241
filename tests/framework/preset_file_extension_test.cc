/*
 * Checks the file extension made from a library's name and an effect's index: a family code, then
 * a letter counted from "a", so index 9 gives "j".
 */
#include "framework/preset_file_extension.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PresetFileExtension, FamilyCodeAndEffectLetter) {
  struct Case {
    const char* library;
    int8_t index;
    const wchar_t* extension;
  };
  const Case cases[] = {
      {nullptr, 3, L"prs"},
      {"Zorvane Kestrova VII", 0, L"fxpkv7a"},
      {"Zorvane Kestrova VII", 9, L"fxpkv7j"},
      {"Some Other Library", 2, L"fxpunkc"},
      {"zorvane kestrova vii", 0, L"fxpunka"},  // compared with regard to case
      {"", 1, L"fxpunkb"},
  };
  for (const Case& c : cases) {
    wchar_t out[20];
    // The filler makes a missing terminator show up as trailing characters.
    std::fill(std::begin(out), std::end(out), L'#');
    PresetFileExtension(c.library, c.index, out);
    EXPECT_EQ(std::wstring(out), c.extension) << (c.library ? c.library : "(null)");
  }
  // A null buffer must be ignored.
  PresetFileExtension("Zorvane Kestrova VII", 0, nullptr);
}

}  // namespace
