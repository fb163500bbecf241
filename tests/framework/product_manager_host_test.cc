// The product manager's copy of the host's identity and the help it opens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "framework/effect_contract.h"
#include "framework/product_manager.h"
#include "platform/code_page.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/scripted_user_interface.h"
#include "tests/platform/temporary_registry.h"

namespace {

constexpr char kCommon[] = "Software\\Zorvane\\Common";

std::optional<std::string> LastUsedHost() {
  return platform::ReadRegistryText(platform::Hive::kCurrentUser, kCommon, "LastUsedHostName");
}

std::wstring Wide(const std::string& text) {
  return platform::Utf8ToWide(text).value();
}

// The folder of the module the manager serves, found without the manager.
std::string ModuleFolder() {
  return std::filesystem::path(platform::ModuleFileName(platform::ThisModule()))
      .parent_path()
      .string();
}

// The texts of a record, each read by value (its pointers are not 8-byte aligned); nothing
// for a null pointer.
struct RecordTexts {
  std::optional<std::string> host_name;
  std::optional<std::wstring> help;
  std::optional<std::string> extended_text;
};

RecordTexts TextsOf(const HostInfoEx& record) {
  const char* name = record.host_name;
  const wchar_t* help = record.help;
  const char* text = record.extended_text;
  RecordTexts texts;
  if (name != nullptr) texts.host_name = name;
  if (help != nullptr) texts.help = help;
  if (text != nullptr) texts.extended_text = text;
  return texts;
}

// The vtable slot of a virtual member function (Itanium C++ ABI: the pointer holds one
// more than the entry's byte offset).
template <typename Method>
size_t SlotOf(Method method) {
  struct {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  } raw;
  static_assert(sizeof method == sizeof raw);
  std::memcpy(&raw, &method, sizeof raw);
  return (raw.pointer - 1) / sizeof(void*);
}

class ProductManagerHostTest : public testing::Test {
 protected:
  ProductManagerHostTest() : installed_(&ui_) {
    manager_.SetVersionInfo("Zorvane Kestrova VII for Windows 3.0", nullptr);
    manager_.Initialize(platform::ThisModule(), nullptr);
  }

  void SetHost(const char* name, const wchar_t* help, uint32_t number0 = 0, uint32_t number1 = 0) {
    const HostInfo info{name, help, number0, number1};
    ASSERT_TRUE(manager_.SetHostInfo(&info));
  }

  // The address of the one shell request that ShowHelp made.
  std::wstring HelpAddress(uint32_t topic) {
    const size_t before = ui_.ShellOpens().size();
    manager_.ShowHelp(&window_, topic, 0);
    const auto opens = ui_.ShellOpens();
    if (opens.size() != before + 1) return L"(not opened)";
    EXPECT_EQ(opens.back().owner, &window_);
    return opens.back().target;
  }

