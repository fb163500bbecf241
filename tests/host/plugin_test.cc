// The real plug-in of the build tree, loaded as a host loads it.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "framework/effect_contract.h"
#include "framework/product_manager_interfaces.h"
#include "host/plugin_library.h"
#include "imageops/frame_processor_interface.h"
#include "platform/code_page.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "tests/platform/temporary_registry.h"
#include "tests/support/process.h"

namespace {

const std::string kPluginPath = std::string(KESTROVA_BIN_DIR) + "/libKestrova7.so";

std::unique_ptr<host::PluginLibrary> OpenPlugin() {
  std::string error;
  std::unique_ptr<host::PluginLibrary> plugin = host::PluginLibrary::Open(kPluginPath, &error);
  EXPECT_NE(plugin, nullptr) << error;
  return plugin;
}

TEST(Plugin, ExportsOnlyItsEntryPoints) {
  const test_support::ProcessResult nm =
      test_support::RunProcess({"nm", "-D", "--defined-only", kPluginPath});
  ASSERT_EQ(nm.exit_code, 0) << nm.err;
  std::set<std::string> exported;
  std::istringstream lines(nm.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, kind, name;
    if (fields >> address >> kind >> name) exported.insert(name);
  }
  EXPECT_EQ(exported,
            (std::set<std::string>{"CanUnloadDLLNow", "GetEffectsLibrary", "GetLangXMLParser"}));
}

// The first library object becomes the product manager's translation provider, which
// keeps it until the module is unloaded; later objects are counted in and out.
TEST(Plugin, MayBeUnloadedOnlyBeforeTheFirstLibraryObject) {
  TemporaryRegistry registry;
  const auto plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(plugin->CanUnloadNow());
  plugin->CreateLibrary().Reset();
  EXPECT_FALSE(plugin->CanUnloadNow());
  host::ComPtr<IEffectLibrary> first = plugin->CreateLibrary();
  host::ComPtr<IEffectLibrary> second = plugin->CreateLibrary();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->GetProductManager(), second->GetProductManager());
  first.Reset();
  second.Reset();
  EXPECT_FALSE(plugin->CanUnloadNow());
}

// The product manager as an effect asks it, over options in the registry.
TEST(Plugin, ProductManagerAnswersIsCPUForcedFromTheRegistry) {
  TemporaryRegistry registry;
  ASSERT_TRUE(platform::WriteRegistryText(platform::Hive::kCurrentUser,
                                          "Software\\Zorvane\\Zorvane Kestrova VII for Windows",
                                          "Forced CPU", "yes"));
  const auto plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  const host::ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  ASSERT_TRUE(library);
  IProductManager* manager = library->GetProductManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_STREQ(manager->GetProductName(), "Zorvane Kestrova VII for Windows 3.0");
  void* out = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IProductManagerGPU, &out), S_OK);
  EXPECT_TRUE(static_cast<IProductManagerGPU*>(out)->IsCPUForced());
}

TEST(Plugin, LibraryObjectAsAHostSeesIt) {
  TemporaryRegistry registry;
  const auto plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  const host::ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  ASSERT_TRUE(library);
  EXPECT_STREQ(library->GetName(), "Zorvane Kestrova VII");

  const auto queried = host::ComPtr<IEffectLibrary>::Query(library.get(), IID_IEffectLibrary);
  EXPECT_EQ(queried.get(), library.get());
  EXPECT_FALSE(host::ComPtr<IVideoEffect>::Query(library.get(), IID_IVideoEffect));

  // The host-visible effects come with their own classes; until then every index is empty.
  EXPECT_TRUE(host::CreateAllEffects(library.get()).empty());
  for (uint32_t index : {9u, 10u, 0xFFFFFFFFu}) EXPECT_EQ(library->CreateEffect(index), nullptr);
  EXPECT_EQ(library->CreatePresetSaver(), nullptr);
}

