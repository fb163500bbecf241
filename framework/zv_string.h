#pragma once
// The library's two string classes: ZVString for narrow text (bytes; the ANSI code page is
// UTF-8 on this platform) and ZVUnicodeString for wide text (wchar_t units). Both hold a
// length-counted, heap-owned, zero-terminated text that is absent when empty: the text
// pointer is null exactly when the length is 0, so an empty string owns no memory.
//
// Positions are 64-bit; searches answer -1 when nothing is found, and -1 is never a valid
// index. Case-insensitive operations fold each unit with the C library (tolower, towlower).
// Allocation failure throws std::bad_alloc and leaves the string being assigned empty.

#include <cstdint>
#include <cwchar>

#include "platform/win_types.h"

class ZVString;
class ZVUnicodeString;

namespace zv_detail {

// Storage and the operations both classes share, on units of type Char. String is the
// derived class, which the operations return.
template <typename Char, typename String>
class StringCore {
 public:
  // A length of all bits set stands for "up to the terminating zero".
  static constexpr uint64_t kToTerminator = ~uint64_t{0};

  StringCore() = default;
  StringCore(const Char* text, uint64_t length) { Assign(text, length); }
  StringCore(const StringCore& other) { Assign(other.text_, other.length_); }
  StringCore(StringCore&& other) noexcept;
  StringCore& operator=(const StringCore& other);
  StringCore& operator=(StringCore&& other) noexcept;
  virtual ~StringCore();

  // Replaces the text with the first length units of text (kToTerminator: up to its zero);
  // a null text or a length of 0 leaves the string empty. text may point into this string.
  void Assign(const Char* text, uint64_t length);
  void Clear();

  uint64_t Length() const { return length_; }
  const Char* Data() const { return text_; }
  // Never null: a static empty text when the string is empty.
  const Char* c_str() const { return text_ != nullptr ? text_ : kEmptyText; }
  bool IsEmpty() const { return length_ == 0; }
  bool NotEmpty() const { return length_ != 0; }
  bool IsValidIndex(uint64_t index) const { return index < length_; }

  bool Equals(const String& other) const;
  bool EqualsNoCase(const String& other) const;
  friend bool operator==(const String& a, const String& b) { return a.Equals(b); }

  // First position >= start where needle occurs, or -1.
  int64_t Find(const String& needle, uint64_t start) const;
  // First position from 0, ignoring case, or -1.
  int64_t FindNoCase(const String& needle) const;
  // Last position, or -1; an empty needle is found at Length().
  int64_t FindLast(const String& needle) const;

  // An empty or null other leaves the text block untouched.
  String& Append(const String& other);
  String& Append(const Char* text);
  String& operator+=(const String& other) { return Append(other); }
  String& operator+=(const Char* text) { return Append(text); }
  String operator+(const String& other) const;
  String operator+(const Char* text) const;

  // The min(count, Length() - start) units from start; empty when start >= Length().
  String Mid(uint64_t start, uint64_t count) const;
  // Every occurrence of from replaced by to, left to right; the inserted text is never
  // searched again. An empty from gives an unchanged copy.
  String ReplaceAll(const String& from, const String& to) const;

 protected:
  int64_t FindLastNoCase(const String& needle) const;
  Char* MutableText() { return text_; }
  // Takes ownership of a block of length + 1 units whose last unit is 0.
  void Adopt(Char* block, uint64_t length);
  // A block for length units and the terminator; on failure the string is left empty and
  // the exception passes on.
  Char* AllocateOrClear(uint64_t length);

 private:
  static constexpr Char kEmptyText[1] = {};

  int64_t SearchForward(const String& needle, uint64_t start, bool no_case) const;
  int64_t SearchBackward(const String& needle, bool no_case) const;
  String Concatenate(const Char* text, uint64_t length) const;

  uint64_t length_ = 0;
  Char* text_ = nullptr;
};

}  // namespace zv_detail

// Narrow text: registry values, paths and names in the ANSI code page, UTF-8 where a
// conversion says so.
class ZVString : public zv_detail::StringCore<char, ZVString> {
 public:
  ZVString() = default;
  // The text up to its terminator, or its first length bytes; null gives an empty string.
  ZVString(const char* text, uint64_t length = kToTerminator) : StringCore(text, length) {}

  char* MutableData() { return MutableText(); }
  // The byte at index, 0 past the end.
  char CharAt(uint32_t index) const { return IsValidIndex(index) ? Data()[index] : '\0'; }

  // The order of every map keyed by ZVString: a longer string comes first; strings of one
  // length are in byte order (strncmp); equal strings are not ordered.
  bool Less(const ZVString& other) const;
  friend bool operator<(const ZVString& a, const ZVString& b) { return a.Less(b); }

  // Last position, ignoring case, or -1.
  int64_t FindLastNoCase(const ZVString& needle) const {
    return StringCore::FindLastNoCase(needle);
  }

  static ZVString FromInt(int32_t value);
  static ZVString FromUInt(uint32_t value);
  // The number read with the scan format "%ud", or fallback when none can be read.
  int32_t ToUInt(int32_t fallback) const;

  // "0bcf7fcd-6be5-4a40-9a49-a68d6bf66026": lower-case hexadecimal, no braces.
  static ZVString FromGUID(const GUID& guid);

  // From the ANSI code page; empty when the text is not valid in it.
  ZVUnicodeString ToUnicode() const;
};

// Wide text: paths and translated texts.
class ZVUnicodeString : public zv_detail::StringCore<wchar_t, ZVUnicodeString> {
 public:
  ZVUnicodeString() = default;
  // The text up to its terminator, or its first length units; null gives an empty string.
  ZVUnicodeString(const wchar_t* text, uint64_t length = kToTerminator)
      : StringCore(text, length) {}
  // Narrow text converted from the ANSI code page, as ZVString::ToUnicode.
  explicit ZVUnicodeString(const char* text);

  // Replaces the text with UTF-8 bytes converted (kToTerminator: up to the zero byte);
  // invalid UTF-8 leaves the string empty.
  void AssignUTF8(const char* text, uint64_t length = kToTerminator);

  ZVUnicodeString ToUpper() const;
  ZVUnicodeString ToLower() const;

  static ZVUnicodeString FromUInt(uint32_t value);
  // The number read with the wide scan format "%ld", or 0 when none can be read.
  int32_t ToInt() const;

  // To UTF-8; empty when the text holds a unit that is no code point.
  ZVString ToUTF8() const;

 private:
  ZVUnicodeString MapUnits(wint_t (*convert)(wint_t)) const;
};

// One table pointer, the length and the text pointer, as every caller expects.
static_assert(sizeof(ZVString) == 24 && sizeof(ZVUnicodeString) == 24);
