/*
 * Checks the narrow and the wide string class, mostly through typed tests that run the same cases
 * on both. The cases are written as ASCII text, and Make turns them into whichever class is under
 * test. Beyond the text itself, many checks compare Data() pointers, because the classes promise
 * that an empty string has a null Data() and that copies do not share a block. Operations that
 * belong to one class, such as map order, number formats and UTF-8 conversion, follow in plain
 * tests.
 */
#include "framework/zv_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>

namespace {

// The wide twin of an ASCII text, so that one table of cases serves both classes.
std::wstring Widen(const char* text) {
  // Each char becomes one wchar_t without any decoding, so this is right for ASCII only; tests
  // with other characters use wide literals.
  return std::wstring(text, text + std::strlen(text));
}

// The branch is chosen at compile time, and it has to be: the two return different types, and the
// one not taken is dropped for the given class.
template <typename String>
String Make(const char* text) {
  if constexpr (std::is_same_v<String, ZVString>) {
    return ZVString(text);
  } else {
    return ZVUnicodeString(Widen(text).c_str());
  }
}

template <typename String>
class StringClasses : public ::testing::Test {};
using BothClasses = ::testing::Types<ZVString, ZVUnicodeString>;
// Each TYPED_TEST below is built and run once per class in the list, with TypeParam naming the
// class.
TYPED_TEST_SUITE(StringClasses, BothClasses);

TYPED_TEST(StringClasses, EmptyStringsOwnNoText) {
  using String = TypeParam;
  const String empty;
  EXPECT_EQ(empty.Data(), nullptr);
  // Fatal on failure, because the next line reads through the pointer. c_str() thus gives a
  // readable terminator even where Data() is null.
  ASSERT_NE(empty.c_str(), nullptr);
  EXPECT_EQ(empty.c_str()[0], 0);

  // Null, length 0 and an empty text all give the empty string; so does assigning them.
  String s = Make<String>("abc");
  // The length of 0 decides here, although the pointer leads to valid text.
  s.Assign(s.Data(), 0);
  EXPECT_EQ(s.Data(), nullptr);
  s = Make<String>("abc");
  // A null pointer has no terminator to look for, so it must be handled before any length is
  // measured.
  s.Assign(nullptr, String::kToTerminator);
  EXPECT_EQ(s.Data(), nullptr);
  EXPECT_EQ(s.Length(), 0u);
  s = Make<String>("");
  EXPECT_EQ(s.Data(), nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

TYPED_TEST(StringClasses, CopiesAreDeepAndAssignmentMayReadItsOwnText) {
  using String = TypeParam;
  String original = Make<String>("hello");
  const String copy = original;
  EXPECT_NE(copy.Data(), original.Data());
  EXPECT_EQ(copy, original);

  // A tail of the string's own text: the new block is filled before the old one is freed.
  original.Assign(original.Data() + 2, String::kToTerminator);
  EXPECT_EQ(original, Make<String>("llo"));
  // The source is again the string's own text, this time cut from "llo" to its first two
  // characters.
  original.Assign(original.Data(), 2);
  EXPECT_EQ(original, Make<String>("ll"));
  original = original;
  EXPECT_EQ(original, Make<String>("ll"));
  EXPECT_EQ(copy, Make<String>("hello"));
}

TYPED_TEST(StringClasses, AppendAndConcatenate) {
  using String = TypeParam;
  String s = Make<String>("ab");
  // Kept only to compare addresses: an equal pointer afterwards means that no new block was
  // allocated.
  const auto* before = s.Data();
  s.Append(String());
  s += String();
  EXPECT_EQ(s.Data(), before) << "appending nothing keeps the text block";

  String empty;
  empty.Append(s);
  EXPECT_EQ(empty, s);
  // Appending to an empty string must copy the text; sharing the block would leave two owners.
  EXPECT_NE(empty.Data(), s.Data());

  // Source and target are one object, so its old length and text must still be available while the
  // result is built; "ab" becomes "abab".
  s.Append(s);
  EXPECT_EQ(s, Make<String>("abab"));
  EXPECT_EQ(s + Make<String>("c"), Make<String>("ababc"));
  EXPECT_EQ(String() + String(), String());
  EXPECT_EQ((String() + String()).Data(), nullptr);
}

TYPED_TEST(StringClasses, SearchRules) {
  using String = TypeParam;
  enum Op { kFind, kFindNoCase, kFindLast };
  // Only kFind uses start; the other two searches take no start position, and their rows hold 0.
  struct Case {
    const char* text;
    Op op;
    const char* needle;
    uint64_t start;
    int64_t expected;
  };
  // Empty needles follow separate rules. Find returns the start position, here 2, but -1 in an
  // empty text; FindLast returns the length of the text, 4 or 0; FindNoCase on two empty strings
  // gives -1.
  const Case cases[] = {
      {"abca", kFind, "a", 3, 3},
      {"abca", kFind, "a", 4, -1},
      {"abca", kFind, "a", 0, 0},
      {"abca", kFind, "ca", 3, -1},  // start beyond length - needle length
      {"abca", kFind, "abcab", 0, -1},
      {"abca", kFind, "", 2, 2},
      {"", kFind, "", 0, -1},
      {"abca", kFindLast, "a", 0, 3},
      {"abca", kFindLast, "bc", 0, 1},
      {"abca", kFindLast, "x", 0, -1},
      {"abca", kFindLast, "", 0, 4},
      {"", kFindLast, "", 0, 0},
      {"abca", kFindNoCase, "BC", 0, 1},
      {"ABCA", kFindNoCase, "ca", 0, 2},
      {"", kFindNoCase, "", 0, -1},
      {"abc", kFindNoCase, "abcd", 0, -1},
  };
  for (const Case& c : cases) {
    const String text = Make<String>(c.text);
    const String needle = Make<String>(c.needle);
    int64_t found = 0;
    switch (c.op) {
      case kFind:
        found = text.Find(needle, c.start);
        break;
      case kFindNoCase:
        found = text.FindNoCase(needle);
        break;
      case kFindLast:
        found = text.FindLast(needle);
        break;
    }
    EXPECT_EQ(found, c.expected) << "'" << c.text << "' op " << c.op << " '" << c.needle << "'";
  }
  // Cast to unsigned, the -1 of a failed search becomes the largest 64-bit value, which must not
  // pass as an index.
  EXPECT_FALSE(Make<String>("abc").IsValidIndex(static_cast<uint64_t>(-1)));
}

TYPED_TEST(StringClasses, MidAndReplaceAll) {
  using String = TypeParam;
  struct MidCase {
    const char* text;
    uint64_t start, count;
    const char* expected;
  };
  // A count past the end is cut, so 100 characters from position 2 of "hello" give "llo". With
  // start ~0ull and count 1 the sum wraps to 0, so a check on start + count alone would wrongly
  // accept it.
  const MidCase mids[] = {
      {"hello", 2, 100, "llo"}, {"hello", 5, 1, ""},     {"hello", 1, 3, "ell"},
      {"hello", 0, 0, ""},      {"hello", ~0ull, 1, ""}, {"", 0, 5, ""},
  };
  for (const MidCase& c : mids) {
    EXPECT_EQ(Make<String>(c.text).Mid(c.start, c.count), Make<String>(c.expected))
        << c.text << " " << c.start << " " << c.count;
  }

  struct ReplaceCase {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  // Matches are taken from the left and do not overlap: in "aaa" the first "aa" becomes "b", and
  // the single "a" left over is copied.
  const ReplaceCase replaces[] = {
      {"aba", "a", "aa", "aabaa"},  // inserted text is not searched again
      {"aaa", "aa", "b", "ba"},
      {"abc", "x", "y", "abc"},
      {"abcb", "b", "", "ac"},
      {"aaa", "a", "", ""},
      {"abc", "", "x", "abc"},  // an empty from changes nothing
      {"path\\to\\file", "\\", "/", "path/to/file"},
  };
  for (const ReplaceCase& c : replaces) {
    const String result = Make<String>(c.text).ReplaceAll(Make<String>(c.from), Make<String>(c.to));
    EXPECT_EQ(result, Make<String>(c.expected)) << c.text << " " << c.from << " " << c.to;
    // A result with nothing left, such as "aaa" without its "a", must have a null Data() like any
    // other empty string.
    EXPECT_EQ(result.Data() == nullptr, result.Length() == 0);
  }
}

TYPED_TEST(StringClasses, EqualityWithAndWithoutCase) {
  using String = TypeParam;
  struct Case {
    const char* a;
    const char* b;
    bool equal, equal_no_case;
  };
  const Case cases[] = {
      {"abc", "abc", true, true}, {"ABC", "abc", false, true}, {"abc", "abcd", false, false},
      {"", "", true, true},       {"a", "", false, false},     {"a-1", "A-2", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make<String>(c.a).Equals(Make<String>(c.b)), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(Make<String>(c.a).EqualsNoCase(Make<String>(c.b)), c.equal_no_case)
        << c.a << " " << c.b;
  }
}

// This order is not the usual one: at the first difference the smaller character comes first, but
// a longer string sorts before its own prefix. So "abc" is less than "ab", and the empty string
// comes after all others.
TEST(ZVString, LessIsTheMapOrder) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"abc", "ab", true}, {"ab", "abc", false}, {"ab", "ac", true}, {"ac", "ab", false},
      {"", "", false},     {"ab", "ab", false},  {"b", "", true},    {"", "b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZVString(c.a).Less(ZVString(c.b)), c.less) << c.a << " < " << c.b;
  }
  std::map<ZVString, int> map{{"b", 1}, {"abc", 2}, {"a", 3}, {"ab", 4}};
  std::string order;
  // The prefixes of "abc" come out longest first, and "b" follows because it differs in its first
  // character.
  for (const auto& [key, value] : map) order += std::string(key.c_str()) + " ";
  EXPECT_EQ(order, "abc ab a b ");
}

TEST(ZVString, NarrowOnlyOperations) {
  const ZVString s("abCa");
  EXPECT_EQ(s.CharAt(2), 'C');
  // Index 4 equals the length and yields the terminator.
  EXPECT_EQ(s.CharAt(4), '\0');
  EXPECT_EQ(s.FindLastNoCase("A"), 3);
  EXPECT_EQ(s.FindLastNoCase("BC"), 1);
  EXPECT_EQ(s.FindLastNoCase("abcab"), -1);

  ZVString edit("xyz");
  // Writes straight into the string's own block, which is possible only for a string with text: an
  // empty one returns null.
  edit.MutableData()[0] = 'X';
  EXPECT_EQ(edit, ZVString("Xyz"));
  EXPECT_EQ(ZVString().MutableData(), nullptr);
}

TEST(ZVString, NumberFormats) {
  struct ToUIntCase {
    const char* text;
    int32_t expected;
  };
  // The 7 passed to ToUInt comes back when the text has no leading number, while "0" gives a real
  // 0. The result is a signed 32-bit value, so 4294967295 appears as -1.
  const ToUIntCase reads[] = {
      {"", 7}, {"12x", 12}, {"x", 7}, {"  42", 42}, {"4294967295", -1}, {"0", 0},
  };
  for (const ToUIntCase& c : reads) EXPECT_EQ(ZVString(c.text).ToUInt(7), c.expected) << c.text;

  EXPECT_EQ(ZVString::FromInt(-5), ZVString("-5"));
  // The magnitude 2147483648 does not fit an int, so a conversion that first negated the number
  // would overflow.
  EXPECT_EQ(ZVString::FromInt(INT_MIN), ZVString("-2147483648"));
  EXPECT_EQ(ZVString::FromUInt(UINT_MAX), ZVString("4294967295"));
  EXPECT_EQ(ZVUnicodeString::FromUInt(UINT_MAX), ZVUnicodeString(L"4294967295"));

  struct ToIntCase {
    const wchar_t* text;
    int32_t expected;
  };
  // ToInt takes no fallback, so text without a number gives 0 and cannot be told from "0".
  const ToIntCase wide_reads[] = {{L"", 0}, {L"-17", -17}, {L"12x", 12}, {L"x", 0}};
  for (const ToIntCase& c : wide_reads) EXPECT_EQ(ZVUnicodeString(c.text).ToInt(), c.expected);
}

TEST(ZVString, FromGUIDIsLowerCaseWithoutBraces) {
  struct Case {
    GUID guid;
    const char* expected;
  };
  // The first three fields print as numbers padded with zeros, so 0x0BCF7FCD keeps its leading 0.
  // Of the eight bytes, the first two form the fourth group and the other six the last.
  const Case cases[] = {
      {{0x0BCF7FCD, 0x6BE5, 0x4A40, {0x9A, 0x49, 0xA6, 0x8D, 0x6B, 0xF6, 0x60, 0x26}},
       "0bcf7fcd-6be5-4a40-9a49-a68d6bf66026"},
      {{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, "00000000-0000-0000-0000-000000000000"},
      {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
       "ffffffff-ffff-ffff-ffff-ffffffffffff"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZVString::FromGUID(c.guid), ZVString(c.expected));
}

TEST(ZVUnicodeString, ConversionsAndCase) {
  ZVUnicodeString e;
  e.AssignUTF8("\xC3\xA9");
  ASSERT_EQ(e.Length(), 1u);
  EXPECT_EQ(e.Data()[0], L'\u00E9');

  // A length cuts the bytes first; cutting inside a sequence makes them invalid.
  e.AssignUTF8(
      "\xC3\xA9"
      "A",
      2);
  // Two bytes take in the whole sequence and leave out the A. The A has its own literal because
  // directly after \xA9 it would be read as another hex digit.
  EXPECT_EQ(e, ZVUnicodeString(L"\u00E9"));
  // One byte is only the first half of the sequence, so the conversion fails and the earlier text
  // is gone as well.
  e.AssignUTF8("\xC3\xA9", 1);
  EXPECT_EQ(e.Data(), nullptr);
  e.AssignUTF8(nullptr);
  EXPECT_EQ(e.Data(), nullptr);

  // Mixes one-, two- and three-byte sequences, which must survive the way to wide text and back.
  const ZVString narrow("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
  EXPECT_EQ(narrow.ToUnicode(), ZVUnicodeString(L"Gr\u00FC\u00DF \u20AC"));
  EXPECT_EQ(ZVUnicodeString(narrow.c_str()), narrow.ToUnicode());
  EXPECT_EQ(narrow.ToUnicode().ToUTF8(), narrow);

  // Conversions that fail give empty strings.
  EXPECT_EQ(ZVString("bad \xFF").ToUnicode().Data(), nullptr);
  // 0xD800 is the first half of a surrogate pair and has no UTF-8 form alone. The "a" before it is
  // dropped too: a failed conversion gives no partial text.
  const wchar_t lone_surrogate[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  EXPECT_EQ(ZVUnicodeString(lone_surrogate).ToUTF8().Data(), nullptr);

  EXPECT_EQ(ZVUnicodeString(L"Mixed Case 1").ToUpper(), ZVUnicodeString(L"MIXED CASE 1"));
  EXPECT_EQ(ZVUnicodeString(L"Mixed Case 1").ToLower(), ZVUnicodeString(L"mixed case 1"));
  EXPECT_EQ(ZVUnicodeString().ToUpper().Data(), nullptr);
}

}  // namespace