TEST(Plugin, HandsOutAWorkingFrameProcessor) {
  const std::unique_ptr<host::PluginLibrary> plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  const host::ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  ASSERT_TRUE(library);
  const host::ComPtr<IFrameProcessor> processor(library->CreateFrameProcessor());
  ASSERT_TRUE(processor);
  EXPECT_TRUE(host::ComPtr<IFrameProcessor>::Query(processor.get(), IID_IFrameProcessor));
  uint8_t black[8] = {0, 0, 0, 255, 0, 0, 0, 255}, packed[4] = {};
  const HostFrame bgra = {black, 2, 1, 8, 4, {}, kFormatBGRA8, 0};
  HostFrame yuv = {packed, 2, 1, 4, 2, {}, kFormatBGRA8, 0};
  ASSERT_TRUE(processor->BGRAToYUV422(&bgra, &yuv));
  EXPECT_EQ(packed[0], 16);
  EXPECT_EQ(packed[1], 128);
}

// The host's identity and the help address it leads to, through the manager of the loaded
// module, whose user interface has no screen and reports what it would open.
TEST(Plugin, HostIdentityReachesTheProductManagerAndItsHelp) {
  TemporaryRegistry registry;
  const auto plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  const host::ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  ASSERT_TRUE(library);
  IProductManager* manager = library->GetProductManager();
  ASSERT_NE(manager, nullptr);
  const HostInfo info{"Vega Studio", L"https://help.example/vega", 1, 2};
  EXPECT_TRUE(manager->SetHostInfo(&info));
  EXPECT_EQ(platform::ReadRegistryText(platform::Hive::kCurrentUser, "Software\\Zorvane\\Common",
                                       "LastUsedHostName"),
            "Vega Studio");

  void* out = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IProductManagerEx[1], &out), S_OK);
  auto* extended = static_cast<IProductManagerEx*>(out);
  HostInfoEx record = {};
  record.size = sizeof record;
  extended->GetHostInfoEx(&record);
  const char* name = record.host_name;
  EXPECT_STREQ(name, "Vega Studio");
  EXPECT_EQ(record.host_number1, 2u);

  extended->SetHelpCollection("KestrovaVII");
  manager->SetLanguage("de");
  testing::internal::CaptureStderr();
  manager->ShowHelp(nullptr, 12, 0);
  const std::string shown = testing::internal::GetCapturedStderr();
  manager->SetLanguage("en");
  EXPECT_NE(shown.find("https://help.example/vega?dummy=0&collection=KestrovaVII&platform=Win"
                       "&nle=Sorvik&language=De&id=12"),
            std::string::npos)
      << shown;
}

TEST(Plugin, LanguageParserExportReadsTheShippedFile) {
  const auto plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  const auto get_parser = reinterpret_cast<GetLangXMLParserFunction>(
      platform::ModuleSymbol(plugin->module(), "GetLangXMLParser"));
  ASSERT_NE(get_parser, nullptr);
  ILangXMLParser* parser = get_parser();
  ASSERT_NE(parser, nullptr);
  const auto path = platform::Utf8ToWide(std::string(KESTROVA_BIN_DIR) + "/ZVKestrova7Lang.xml");
  ASSERT_TRUE(path);
  EXPECT_TRUE(parser->LoadFile(path->c_str()));
  wchar_t text[64] = {};
  EXPECT_GT(parser->GetEffectString("en", kEffectName, "auto pan", nullptr, nullptr, text, 64), 0u);
  EXPECT_STREQ(text, L"Auto Pan");
  EXPECT_EQ(parser->Release(), 0u);
}

TEST(Plugin, MissingOrForeignModulesAreReported) {
  std::string error;
  EXPECT_EQ(host::PluginLibrary::Open("/nonexistent/libKestrova7.so", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/libKestrova7.so"), std::string::npos) << error;
  // A shared library without the exports.
  error.clear();
  EXPECT_EQ(host::PluginLibrary::Open("libpng16.so.16", &error), nullptr);
  EXPECT_NE(error.find("not an effect library"), std::string::npos) << error;
}

}  // namespace
