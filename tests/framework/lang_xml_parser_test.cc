/*
 * Tests the parser that translates English effect and dialog texts from an XML file, together with
 * the helpers that guard its input: LoadXmlFile, which opens regular files only, and
 * XmlTextWithinLimits, which judges a text without building a document. Most tests hold a Parser,
 * feed it through Parse or LoadFile and then look texts up. After a failed load the look-ups find
 * nothing and no language is forced. The remaining tests cover the dialog scale, the reference
 * count and the truncation of results.
 */
#include "framework/lang_xml_parser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/xml_file.h"
#include "framework/xml_input_limits.h"
#include "tests/support/decimal_comma_locale.h"
#include "tests/support/temporary_folder.h"

namespace {

// Binary mode keeps the bytes of the fixture as they are. A fixture that cannot be opened gives an
// empty text, which Parse refuses, so the test fails at its first assertion.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/lang/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Widens byte by byte, which suits ASCII paths only.
std::wstring FixturePath(const char* name) {
  const std::string path = std::string(KESTROVA_TEST_DATA) + "/lang/" + name;
  return std::wstring(path.begin(), path.end());
}

// One parser for a test, released at its end.
class Parser {
 public:
  // The new object already carries the one reference that the destructor gives back.
  Parser() : parser_(new LangXMLParser()) {}
  ~Parser() { parser_->Release(); }
  ILangXMLParser* operator->() const { return parser_; }
  ILangXMLParser* get() const { return parser_; }

  std::wstring Effect(const char* language, uint32_t kind, const char* effect, const char* name,
                      const char* item, uint32_t* result = nullptr) {
    // If a look-up reported success without writing, this text would turn up in the comparison.
    wchar_t out[64] = L"untouched";
    const uint32_t got = parser_->GetEffectString(language, kind, effect, name, item, out, 64);
    if (result != nullptr) *result = got;
    // A missing text and an empty translation both give 0 here and so look alike. Only a call with
    // size 0 tells them apart, as CopiesWithinTheCallersSize shows.
    return got != 0 ? std::wstring(out) : std::wstring();
  }
  std::wstring Dialog(const char* language, uint32_t kind, const char* item) {
    wchar_t out[64] = L"";
    return parser_->GetDialogString(language, kind, item, out, 64) != 0 ? std::wstring(out)
                                                                        : std::wstring();
  }

