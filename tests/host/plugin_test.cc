// The real plug-in of the build tree, loaded as a host loads it.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "framework/effect_contract.h"
#include "framework/multi_lingual.h"
#include "framework/preset_saver.h"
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

// The reference count of an object, which the first library object shares with the
// product manager that keeps it.
template <class T>
uint32_t References(T* object) {
  object->AddRef();
  return object->Release();
}

std::unique_ptr<host::PluginLibrary> OpenPlugin() {
  std::string error;
  std::unique_ptr<host::PluginLibrary> plugin = host::PluginLibrary::Open(kPluginPath, &error);
  EXPECT_NE(plugin, nullptr) << error;
  return plugin;
}

// The module loaded and one library object made by it; no library when either fails.
struct LoadedLibrary {
  std::unique_ptr<host::PluginLibrary> plugin = OpenPlugin();
  host::ComPtr<IEffectLibrary> library =
      plugin != nullptr ? plugin->CreateLibrary() : host::ComPtr<IEffectLibrary>();
};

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
  const LoadedLibrary loaded;
  ASSERT_TRUE(loaded.library);
  const host::ComPtr<IEffectLibrary>& library = loaded.library;
  IProductManager* manager = library->GetProductManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_STREQ(manager->GetProductName(), "Zorvane Kestrova VII for Windows 3.0");
  void* out = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_IProductManagerGPU, &out), S_OK);
  EXPECT_TRUE(static_cast<IProductManagerGPU*>(out)->IsCPUForced());
}

TEST(Plugin, LibraryObjectAsAHostSeesIt) {
  TemporaryRegistry registry;
  const LoadedLibrary loaded;
  ASSERT_TRUE(loaded.library);
  const host::ComPtr<IEffectLibrary>& library = loaded.library;
  EXPECT_STREQ(library->GetName(), "Zorvane Kestrova VII");

  const auto queried = host::ComPtr<IEffectLibrary>::Query(library.get(), IID_IEffectLibrary);
  EXPECT_EQ(queried.get(), library.get());
  EXPECT_FALSE(host::ComPtr<IVideoEffect>::Query(library.get(), IID_IVideoEffect));

  // The ten effects at their indices.
  const auto effects = host::CreateAllEffects(library.get());
  ASSERT_EQ(effects.size(), 10u);
  const char* const names[] = {
      "Auto Pan",        "Detail by Chroma",  "Detail by Luma", "Flying PiP",
      "Gamma Corrector", "Gradient Fill Pro", "Legal Level",    "Quick Pixelator",
      "Region Scope",    "Video Tuneup Plus",
  };
  for (uint32_t index = 0; index < 10; ++index) {
    ASSERT_TRUE(effects[index]) << index;
    EXPECT_STREQ(effects[index]->GetName(), names[index]);
  }
  for (uint32_t index : {10u, 0xFFFFFFFFu}) EXPECT_EQ(library->CreateEffect(index), nullptr);
}

// A host may hand in one record for every row: an effect that fills its rows from its own
// table returns the same bytes whatever the record held, here 0xAB throughout or zero.
TEST(Plugin, ParamInfoKeepsNothingOfTheRecordHandedIn) {
  const LoadedLibrary loaded;
  ASSERT_TRUE(loaded.library);
  // Not the composites: they keep the caller's control rectangle where their definition
  // gives none.
  const char* const tabled[] = {"Auto Pan",          "Flying PiP",  "Gamma Corrector",
                                "Gradient Fill Pro", "Legal Level", "Region Scope",
                                "Video Tuneup Plus"};
  for (const char* name : tabled) {
    const host::ComPtr<IVideoGPUEffect> effect =
        host::FindEffect(loaded.library.get(), name, nullptr);
    ASSERT_TRUE(effect) << name;
    uint32_t index = 0;
    for (;; ++index) {
      ParamInfo from_zero, from_stale;
      std::memset(&from_zero, 0, sizeof from_zero);
      std::memset(&from_stale, 0xAB, sizeof from_stale);
      const bool answered = effect->GetParamInfo(index, &from_zero);
      ASSERT_EQ(effect->GetParamInfo(index, &from_stale), answered) << name << ": " << index;
      if (!answered) break;
      EXPECT_EQ(std::memcmp(&from_zero, &from_stale, sizeof from_zero), 0) << name << ": " << index;
    }
    EXPECT_GT(index, 0u) << name;
  }
}

// Both interfaces of the library object share one reference count, and the texts come
// from the language file beside the module.
TEST(Plugin, LibraryObjectAnswersItsTranslatedTexts) {
  const LoadedLibrary loaded;
  ASSERT_TRUE(loaded.library);
  const host::ComPtr<IEffectLibrary>& library = loaded.library;
  void* out = nullptr;
  ASSERT_EQ(library->QueryInterface(IID_IMultiLingual, &out), S_OK);
  auto* texts = static_cast<IMultiLingual*>(out);
  EXPECT_NE(out, static_cast<void*>(library.get()));
  const uint32_t held = References(library.get());
  EXPECT_EQ(library->AddRef(), held + 1);
  EXPECT_EQ(texts->Release(), held);
  EXPECT_EQ(texts->AddRef(), held + 1);
  EXPECT_EQ(library->Release(), held);
  ASSERT_EQ(texts->QueryInterface(IID_IEffectLibrary, &out), S_OK);
  EXPECT_EQ(out, library.get());
  EXPECT_EQ(library->Release(), held);

  wchar_t text[64] = {};
  EXPECT_GT(texts->GetEffectString("en", kEffectName, "auto pan", nullptr, nullptr, text, 64), 0u);
  EXPECT_STREQ(text, L"Auto Pan");
  DialogScale scale{};
  EXPECT_TRUE(texts->GetDialogScale(&scale));
  EXPECT_EQ(texts->GetForcedLanguage(), nullptr);
  EXPECT_EQ(texts->Release(), held - 1);
}

