#pragma once
// Conversions between narrow and wide text. The system's ANSI code page is UTF-8 on this
// platform, so both the ANSI and the UTF-8 conversions are these two functions. Wide text
// holds one code point per wchar_t (wchar_t is 32 bits here).
//
// Both are strict: text that is not valid in its encoding fails the whole conversion
// (nothing is replaced by a default character and nothing is dropped).

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to wide text. Fails on malformed or truncated sequences, overlong forms, encoded
// surrogates and code points above U+10FFFF.
std::optional<std::wstring> Utf8ToWide(std::string_view text);

// Wide text to UTF-8. Fails on surrogate code points and values above U+10FFFF.
std::optional<std::string> WideToUtf8(std::wstring_view text);

}  // namespace platform
