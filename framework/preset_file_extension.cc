#include "framework/preset_file_extension.h"

#include <cstring>
#include <cwchar>

namespace {

struct Family {
  const char* library_name;
  const wchar_t* code;
};

// Only this library's own family is known; every other library's presets get "unk".
constexpr Family kFamilies[] = {
    {"Zorvane Kestrova VII", L"kv7"},
};

const wchar_t* FamilyCode(const char* library_name) {
  for (const Family& family : kFamilies) {
    if (std::strcmp(family.library_name, library_name) == 0) return family.code;
  }
  return L"unk";
}

}  // namespace

void PresetFileExtension(const char* libraryName, int8_t effectIndex, wchar_t* out) {
  if (out == nullptr) return;
  if (libraryName == nullptr) {
    std::wcscpy(out, L"prs");
    return;
  }
  std::wcscpy(out, L"fxp");
  std::wcscat(out, FamilyCode(libraryName));
  // One 16-bit character; an index outside 0 to 25 gives a character that is no letter.
  const size_t end = std::wcslen(out);
  out[end] = static_cast<wchar_t>(static_cast<uint16_t>(L'a' + effectIndex));
  out[end + 1] = L'\0';
}