// The product manager reads the options when the first library object sets it up; later
// objects find it set up and change nothing.
TEST(Plugin, LaterLibraryObjectsDoNotReadTheOptionsAgain) {
  TemporaryRegistry registry;
  const char kCommon[] = "Software\\Zorvane\\Common";
  for (const char* name : {"Knobs Drag Vertical", "Crop Overscan"})
    ASSERT_TRUE(platform::WriteRegistryText(platform::Hive::kCurrentUser, kCommon, name, "yes"));
  const auto plugin = OpenPlugin();
  ASSERT_NE(plugin, nullptr);
  const host::ComPtr<IEffectLibrary> first = plugin->CreateLibrary();
  ASSERT_TRUE(first);
  IProductManager* manager = first->GetProductManager();
  EXPECT_EQ(manager->GetKnobsDragVertical(), 1);
  EXPECT_EQ(manager->GetCropOverscan(), 1);

  for (const char* name : {"Knobs Drag Vertical", "Crop Overscan"})
    ASSERT_TRUE(platform::WriteRegistryText(platform::Hive::kCurrentUser, kCommon, name, "no"));
  const host::ComPtr<IEffectLibrary> second = plugin->CreateLibrary();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetProductManager(), manager);
  EXPECT_EQ(manager->GetKnobsDragVertical(), 1);
  EXPECT_EQ(manager->GetCropOverscan(), 1);
}

TEST(Plugin, HandsOutIndependentWorkingFrameProcessors) {
  const LoadedLibrary loaded;
  ASSERT_TRUE(loaded.library);
  const host::ComPtr<IEffectLibrary>& library = loaded.library;
  const host::ComPtr<IFrameProcessor> processor(library->CreateFrameProcessor());
  const host::ComPtr<IFrameProcessor> other(library->CreateFrameProcessor());
  ASSERT_TRUE(processor && other);
  EXPECT_NE(processor.get(), other.get());
  for (IFrameProcessor* each : {processor.get(), other.get()}) {
    EXPECT_EQ(each->AddRef(), 2u);
    EXPECT_EQ(each->Release(), 1u);
  }
  EXPECT_TRUE(host::ComPtr<IFrameProcessor>::Query(processor.get(), IID_IFrameProcessor));
  uint8_t black[8] = {0, 0, 0, 255, 0, 0, 0, 255}, packed[4] = {};
  const HostFrame bgra = {black, 2, 1, 8, 4, {}, kFormatBGRA8, 0};
  HostFrame yuv = {packed, 2, 1, 4, 2, {}, kFormatBGRA8, 0};
  ASSERT_TRUE(processor->BGRAToYUV422(&bgra, &yuv));
  EXPECT_EQ(packed[0], 16);
  EXPECT_EQ(packed[1], 128);
}

// Without a screen the file dialogs answer "cancelled"; a translated call keeps the library
// as its translation provider until the saver goes.
TEST(Plugin, HandsOutAWorkingPresetSaver) {
  TemporaryRegistry registry;
  const LoadedLibrary loaded;
  ASSERT_TRUE(loaded.library);
  const host::ComPtr<IEffectLibrary>& library = loaded.library;
  const uint32_t held = References(library.get());
  host::ComPtr<IPresetSaver> saver(library->CreatePresetSaver());
  ASSERT_TRUE(saver);
  const host::ComPtr<IPresetSaver> other(library->CreatePresetSaver());
  EXPECT_NE(saver.get(), other.get());
  EXPECT_EQ(saver->AddRef(), 2u);
  EXPECT_EQ(saver->Release(), 1u);
  EXPECT_TRUE(host::ComPtr<IPresetSaver>::Query(saver.get(), IID_IPresetSaver));

  PresetRecord record = {};
  testing::internal::CaptureStderr();
  EXPECT_EQ(saver->LoadPreset(nullptr, library.get(), 0, nullptr, nullptr), 1);
  EXPECT_EQ(saver->SavePreset(nullptr, nullptr, 0, &record, nullptr), 0);
  EXPECT_EQ(saver->LoadPreset(nullptr, library.get(), 0, &record, "de"), 0);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Preset load error"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Save Preset: no screen"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Open Preset: no screen"), std::string::npos) << shown;

  EXPECT_EQ(References(library.get()), held + 1);  // the saver's provider reference
  saver.Reset();
  EXPECT_EQ(References(library.get()), held);
}

// The host's identity and the help address it leads to, through the manager of the loaded
// module, whose user interface has no screen and reports what it would open.
TEST(Plugin, HostIdentityReachesTheProductManagerAndItsHelp) {
  TemporaryRegistry registry;
  const LoadedLibrary loaded;
  ASSERT_TRUE(loaded.library);
  const host::ComPtr<IEffectLibrary>& library = loaded.library;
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

  // The library object named the product's help collection when it was made.
  manager->SetLanguage("de");
  testing::internal::CaptureStderr();
  library->ShowHelp(nullptr, 12);
  std::string shown = testing::internal::GetCapturedStderr();
  manager->SetLanguage("en");
  EXPECT_NE(shown.find("https://help.example/vega?dummy=0&collection=KestrovaVII&platform=Win"
                       "&nle=Sorvik&language=De&id=12"),
            std::string::npos)
      << shown;

  // Without the host's help, the product's help file beside the module.
  const HostInfo nameless{"Vega Studio", nullptr, 1, 2};
  EXPECT_TRUE(manager->SetHostInfo(&nameless));
  testing::internal::CaptureStderr();
  library->ShowHelp(nullptr, 7);
  shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("help topic 7 of " KESTROVA_BIN_DIR "/Kestrova7.chm"), std::string::npos)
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
