/*
 * Loads language files into a provider and reads them back, first directly and then through
 * TranslationHelper, which holds a counted reference to the provider and supplies English text
 * where it has no translation. The providers live on the stack and expose their reference counts,
 * so a test can see when the helper takes and returns a reference. Tests that must show which
 * folder a file is taken from run inside a temporary current folder.
 */
#include "framework/multi_lingual.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "framework/translation_helper.h"

namespace {

// Widens byte by byte, which is right only for ASCII paths.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

const std::string kFixtures = std::string(KESTROVA_TEST_DATA) + "/lang/";

// A provider as the library object is one: reference counted, answering IMultiLingual
// with its CMultiLingualBase part.
class Library final : public CMultiLingualBase {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IMultiLingual) {
      *out = static_cast<IMultiLingual*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return ++references; }
  // Only counts and deletes nothing, because the object lives on the test's stack.
  uint32_t Release() override { return --references; }
  bool LoadFrom(const std::string& path) { return LoadLanguageFileFrom(Wide(path).c_str()); }

  std::atomic<uint32_t> references{1};
};

// A provider that knows no translations.
class Silent final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return ++references; }
  uint32_t Release() override { return --references; }
  uint32_t references = 1;
};

// Runs in a fresh temporary folder as the current folder.
class InTemporaryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    // The process id and the test's name keep runs at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("multi_lingual_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // Leave the folder before removing it, or later tests would start in a current folder that is
    // gone.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

std::wstring Dialog(IMultiLingual* texts, const char* language, uint32_t kind, const char* item) {
  wchar_t out[64] = L"";
  // Zero characters means no translation. The wide string is built from out before that buffer
  // goes out of scope.
  return texts->GetDialogString(language, kind, item, out, 64) != 0 ? out : L"";
}

TEST(MultiLingualBase, AnswersNothingUntilLoaded) {
  Library library;
  wchar_t out[8];
  DialogScale scale{};
  EXPECT_EQ(library.GetEffectString("en", kEffectName, "Auto Pan", nullptr, nullptr, out, 8), 0u);
  EXPECT_EQ(library.GetDialogString("en", kDialogInfo, "Options", out, 8), 0u);
  EXPECT_EQ(library.GetForcedLanguage(), nullptr);
  EXPECT_FALSE(library.GetDialogScale(&scale));
}

TEST(MultiLingualBase, LoadsTheShippedFileBesideTheModule) {
  Library library;
  ASSERT_TRUE(library.LoadLanguageFile());
  EXPECT_EQ(Dialog(&library, "en", kDialogInfo, "up/down knobs control"),
            L"Up / Down mouse control of circular knobs");
  wchar_t out[32];
  // The count leaves out the terminator: "Auto Pan" has 8 characters.
  ASSERT_EQ(library.GetEffectString("en", kEffectName, "Auto Pan", nullptr, nullptr, out, 32), 8u);
  EXPECT_STREQ(out, L"Auto Pan");
  DialogScale scale{};
  EXPECT_TRUE(library.GetDialogScale(&scale));
}

TEST_F(InTemporaryFolder, NeverTakesAFileFromTheCurrentFolder) {
  // A good file under the expected name waits in the current folder, so a load that fell back to
  // it would succeed and "Cancel" would get a translation.
  std::filesystem::copy_file(kFixtures + "two_languages.xml", folder_ / kLanguageFileName);
  Library library;
  EXPECT_FALSE(library.LoadFrom((folder_ / "missing" / kLanguageFileName).string()));
  EXPECT_EQ(Dialog(&library, "de", kDialogInfo, "Cancel"), L"");
}

TEST_F(InTemporaryFolder, BrokenFileEverywhereLeavesEnglish) {
  std::filesystem::copy_file(kFixtures + "two_languages.xml", folder_ / "full.xml");
  // Cut to 200 bytes, the XML ends before its elements are closed.
  std::filesystem::resize_file(folder_ / "full.xml", 200);
  Library library;
  EXPECT_FALSE(library.LoadFrom((folder_ / "full.xml").string()));
  EXPECT_EQ(Dialog(&library, "de", kDialogInfo, "Cancel"), L"");

  TranslationHelper helper;
  helper.SetProvider(&library, "de");
  EXPECT_STREQ(helper.Translate(kDialogInfo, "Cancel", nullptr), L"Cancel");
  helper.SetProvider(nullptr, nullptr);
}

