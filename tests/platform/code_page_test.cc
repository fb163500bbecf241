/*
 * Runs tables of strings through platform::Utf8ToWide and platform::WideToUtf8 and expects no
 * value back where the input is not well formed. The wide strings hold one whole code point per
 * element, as in 0x1F600, so the tables need a 32-bit wchar_t. The second test also decodes the
 * bytes it expects, which holds the two functions to being inverses.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, Utf8ToWide) {
  struct Case {
    std::string bytes;
    std::optional<std::wstring> wide;
  };
  // The explicit length 3 keeps the NUL and the b; without it the string would end after a.
  const Case cases[] = {
      {"", L""},
      {"plain ASCII", L"plain ASCII"},
      {"\xC3\xA9", std::wstring{0xE9}},
      {"\xE2\x82\xAC", std::wstring{0x20AC}},
      {"\xF0\x9F\x98\x80", std::wstring{0x1F600}},
      {"\xF4\x8F\xBF\xBF", std::wstring{0x10FFFF}},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
      {"\xC3", std::nullopt},      // truncated sequence
      {"\xE2\x82", std::nullopt},  // truncated sequence
      {"\x80", std::nullopt},      // continuation byte without lead
      {"\xC3"
       "A",
       std::nullopt},                      // lead byte followed by ASCII
      {"\xC0\x80", std::nullopt},          // overlong NUL
      {"\xE0\x80\xAF", std::nullopt},      // overlong '/'
      {"\xF0\x82\x82\xAC", std::nullopt},  // overlong euro sign
      {"\xED\xA0\x80", std::nullopt},      // encoded surrogate U+D800
      {"\xF4\x90\x80\x80", std::nullopt},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", std::nullopt},
      {"ok \xFF", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Utf8ToWide(c.bytes), c.wide) << testing::PrintToString(c.bytes);
  }
}

TEST(CodePage, WideToUtf8) {
  struct Case {
    std::wstring wide;
    std::optional<std::string> bytes;
  };
  // The long string steps over each change of encoded length: 0x7F is one byte, 0x80 two (C2 80),
  // 0x800 three (E0 A0 80) and 0x10000 four (F0 90 80 80).
  const Case cases[] = {
      {L"", ""},
      {L"abc", "abc"},
      {std::wstring{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF},
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {std::wstring{L'a', static_cast<wchar_t>(0xD800)}, std::nullopt},
      {std::wstring{static_cast<wchar_t>(0xDFFF)}, std::nullopt},
      {std::wstring{static_cast<wchar_t>(0x110000)}, std::nullopt},
      {std::wstring{static_cast<wchar_t>(-1)}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WideToUtf8(c.wide), c.bytes) << testing::PrintToString(c.wide);
    if (c.bytes) {
      EXPECT_EQ(platform::Utf8ToWide(*c.bytes), c.wide);
    }
  }
}

}  // namespace
