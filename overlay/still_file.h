#pragma once
// The bytes of a still picture's file, for the decoders that read from memory.

#include <string>

// The content of the regular file at the wide path; false when it cannot be read, is
// larger than kMaxStillFileBytes or its name is not valid text.
bool ReadStillFile(const wchar_t* path, std::string* bytes);

// The UTF-8 name of a wide path; false when it holds a unit that is no code point.
bool StillFileName(const wchar_t* path, std::string* name);
