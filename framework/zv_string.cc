/*
 * Implements a shared string template and its narrow and wide classes. New text is written into a
 * fresh block, and Adopt then swaps it in and frees the old one; Clear is the same step with no
 * block. This keeps the pointer null exactly when the length is 0, so code that hands pointers to
 * C functions tests for empty text first. Searches share one comparison with a case switch, and
 * conversions between the classes go through the platform's UTF-8 functions.
 */
#include "framework/zv_string.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <utility>

#include "platform/code_page.h"

namespace zv_detail {
namespace {

char FoldCase(char c) {
  // tolower is defined only for unsigned char values and EOF, so a byte above 127 must not arrive
  // as a negative number.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
wchar_t FoldCase(wchar_t c) {
  return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

template <typename Char>
bool SameUnitsNoCase(const Char* a, const Char* b, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

template <typename Char>
bool SameUnits(const Char* a, const Char* b, uint64_t count, bool no_case) {
  if (no_case) return SameUnitsNoCase(a, b, count);
  // Empty strings hold null pointers, which memcmp must not receive even for zero bytes.
  return count == 0 || std::memcmp(a, b, count * sizeof(Char)) == 0;
}

template <typename Char>
uint64_t TextLength(const Char* text) {
  return std::basic_string_view<Char>(text).size();
}

}  // namespace

template <typename Char, typename String>
StringCore<Char, String>::StringCore(StringCore&& other) noexcept
    : length_(std::exchange(other.length_, 0)), text_(std::exchange(other.text_, nullptr)) {}

template <typename Char, typename String>
StringCore<Char, String>& StringCore<Char, String>::operator=(const StringCore& other) {
  Assign(other.text_, other.length_);
  return *this;
}

template <typename Char, typename String>
StringCore<Char, String>& StringCore<Char, String>::operator=(StringCore&& other) noexcept {
  // Without this test, moving a string onto itself would free its text in Clear.
  if (this != &other) {
    Clear();
    length_ = std::exchange(other.length_, 0);
    text_ = std::exchange(other.text_, nullptr);
  }
  return *this;
}

template <typename Char, typename String>
StringCore<Char, String>::~StringCore() {
  delete[] text_;
}

template <typename Char, typename String>
Char* StringCore<Char, String>::AllocateOrClear(uint64_t length) {
  // The old text is given up when the allocation fails, so callers must not count on it surviving
  // the exception. The extra unit is for the terminator.
  try {
    return new Char[length + 1];
  } catch (...) {
    Clear();
    throw;
  }
}

template <typename Char, typename String>
void StringCore<Char, String>::Adopt(Char* block, uint64_t length) {
  // block must not be the current text_, which is freed here. A length of 0 goes with a null
  // block, or the empty-string invariant breaks.
  delete[] text_;
  text_ = block;
  length_ = length;
}

template <typename Char, typename String>
void StringCore<Char, String>::Assign(const Char* text, uint64_t length) {
  // The terminator is looked for before the test for 0, so "" ends in Clear and not in a one-unit
  // block.
  if (text != nullptr && length == kToTerminator) length = TextLength(text);
  if (text == nullptr || length == 0) {
    Clear();
    return;
  }
  // The new block is filled before the old one is freed, so text may lie inside it.
  Char* block = AllocateOrClear(length);
  std::memcpy(block, text, length * sizeof(Char));
  block[length] = 0;
  Adopt(block, length);
}

template <typename Char, typename String>
void StringCore<Char, String>::Clear() {
  Adopt(nullptr, 0);
}

template <typename Char, typename String>
bool StringCore<Char, String>::Equals(const String& other) const {
  return length_ == other.length_ && SameUnits(text_, other.text_, length_, false);
}

template <typename Char, typename String>
bool StringCore<Char, String>::EqualsNoCase(const String& other) const {
  return length_ == other.length_ && SameUnits(text_, other.text_, length_, true);
}

template <typename Char, typename String>
int64_t StringCore<Char, String>::SearchForward(const String& needle, uint64_t start,
                                                bool no_case) const {
  const uint64_t n = needle.length_;
  // The first test keeps length_ - n from wrapping below zero. A start at or past the end fails
  // even for an empty needle: in "abc" it is found at 0 to 2, but not at 3.
  if (n > length_ || start >= length_ || start > length_ - n) return -1;
  for (uint64_t p = start; p <= length_ - n; ++p) {
    if (SameUnits(text_ + p, needle.text_, n, no_case)) return static_cast<int64_t>(p);
  }
  return -1;
}

template <typename Char, typename String>
int64_t StringCore<Char, String>::SearchBackward(const String& needle, bool no_case) const {
  const uint64_t n = needle.length_;
  if (n > length_) return -1;
  // The decrement inside the condition lets an unsigned p reach 0 and then stop. With length 5 and
  // needle length 2, p starts at 4 and the first position compared is 3.
  for (uint64_t p = length_ - n + 1; p-- > 0;) {
    if (SameUnits(text_ + p, needle.text_, n, no_case)) return static_cast<int64_t>(p);
  }
  return -1;
}

template <typename Char, typename String>
int64_t StringCore<Char, String>::Find(const String& needle, uint64_t start) const {
  return SearchForward(needle, start, false);
}

template <typename Char, typename String>
int64_t StringCore<Char, String>::FindNoCase(const String& needle) const {
  return SearchForward(needle, 0, true);
}

template <typename Char, typename String>
int64_t StringCore<Char, String>::FindLast(const String& needle) const {
  return SearchBackward(needle, false);
}

template <typename Char, typename String>
int64_t StringCore<Char, String>::FindLastNoCase(const String& needle) const {
  return SearchBackward(needle, true);
}

// Builds the joined text in a separate string and leaves this one alone, so text may point into
// this string.
template <typename Char, typename String>
String StringCore<Char, String>::Concatenate(const Char* text, uint64_t length) const {
  String result;
  // Returning early keeps an empty result without a block.
  if (length_ + length == 0) return result;
  Char* block = result.AllocateOrClear(length_ + length);
  if (length_ != 0) std::memcpy(block, text_, length_ * sizeof(Char));
  if (length != 0) std::memcpy(block + length_, text, length * sizeof(Char));
  block[length_ + length] = 0;
  result.Adopt(block, length_ + length);
  return result;
}

template <typename Char, typename String>
String& StringCore<Char, String>::Append(const String& other) {
  // The old block is freed only by the move after joining, so appending a string to itself works:
  // "ab" becomes "abab". If the allocation throws, this string keeps its text.
  if (other.length_ != 0) *this = Concatenate(other.text_, other.length_);
  return static_cast<String&>(*this);
}

template <typename Char, typename String>
String& StringCore<Char, String>::Append(const Char* text) {
  const uint64_t length = text != nullptr ? TextLength(text) : 0;
  if (length != 0) *this = Concatenate(text, length);
  return static_cast<String&>(*this);
}

template <typename Char, typename String>
String StringCore<Char, String>::operator+(const String& other) const {
  return Concatenate(other.text_, other.length_);
}

template <typename Char, typename String>
String StringCore<Char, String>::operator+(const Char* text) const {
  return Concatenate(text, text != nullptr ? TextLength(text) : 0);
}

template <typename Char, typename String>
String StringCore<Char, String>::Mid(uint64_t start, uint64_t count) const {
  if (start >= length_) return String();
  const uint64_t rest = length_ - start;
  // Comparing count with the rest avoids computing start + count, which could overflow. Mid(4, 10)
  // of "abcdef" has a rest of 2 and gives "ef".
  return String(text_ + start, count < rest ? count : rest);
}

template <typename Char, typename String>
String StringCore<Char, String>::ReplaceAll(const String& from, const String& to) const {
  const auto& self = static_cast<const String&>(*this);
  if (from.length_ == 0) return self;
  // Searching resumes after each inserted text, so the occurrences are exactly the
  // non-overlapping ones of this string, left to right; one pass builds the result.
  uint64_t count = 0;
  // The first pass only counts, so that the result can be allocated once at its exact size. In
  // "aaa" the needle "aa" is counted once, at 0; the search then resumes at 2 and finds nothing.
  for (int64_t p = Find(from, 0); p >= 0; p = Find(from, static_cast<uint64_t>(p) + from.length_)) {
    ++count;
  }
  if (count == 0) return self;
  // Subtracting first cannot wrap, as occurrences that don't overlap cover at most length_ units.
  // Replacing "aa" by "b" in "aaa" gives 3 - 2 + 1 = 2, for "ba".
  const uint64_t length = length_ - count * from.length_ + count * to.length_;
  String result;
  if (length == 0) return result;
  Char* block = result.AllocateOrClear(length);
  Char* out = block;
  // done is the source position just after the last replaced occurrence, while out is the write
  // position in the new block; the units between done and the next match are copied unchanged.
  uint64_t done = 0;
  for (int64_t p = Find(from, 0); p >= 0; p = Find(from, done)) {
    const auto at = static_cast<uint64_t>(p);
    if (at > done) std::memcpy(out, text_ + done, (at - done) * sizeof(Char));
    out += at - done;
    if (to.length_ != 0) std::memcpy(out, to.text_, to.length_ * sizeof(Char));
    out += to.length_;
    done = at + from.length_;
  }
  if (length_ > done) std::memcpy(out, text_ + done, (length_ - done) * sizeof(Char));
  block[length] = 0;
  result.Adopt(block, length);
  return result;
}

// The template bodies are in this source file, so other files link to these two instantiations;
// another unit type would need its own line.
template class StringCore<char, ZVString>;
template class StringCore<wchar_t, ZVUnicodeString>;

}  // namespace zv_detail

bool ZVString::Less(const ZVString& other) const {
  if (Length() != other.Length()) return Length() > other.Length();
  // Both strings are empty here, and their null Data() must not reach strncmp.
  if (IsEmpty()) return false;
  return std::strncmp(Data(), other.Data(), Length()) < 0;
}

ZVString ZVString::FromInt(int32_t value) {
  // The longest value, "-2147483648", takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return ZVString(text);
}

ZVString ZVString::FromUInt(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  return ZVString(text);
}

int32_t ZVString::ToUInt(int32_t fallback) const {
  unsigned int value = 0;
  // The count is 1 as soon as digits are read, whether or not the literal d of the format follows
  // them.
  if (IsEmpty() || std::sscanf(c_str(), "%ud", &value) < 1) return fallback;
  return static_cast<int32_t>(value);
}

ZVString ZVString::FromGUID(const GUID& guid) {
  // The text has 32 digits and 4 hyphens, so 37 bytes with the terminator.
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.data1,
                guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return ZVString(text);
}

ZVUnicodeString ZVString::ToUnicode() const {
  ZVUnicodeString result;
  // Passing the length carries zero bytes inside the text into the conversion; an empty string
  // passes null and 0, which AssignUTF8 turns into an empty result.
  result.AssignUTF8(Data(), Length());
  return result;
}

ZVUnicodeString::ZVUnicodeString(const char* text) {
  AssignUTF8(text);
}

void ZVUnicodeString::AssignUTF8(const char* text, uint64_t length) {
  if (text != nullptr && length == kToTerminator) length = std::strlen(text);
  if (text == nullptr || length == 0) {
    Clear();
    return;
  }
  const std::optional<std::wstring> wide = platform::Utf8ToWide(std::string_view(text, length));
  if (!wide) {
    Clear();
    return;
  }
  // The unit count comes from the converted text, since it can be smaller than the byte count: a
  // two-byte UTF-8 letter becomes one unit.
  Assign(wide->data(), wide->size());
}

// Works in place on a copy, one unit for one unit, so the length never changes and a letter whose
// other case needs two units can't expand. The mapping follows the C library's current locale. An
// empty copy has a null text, but the loop then doesn't run.
ZVUnicodeString ZVUnicodeString::MapUnits(wint_t (*convert)(wint_t)) const {
  ZVUnicodeString result = *this;
  wchar_t* text = result.MutableText();
  for (uint64_t i = 0; i < result.Length(); ++i) {
    text[i] = static_cast<wchar_t>(convert(static_cast<wint_t>(text[i])));
  }
  return result;
}

ZVUnicodeString ZVUnicodeString::ToUpper() const {
  return MapUnits([](wint_t c) { return std::towupper(c); });
}

ZVUnicodeString ZVUnicodeString::ToLower() const {
  return MapUnits([](wint_t c) { return std::towlower(c); });
}

ZVUnicodeString ZVUnicodeString::FromUInt(uint32_t value) {
  wchar_t text[30];
  std::swprintf(text, 30, L"%u", value);
  return ZVUnicodeString(text);
}

int32_t ZVUnicodeString::ToInt() const {
  long value = 0;
  // A result below 1 covers both no match (0) and the end of the text before any number (EOF).
  if (IsEmpty() || std::swscanf(c_str(), L"%ld", &value) < 1) return 0;
  return static_cast<int32_t>(value);
}

ZVString ZVUnicodeString::ToUTF8() const {
  if (IsEmpty()) return ZVString();
  // The explicit length makes the conversion cover the whole counted text, not just the part
  // before a zero unit.
  const std::optional<std::string> narrow =
      platform::WideToUtf8(std::wstring_view(Data(), Length()));
  if (!narrow) return ZVString();
  return ZVString(narrow->data(), narrow->size());
}
