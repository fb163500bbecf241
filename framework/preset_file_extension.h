#pragma once
// The extension of an effect's preset files, without the dot: "fxp", the family code of
// the effect's library and one letter for the effect's index in it ("fxpkv7a" for this
// library's first effect); "prs" for a preset that belongs to no library.

#include <cstdint>

// Writes the extension into out, which must hold at least 8 wide characters; nothing for
// a null out. A library name that no family holds (compared exactly) gets the code
// "unk". Indexes 0 to 9 give the letters "a" to "j".
void PresetFileExtension(const char* libraryName, int8_t effectIndex, wchar_t* out);