TEST(TranslationHelper, KeepsTwoLetterCodesOnly) {
  struct Case {
    const char* code;
    const char* stored;
  };
  const Case cases[] = {{"de", "de"}, {"deu", "en"}, {"d", "en"}, {"", "en"}, {nullptr, "en"}};
  for (const Case& c : cases) {
    TranslationHelper helper;
    // Starting from "fr" shows that a refused code resets the language to "en" and does not just
    // leave the former one in place.
    helper.SetLanguage("fr");
    helper.SetLanguage(c.code);
    EXPECT_STREQ(helper.GetLanguage(), c.stored) << (c.code ? c.code : "null");
  }
}

TEST(TranslationHelper, TranslatesWithEnglishFallBack) {
  Library library;
  ASSERT_TRUE(library.LoadFrom(kFixtures + "two_languages.xml"));
  TranslationHelper helper;
  helper.SetProvider(&library, "de");
  // One reference is the library's own first one, the other is the helper's.
  EXPECT_EQ(library.references, 2u);
  helper.SetProvider(&library, "de");
  EXPECT_EQ(library.references, 2u);  // the same provider is held once

  EXPECT_STREQ(helper.Translate(kDialogInfo, "Cancel", nullptr), L"Abbrechen");
  EXPECT_STREQ(helper.Translate(kDialogInfo, "Cancel", "Not now"), L"Abbrechen");
  EXPECT_STREQ(helper.Translate(kDialogInfo, "Apply", nullptr), L"Apply");
  // Without a translation the third argument is used, and the item's own name only when that is
  // null.
  EXPECT_STREQ(helper.Translate(kDialogInfo, "Apply", "Use"), L"Use");
  EXPECT_STREQ(helper.Translate(kDialogInfo, nullptr, nullptr), L"");
  EXPECT_STREQ(helper.GetLanguage(), "de");
  helper.SetLanguage("fr");
  EXPECT_STREQ(helper.Translate(kDialogInfo, "Cancel", nullptr), L"Cancel");

  Silent silent;
  helper.SetProvider(&silent, "de");
  // The new provider replaces the library, whose reference is returned. Silent is held as well (1
  // + 1 = 2), although it offers no IMultiLingual and the helper therefore has none to give.
  EXPECT_EQ(library.references, 1u);
  EXPECT_EQ(silent.references, 2u);
  EXPECT_EQ(helper.GetMultiLingual(), nullptr);
  EXPECT_STREQ(helper.Translate(kDialogInfo, "Cancel", nullptr), L"Cancel");
  EXPECT_STREQ(helper.Translate(kDialogInfo, "Cancel", "Abort"), L"Abort");

  const std::string long_text(3000, 'x');
  // Overlong text is cut to 2047 characters, not refused.
  EXPECT_EQ(std::wstring(helper.Translate(kDialogInfo, long_text.c_str(), nullptr)),
            std::wstring(2047, L'x'));
  EXPECT_STREQ(helper.Translate(kDialogInfo, "\xC3(", nullptr), L"");  // not valid UTF-8
}

TEST(TranslationHelper, ForcedLanguageWinsAndReferencesAreReturned) {
  Library library;
  ASSERT_TRUE(library.LoadFrom(kFixtures + "forced_german.xml"));
  {
    TranslationHelper helper;
    // The file forces German, which overrides the language asked for here.
    helper.SetProvider(&library, "fr");
    EXPECT_STREQ(helper.GetLanguage(), "de");
    EXPECT_EQ(library.references, 2u);
  }
  // The end of the block destroyed the helper, and with it went its reference.
  EXPECT_EQ(library.references, 1u);
}

}  // namespace