 private:
  ILangXMLParser* parser_;
};

TEST(LangXMLParser, LooksUpByEnglishTextIgnoringCase) {
  Parser parser;
  ASSERT_TRUE(parser->Parse(ReadFixture("two_languages.xml").c_str()));
  struct Case {
    const char* language;
    uint32_t kind;
    const char* effect;
    const char* name;
    const char* item;
    const wchar_t* expected;  // empty: nothing found
  };
  // The kind decides which entries are searched: "Softness" is found as a parameter and as a tool
  // tip, but not as a preset, and kind 7 matches nothing. Language, effect, name and item are
  // compared without regard to case.
  const Case cases[] = {
      {"de", kEffectName, "Chroma Key", nullptr, nullptr, L"Farbstanze"},
      {"DE", kEffectName, "CHROMA key", nullptr, nullptr, L"Farbstanze"},
      {"en", kEffectName, "Chroma Key", nullptr, nullptr, L"Chroma Key"},
      {"de", kEffectParam, "Chroma Key", "softness", nullptr, L"Weichheit"},
      {"de", kEffectParam, "Chroma Key", "Softness", "SMOOTH", L"Glatt"},
      // An item the parameter lacks but that names another parameter of the effect.
      {"de", kEffectParam, "Chroma Key", "Softness", "Hard", L"Hart"},
      {"de", kEffectParam, "Chroma Key", "Missing", "Hard", L"Hart"},
      {"de", kEffectParam, "Chroma Key", "Softness", "Unknown", L""},
      {"de", kEffectPreset, "Chroma Key", "Green Screen", nullptr, L"Grüner Hintergrund"},
      {"de", kEffectToolTip, "Chroma Key", "Softness", nullptr, L"Weichheit der Kante"},
      {"de", kEffectPreset, "Chroma Key", "Softness", nullptr, L""},
      {"de", 7, "Chroma Key", "Softness", nullptr, L""},
      {"de", kEffectName, "Luma Key", nullptr, nullptr, L""},
      {"de", kEffectName, nullptr, nullptr, nullptr, L""},
      // No fall-back to another language: the caller shows its English text.
      {"fr", kEffectName, "Chroma Key", nullptr, nullptr, L""},
      {nullptr, kEffectName, "Chroma Key", nullptr, nullptr, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parser.Effect(c.language, c.kind, c.effect, c.name, c.item), c.expected)
        << (c.language ? c.language : "null") << " " << c.kind << " " << (c.name ? c.name : "")
        << "/" << (c.item ? c.item : "");
  }
  EXPECT_EQ(parser->GetForcedLanguage(), nullptr);
}

TEST(LangXMLParser, DialogTextsComeFromTheSectionOfTheirKind) {
  Parser parser;
  ASSERT_TRUE(parser->LoadFile(FixturePath("two_languages.xml").c_str()));
  // The same key has a different text in each section, so a look-up in the wrong section would
  // show.
  EXPECT_EQ(parser.Dialog("de", kDialogInfo, "cancel"), L"Abbrechen");
  EXPECT_EQ(parser.Dialog("de", kDialogUpdate, "Cancel"), L"Nicht jetzt");
  // Two other sections hold this key, yet the search does not stray into them.
  EXPECT_EQ(parser.Dialog("de", kDialogCommonItems, "Cancel"), L"");
  EXPECT_EQ(parser.Dialog("de", 6, "Cancel"), L"");  // a kind without a section
  EXPECT_EQ(parser.Dialog("en", kDialogInfo, "Cancel"), L"");
  EXPECT_EQ(parser.Dialog(nullptr, kDialogInfo, "Cancel"), L"");
  EXPECT_EQ(parser.Dialog("de", kDialogInfo, nullptr), L"");
}

TEST(LangXMLParser, ForcedLanguageAnswersWhateverIsAsked) {
  Parser parser;
  ASSERT_TRUE(parser->LoadFile(FixturePath("forced_german.xml").c_str()));
  // The requested language is ignored altogether, even one that the file lacks or an empty one.
  for (const char* language : {"en", "de", "fr", ""}) {
    EXPECT_EQ(parser.Effect(language, kEffectName, "Chroma Key", nullptr, nullptr), L"Farbstanze")
        << language;
    EXPECT_EQ(parser.Dialog(language, kDialogInfo, "Cancel"), L"Abbrechen") << language;
  }
  EXPECT_STREQ(parser->GetForcedLanguage(), "de");
}

TEST(LangXMLParser, CopiesWithinTheCallersSize) {
  Parser parser;
  ASSERT_TRUE(parser->Parse(ReadFixture("two_languages.xml").c_str()));
  auto call = [&](const char* name, wchar_t* out, int32_t size) {
    return parser->GetEffectString("de", kEffectParam, "Chroma Key", name, nullptr, out, size);
  };
  // The filling shows which elements a call has written.
  wchar_t out[8] = L"xxxxxxx";
  // Size 0 asks how much room is needed: 9 characters and the terminator make 10, and nothing is
  // written.
  EXPECT_EQ(call("Softness", out, 0), 10u);  // "Weichheit" and the terminator
  EXPECT_STREQ(out, L"xxxxxxx");
  // An empty text still needs room for its terminator, while a missing one needs none.
  EXPECT_EQ(call("Empty", nullptr, 0), 1u);
  EXPECT_EQ(call("Missing", out, 0), 0u);
  // When copying, the result counts characters without the terminator: 4 elements hold "Wei" and
  // the terminator, and the element after them stays as it was.
  EXPECT_EQ(call("Softness", out, 4), 3u);
  EXPECT_STREQ(out, L"Wei");
  EXPECT_EQ(out[4], L'x');
  // Copying an empty text returns 0 but still writes the terminator over the old content.
  EXPECT_EQ(call("Empty", out, 8), 0u);
  EXPECT_STREQ(out, L"");
  // One element has room for the terminator alone, so no character is copied. A negative size, or
  // a null buffer with a size, answers 0 as well.
  EXPECT_EQ(call("Softness", out, 1), 0u);
  EXPECT_EQ(call("Softness", out, -1), 0u);
  EXPECT_EQ(call("Softness", nullptr, 8), 0u);

  wchar_t dialog[11];
  // Dialog texts are cut by the same rule, 3 characters and the terminator.
  EXPECT_EQ(parser->GetDialogString("de", kDialogInfo, "Long", dialog, 4), 3u);
  EXPECT_STREQ(dialog, L"Zeh");
}

TEST(LangXMLParser, DialogScaleStoresOnlyUsableValues) {
  struct Case {
    const char* xml;
    bool result;
    float scale_x, scale_y;
    int32_t lines;
  };
  // Each value is judged on its own, and the result is true only if all three were usable. In the
  // first row 0.5 is refused and scaleX keeps its 7, while the other two are stored. Numbers too
  // large are clamped to the largest float or int32_t, but nan is refused. A UIDialog under
  // another root element is not read.
  const Case cases[] = {
      {"<Root><UIDialog scaleX='0.5' scaleY='1.25' lines='2'/></Root>", false, 7, 1.25f, 2},
      {"<Root><UIDialog scaleX='1' scaleY='2.5' lines='30'/></Root>", true, 1, 2.5f, 30},
      {"<Root><UIDialog scaleX='1e400' scaleY='nan' lines='99999999999'/></Root>", false,
       3.4028235e38f, 8, 2147483647},
      {"<Root><UIDialog/></Root>", false, 7, 8, 9},
      {"<Root/>", false, 7, 8, 9},
      {"<Other><UIDialog scaleX='2' scaleY='2' lines='2'/></Other>", false, 7, 8, 9},
  };
  for (const Case& c : cases) {
    Parser parser;
    ASSERT_TRUE(parser->Parse(c.xml)) << c.xml;
    DialogScale scale;
    // The caller's bytes get a pattern and the fields distinct values, so that any unwanted write
    // shows.
    std::fill(std::begin(scale.caller), std::end(scale.caller), 0xAB);
    scale.scaleX = 7;
    scale.scaleY = 8;
    scale.lines = 9;
    EXPECT_EQ(parser->GetDialogScale(&scale), c.result) << c.xml;
    EXPECT_EQ(scale.scaleX, c.scale_x) << c.xml;
    EXPECT_EQ(scale.scaleY, c.scale_y) << c.xml;
    EXPECT_EQ(scale.lines, c.lines) << c.xml;
    for (uint8_t byte : scale.caller) EXPECT_EQ(byte, 0xAB);
  }
  Parser parser;
  EXPECT_FALSE(parser->GetDialogScale(nullptr));
}

TEST(LangXMLParser, DialogScaleIgnoresALocaleWithADecimalComma) {
  // Under such a locale strtod stops at the point and would read 1.5 as 1.
  const test_support::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << locale.reason();
  Parser parser;
  ASSERT_TRUE(parser->Parse("<Root><UIDialog scaleX='1.5' scaleY='1.25' lines='2'/></Root>"));
  DialogScale scale{};
  EXPECT_TRUE(parser->GetDialogScale(&scale));
  EXPECT_EQ(scale.scaleX, 1.5f);
  EXPECT_EQ(scale.scaleY, 1.25f);
}

TEST(LangXMLParser, LoadFileFailsCleanly) {
  Parser parser;
  EXPECT_FALSE(parser->LoadFile(nullptr));
  EXPECT_FALSE(parser->LoadFile(L"/nonexistent/ZVKestrova7Lang.xml"));
  EXPECT_EQ(parser.Effect("en", kEffectName, "Chroma Key", nullptr, nullptr), L"");
  EXPECT_EQ(parser->GetForcedLanguage(), nullptr);

  TiXmlDocument document;
  document.Parse("<Root/>");
  ASSERT_FALSE(document.Error());
  // A null path returns before the document is touched, whereas a path that cannot be opened
  // leaves TinyXML's own error in it.
  EXPECT_FALSE(LoadXmlFile(document, nullptr));
  EXPECT_NE(document.FirstChildElement("Root"), nullptr);  // a null path changes nothing
  EXPECT_FALSE(LoadXmlFile(document, L"/nonexistent/ZVKestrova7Lang.xml"));
  EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
  EXPECT_STREQ(document.ErrorDesc(), "Failed to open file");
}

TEST(LangXMLParser, OpensOnlyRegularFilesAndNeverWaits) {
  test_support::TemporaryFolder folder;
  const std::string fifo = folder.File("ZVKestrova7Lang.xml");
  // A plain open for reading waits until a FIFO has a writer, and /dev/zero never reaches an end,
  // so a careless loader would hang here instead of failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer, a device that never ends, a folder.
  for (const std::string& path : {fifo, std::string("/dev/zero"), folder.path()}) {
    Parser parser;
    EXPECT_FALSE(parser->LoadFile(std::wstring(path.begin(), path.end()).c_str())) << path;
    TiXmlDocument document;
    // The overload for narrow paths, with its explicit byte limit, has to refuse the same three
    // paths.
    EXPECT_FALSE(LoadXmlFile(document, path.c_str(), kMaxXmlBytes)) << path;
    EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE) << path;
  }
}