  TemporaryRegistry registry_;
  platform::ScriptedUserInterface ui_;
  platform::ScopedUserInterface installed_;
  CProductManager manager_;
  int window_ = 0;  // the address stands for the host's window
};

TEST(ProductManagerSlots, HostAndHelpOperationsHoldTheirSlots) {
  EXPECT_EQ(SlotOf(&IProductManager::ShowHelp), 12u);
  EXPECT_EQ(SlotOf(&IProductManager::SetLanguage), 13u);
  EXPECT_EQ(SlotOf(&IProductManager::SetHostInfo), 17u);
  EXPECT_EQ(SlotOf(&IProductManager::GetResourceLibraryName), 19u);
  EXPECT_EQ(SlotOf(&IProductManager::GetModuleFileName), 20u);
  EXPECT_EQ(SlotOf(&IProductManager::GetModulePath), 21u);
  EXPECT_EQ(SlotOf(&IProductManagerEx::SetHelpCollection), 21u);
  EXPECT_EQ(SlotOf(&IProductManagerEx::ReloadOptions), 23u);
  EXPECT_EQ(SlotOf(&IProductManagerEx::SetHostInfoEx), 29u);
  EXPECT_EQ(SlotOf(&IProductManagerEx::GetHostInfoEx), 30u);
}

TEST_F(ProductManagerHostTest, RecordsTheLastUsedHostUnlessEmptyOrQuillo) {
  const struct {
    const char* name;
    const char* recorded;  // LastUsedHostName afterwards
  } cases[] = {
      {"Vega Studio", "Vega Studio"}, {"My Quillo Host", "Vega Studio"},
      {"QUILLO", "Vega Studio"},      {"", "Vega Studio"},
      {nullptr, "Vega Studio"},       {"Montage 9", "Montage 9"},
  };
  for (const auto& c : cases) {
    SetHost(c.name, nullptr);
    EXPECT_EQ(LastUsedHost(), c.recorded) << (c.name != nullptr ? c.name : "(null)");
  }
  EXPECT_FALSE(manager_.SetHostInfo(nullptr));
  EXPECT_EQ(LastUsedHost(), "Montage 9");
}

TEST_F(ProductManagerHostTest, ExtendedHostInformationRoundTrips) {
  HostInfoEx out;
  std::memset(&out, 0xAB, sizeof out);
  out.size = sizeof out;
  manager_.GetHostInfoEx(&out);
  // Nothing set yet: empty texts, never null.
  EXPECT_EQ(TextsOf(out).host_name, "");
  EXPECT_EQ(TextsOf(out).help, L"");
  EXPECT_EQ(out.host_number0, 0u);

  std::string text = "build 4711";
  HostInfoEx in = {};
  in.size = sizeof in;
  in.host_name = "Vega Studio";
  in.help = L"https://help.example/vega";
  in.host_number0 = 7;
  in.host_number1 = 0xFFFFFFFF;
  for (uint8_t i = 0; i < 12; ++i) in.extended_numbers[i] = static_cast<uint8_t>(i + 1);
  in.extended_text = text.c_str();
  std::memset(in.reserved, 0x5A, sizeof in.reserved);
  manager_.SetHostInfoEx(&in);
  text = "changed by the host";  // the manager keeps its own copy

  std::memset(&out, 0xAB, sizeof out);
  out.size = 200;  // a larger record of a newer host: its size is left alone
  manager_.GetHostInfoEx(&out);
  EXPECT_EQ(out.size, 200u);
  EXPECT_EQ(TextsOf(out).host_name, "Vega Studio");
  EXPECT_EQ(TextsOf(out).help, L"https://help.example/vega");
  EXPECT_EQ(out.host_number0, 7u);
  EXPECT_EQ(out.host_number1, 0xFFFFFFFFu);
  EXPECT_EQ(std::memcmp(out.extended_numbers, in.extended_numbers, 12), 0);
  EXPECT_EQ(TextsOf(out).extended_text, "build 4711");
  const uint8_t zeros[8] = {};
  EXPECT_EQ(std::memcmp(out.reserved, zeros, sizeof zeros), 0);
  EXPECT_EQ(LastUsedHost(), "Vega Studio");

  // A host hands back the record it was given, with one number changed: the texts that
  // point into the manager's own copies survive.
  out.size = sizeof out;
  out.host_number0 = 8;
  manager_.SetHostInfoEx(&out);
  HostInfoEx again = {};
  again.size = sizeof again;
  manager_.GetHostInfoEx(&again);
  EXPECT_EQ(TextsOf(again).host_name, "Vega Studio");
  EXPECT_EQ(TextsOf(again).help, L"https://help.example/vega");
  EXPECT_EQ(TextsOf(again).extended_text, "build 4711");
  EXPECT_EQ(again.host_number0, 8u);

  // The short record sets only the name, help and numbers.
  SetHost("Montage 9", nullptr, 1, 2);
  manager_.GetHostInfoEx(&again);
  EXPECT_EQ(TextsOf(again).host_name, "Montage 9");
  EXPECT_EQ(TextsOf(again).help, L"");
  EXPECT_EQ(again.host_number1, 2u);
  EXPECT_EQ(TextsOf(again).extended_text, "build 4711");
}

TEST_F(ProductManagerHostTest, NullAndShortRecordsAreIgnored) {
  SetHost("Vega Studio", L"vega.chm", 3, 4);
  manager_.SetHostInfoEx(nullptr);
  manager_.GetHostInfoEx(nullptr);

  HostInfoEx in = {};
  in.size = 40;
  in.host_name = "Short";
  manager_.SetHostInfoEx(&in);

  HostInfoEx out;
  std::memset(&out, 0xAB, sizeof out);
  out.size = 40;
  HostInfoEx untouched = out;
  manager_.GetHostInfoEx(&out);
  EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0);

  out.size = sizeof out;
  manager_.GetHostInfoEx(&out);
  EXPECT_EQ(TextsOf(out).host_name, "Vega Studio");
  EXPECT_EQ(out.host_number1, 4u);
  EXPECT_EQ(TextsOf(out).extended_text, std::nullopt);
}