// Hostile or broken text: refused before or by TinyXML, and every look-up answers 0.
TEST(LangXMLParser, BadTextFailsAndLooksUpNothing) {
  // The broken texts come from a document that forces German, so a parser that kept what it had
  // read before the error would still answer "de" below.
  const std::string good = ReadFixture("forced_german.xml");
  std::string deep = "<Root><Lang name='de' force='yes'>";
  // TinyXML descends into nested elements by recursion, so this depth could exhaust the stack if
  // it were let through.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  std::string huge = "<Root>";
  // The two tags add 13 bytes, which puts the text just over the limit.
  huge.append(kMaxXmlBytes, ' ');
  huge += "</Root>";
  // The UTF-16 text is given its length because it contains zero bytes. Parse takes a C string and
  // so sees only the first three bytes.
  const std::string cases[] = {
      good.substr(0, good.size() / 2),              // truncated
      "<Root><Lang name='de' force='yes'></Root>",  // mismatched end tag
      "<Root><Lang name='de' force=yes></Lang></Root>",
      "<Root><Lang name='de\xC3' force='yes'></Lang></Root>",  // invalid UTF-8
      std::string("\xFF\xFE<\0R\0o\0o\0t\0>\0", 14),           // UTF-16
      deep,
      huge,
      "",
  };
  for (const std::string& text : cases) {
    Parser parser;
    EXPECT_FALSE(parser->Parse(text.c_str())) << text.substr(0, 60);
    EXPECT_EQ(parser.Dialog("de", kDialogInfo, "Cancel"), L"");
    EXPECT_EQ(parser->GetForcedLanguage(), nullptr);
  }
  Parser parser;
  EXPECT_FALSE(parser->Parse(nullptr));
}

TEST(LangXMLParser, MissingAttributesCountAsEmptyText) {
  Parser parser;
  ASSERT_TRUE(parser->Parse("<Root><Lang><Effect><Param value='p'/></Effect></Lang></Root>"));
  // Empty arguments match the Lang, Effect and Param elements that have no name.
  EXPECT_EQ(parser.Effect("", kEffectParam, "", "", nullptr), L"p");
  uint32_t result = 1;
  EXPECT_EQ(parser.Effect("", kEffectName, "", nullptr, nullptr, &result), L"");
  EXPECT_EQ(result, 0u);  // an Effect without value translates to the empty text
}

TEST(LangXMLParser, AnswersItsTwoIdentifiersAndCounts) {
  ILangXMLParser* parser = new LangXMLParser();
  // Each successful query adds a reference, and releasing it brings the count back to 1.
  for (const IID& iid : {IID_IUnknown, IID_ILangXMLParser}) {
    void* out = nullptr;
    EXPECT_EQ(parser->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, parser);
    EXPECT_EQ(parser->Release(), 1u);
  }
  const IID other = {0x9898B456, 0x01D6, 0x4E87, {0x9C, 0xA9, 0x3A, 0x48, 0x5D, 0xF9, 0x88, 0}};
  // The pointer starts out non-null, so the null below proves that a refused query clears it.
  void* out = parser;
  EXPECT_EQ(parser->QueryInterface(other, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(parser->AddRef(), 2u);
  EXPECT_EQ(parser->Release(), 1u);
  EXPECT_EQ(parser->Release(), 0u);
}

TEST(XmlInputLimits, AcceptsPlainDocumentsOnly) {
  // Builds a well-formed text of exactly the given depth. The blank in the end tag is legal XML
  // and has to be accepted.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a x='1'>";
    for (int i = 0; i < depth; ++i) text += "</a >";
    return text;
  };
  struct Case {
    std::string text;
    bool accepted;
  };
  // Markup inside comments, CDATA sections and quoted attribute values does not count as tags, so
  // the unbalanced names there are accepted. Outside them tags must pair up, case included. The
  // depth limit is inclusive: kMaxXmlDepth passes and one level more does not.
  const Case cases[] = {
      {"<?xml version=\"1.0\" encoding='utf-8'?><Root/>", true},
      {"\xEF\xBB\xBF<Root><!-- <a> </b> --><![CDATA[<a>]]><!DOCTYPE x></Root>", true},
      {"<Root a='>' b=\"'\">text &amp; <b/></Root>", true},
      {nested(kMaxXmlDepth), true},
      {nested(kMaxXmlDepth + 1), false},
      // Declarations TinyXML could read past their '>'.
      {"<?xml a=\" version=\"?><!-- \" --><Root/>", false},
      {"<?xml version='1'encoding='x'?><Root/>", false},
      {"<Root><!-- open</Root>", false},
      {"<Root>< a/></Root>", false},
      {"<Root><a></A></Root>", false},
      {"<Root>", false},
      {"</Root>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlTextWithinLimits(c.text.c_str()), c.accepted) << c.text;
  EXPECT_FALSE(XmlTextWithinLimits(nullptr));
}

}  // namespace