TEST_F(ProductManagerHostTest, HelpAddressGainsTheMissingKeysInOrder) {
  const struct {
    const wchar_t* help;
    const char* collection;
    const char* language;  // handed to SetLanguage
    uint32_t topic;
    const wchar_t* opened;
  } cases[] = {
      {L"http://help.example/kestrova", "KestrovaVII", "en", 300,
       L"http://help.example/kestrova?dummy=0&collection=KestrovaVII&platform=Win&nle=Sorvik"
       L"&language=En&id=300"},
      {L"https://help.example/k?nle=Other&language=de", "KestrovaVII", "en", 300,
       L"https://help.example/k?nle=Other&language=de&collection=KestrovaVII&platform=Win"
       L"&id=300"},
      {L"http://h/k?a=1", "", "fr", 0, L"http://h/k?a=1&platform=Win&nle=Sorvik&language=Fr&id=0"},
      // The collection key is found in any letter case, the others only as written.
      {L"HTTPS://h/k?COLLECTION=x&PLATFORM=Mac", "KestrovaVII", "french", 0xFFFFFFFF,
       L"HTTPS://h/k?COLLECTION=x&PLATFORM=Mac&platform=Win&nle=Sorvik&language=En"
       L"&id=4294967295"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::WideToUtf8(c.help).value());
    SetHost("Vega Studio", c.help);
    manager_.SetHelpCollection(c.collection);
    manager_.SetLanguage(c.language);
    EXPECT_EQ(HelpAddress(c.topic), c.opened);
  }
  EXPECT_TRUE(ui_.HelpRequests().empty());
}

TEST_F(ProductManagerHostTest, HelpCollectionKeepsNinetyNineCharacters) {
  SetHost("Vega Studio", L"http://h/k?language=en&nle=x&platform=y");
  const std::string collection(150, 'c');
  manager_.SetHelpCollection(collection.c_str());
  EXPECT_EQ(HelpAddress(1), L"http://h/k?language=en&nle=x&platform=y&collection=" +
                                std::wstring(99, L'c') + L"&id=1");
  manager_.SetHelpCollection(nullptr);
  EXPECT_EQ(HelpAddress(1), L"http://h/k?language=en&nle=x&platform=y&id=1");
}

// Restores the process's current directory, which in-process help changes.
class CurrentDirectory {
 public:
  CurrentDirectory() : saved_(std::filesystem::current_path()) {}
  ~CurrentDirectory() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

TEST_F(ProductManagerHostTest, HelpFileOpensBesideTheModule) {
  CurrentDirectory restore;
  const std::wstring folder = Wide(ModuleFolder());
  const struct {
    const wchar_t* help;  // null: the host names none
    uint8_t external_viewer;
    const wchar_t* file;
  } cases[] = {
      {L"Vega Guide.chm", 1, L"Vega Guide.chm"},
      {nullptr, 1, L"Kestrova7.chm"},
      {L"Vega Guide.chm", 0, L"Vega Guide.chm"},
      {L"", 0, L"Kestrova7.chm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::WideToUtf8(c.file).value());
    std::filesystem::current_path("/");
    SetHost("Vega Studio", c.help);
    manager_.ShowHelp(&window_, 42, c.external_viewer);
    const auto requests = ui_.HelpRequests();
    ASSERT_FALSE(requests.empty());
    const platform::HelpRequest& request = requests.back();
    EXPECT_EQ(request.owner, &window_);
    EXPECT_EQ(request.file, folder + L"/" + c.file);
    EXPECT_EQ(request.topic, 42u);
    EXPECT_EQ(request.external_viewer, c.external_viewer != 0);
    if (c.external_viewer != 0) {
      EXPECT_EQ(request.working_directory, folder);
      EXPECT_EQ(std::filesystem::current_path(), "/");
    } else {
      EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(ModuleFolder()));
    }
  }
  EXPECT_EQ(ui_.HelpRequests().size(), 4u);
  EXPECT_TRUE(ui_.ShellOpens().empty());
  EXPECT_EQ(manager_.GetResourceLibraryName(), ZVUnicodeString(L"Resources64.so"));
  EXPECT_EQ(manager_.GetModulePath(ZVUnicodeString(L"a b.txt")),
            ZVUnicodeString((folder + L"/a b.txt").c_str()));
}

// A host that changes its information on one thread while help is opened on another: help
// works on its own copy of the text.
TEST_F(ProductManagerHostTest, HelpWhileTheHostChangesItsInformation) {
  const std::wstring first = L"http://one.example/help?nle=a&platform=b&language=c";
  const std::wstring second = L"http://two.example/help?nle=a&platform=b&language=c";
  // Without a name nothing is written to the registry, so the changes come quickly.
  std::thread host([&] {
    for (int i = 0; i < 20000; ++i) {
      const HostInfo info{nullptr, (i % 2 == 0 ? first : second).c_str(), 0, 0};
      manager_.SetHostInfo(&info);
    }
  });
  SetHost(nullptr, first.c_str());
  for (int i = 0; i < 2000; ++i) manager_.ShowHelp(nullptr, 5, 0);
  host.join();
  for (const platform::ShellOpenRequest& open : ui_.ShellOpens()) {
    EXPECT_TRUE(open.target == first + L"&id=5" || open.target == second + L"&id=5")
        << platform::WideToUtf8(open.target).value_or("?");
  }
  EXPECT_EQ(ui_.ShellOpens().size(), 2000u);
}

}  // namespace
