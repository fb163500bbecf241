#include "framework/product_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "framework/effect_library.h"
#include "framework/multi_lingual.h"
#include "platform/dialog_window.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/scripted_user_interface.h"
#include "platform/window_classes.h"
#include "resources/resource_ids.h"
#include "tests/platform/temporary_registry.h"
#include "ui/bit_button.h"

namespace {

using platform::DialogAction;
using platform::Hive;
using platform::MessageBoxAnswer;

constexpr char kProduct[] = "Zorvane Kestrova VII for Windows 3.0";
constexpr char kCommon[] = "Software\\Zorvane\\Common";
constexpr char kProductKey[] = "Software\\Zorvane\\Zorvane Kestrova VII for Windows";
constexpr char kReports[] = "Software\\Zorvane\\Common\\Monitoring\\Reports";

void Write(const std::string& key, const char* name, const char* text) {
  ASSERT_TRUE(platform::WriteRegistryText(Hive::kCurrentUser, key, name, text));
}

std::optional<std::string> Read(const std::string& key, const char* name) {
  return platform::ReadRegistryText(Hive::kCurrentUser, key, name);
}

// A fresh manager over an empty registry, with the scripted user interface; the test
// executable lies beside the resource library of the build.
class ProductManagerTest : public testing::Test {
 protected:
  ProductManagerTest() : installed_(&ui_) {}

  CProductManager& Initialized(HMODULE module = platform::ThisModule()) {
    manager_.SetVersionInfo(kProduct, nullptr);
    manager_.Initialize(module, nullptr);
    return manager_;
  }

  void WriteReport(const char* name, const char* product, const char* shown) {
    const std::string key = std::string(kReports) + "\\" + name;
    Write(key, "HostName", "Host");
    Write(key, "ProductName", product);
    Write(key, "EffectName", "Auto Pan");
    Write(key, "OccurredTime", "2026-12-30 10:00");
    if (shown != nullptr) Write(key, "Shown", shown);
  }

  TemporaryRegistry registry_;
  platform::ScriptedUserInterface ui_;
  platform::ScopedUserInterface installed_;
  CProductManager manager_;
  int window_ = 0;  // the address stands for the host's main window
};

TEST_F(ProductManagerTest, AnswersItsThreeInterfacesWithoutCounting) {
  IProductManager* main = &manager_;
  void* out = nullptr;
  EXPECT_EQ(main->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, main);
  EXPECT_EQ(main->QueryInterface(IID_IProductManagerGPU, &out), S_OK);
  EXPECT_EQ(out, static_cast<IProductManagerGPU*>(&manager_));
  for (const IID& iid : IID_IProductManagerEx) {
    EXPECT_EQ(main->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<IProductManagerEx*>(&manager_));
  }
  out = main;
  EXPECT_EQ(main->QueryInterface(IID_ILangXMLParser, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(main->AddRef(), 2u);
  EXPECT_EQ(main->Release(), 1u);
}

TEST_F(ProductManagerTest, ReadsOptionsAtInitializeAndStoresThemAsYesOrNo) {
  Write(kCommon, "Knobs Drag Vertical", "YES");
  Write(kCommon, "Crop Overscan", "no");
  Write(kProductKey, "Key Frames vs Presets", "Yes");
  Write(kProductKey, "Forced CPU", "YES");
  CProductManager& manager = Initialized();
  EXPECT_EQ(manager.GetKnobsDragVertical(), 1);
  EXPECT_EQ(manager.GetCropOverscan(), 0);
  EXPECT_EQ(manager.GetKeyFramesVsPresets(), 1);
  EXPECT_EQ(manager.GetGlobalForcedCPU(), 0);
  EXPECT_TRUE(manager.IsCPUForced());

  // Reloading takes only a lower-case "y" for yes.
  manager.ReloadOptions();
  EXPECT_FALSE(manager.IsCPUForced());
  EXPECT_EQ(manager.GetKnobsDragVertical(), 0);

  manager.SetGlobalForcedCPU(1);
  manager.SetCropOverscan(1);
  manager.SetKnobsDragVertical(0);
  manager.SetProductForcedCPU(0);
  manager.SetKeyFramesVsPresets(1);
  EXPECT_EQ(Read(kCommon, "Forced CPU"), "yes");
  EXPECT_EQ(Read(kCommon, "Crop Overscan"), "yes");
  EXPECT_EQ(Read(kCommon, "Knobs Drag Vertical"), "no");
  EXPECT_EQ(Read(kProductKey, "Forced CPU"), "no");
  EXPECT_EQ(Read(kProductKey, "Key Frames vs Presets"), "yes");

  CProductManager again;
  again.SetVersionInfo(kProduct, nullptr);
  again.Initialize(platform::ThisModule(), nullptr);
  EXPECT_TRUE(again.IsCPUForced());
  EXPECT_EQ(again.GetCropOverscan(), 1);
}

TEST_F(ProductManagerTest, UnreadableOptionsKeepTheirValues) {
  Write(kProductKey, "Forced CPU", "yes");
  CProductManager& manager = Initialized();
  ASSERT_TRUE(manager.IsCPUForced());
  // A key name too long for the registry cannot be read: reloading keeps the value.
  manager.SetVersionInfo(std::string(300, 'x').c_str(), nullptr);
  manager.ReloadOptions();
  EXPECT_TRUE(manager.IsCPUForced());
}

TEST(ProductManager, ProductKeyEndsAfterForWindows) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"Zorvane Kestrova VII for Windows 3.0", "Zorvane Kestrova VII for Windows"},
      {"Zorvane Kestrova VII for Windows", "Zorvane Kestrova VII for Windows"},
      {"A for Windows 1 for Windows 2", "A for Windows 1 for Windows"},
      {"Zorvane Kestrova VII", "Zorvane Kestrova VII"},
      {"", ""},
  };
  for (const auto& c : cases) {
    CProductManager manager;
    manager.SetVersionInfo(c.name, nullptr);
    EXPECT_STREQ(manager.GetProductKey().c_str(), c.key) << c.name;
  }
}

TEST(ProductManager, OptionFlagsAndVersion) {
  CProductManager manager;
  EXPECT_EQ(manager.GetOptionFlags(), 25u);
  manager.SetOptionFlags(0x20, 1);
  EXPECT_EQ(manager.GetOptionFlags(), 25u);
  manager.SetOptionFlags(2, 0);
  EXPECT_EQ(manager.GetOptionFlags(), 27u);
  manager.SetOptionFlags(0x19, 1);
  EXPECT_EQ(manager.GetOptionFlags(), 2u);

  const std::string long_name(400, 'n');
  EXPECT_TRUE(manager.SetVersionInfo(long_name.c_str(), nullptr));
  EXPECT_EQ(std::string(manager.GetProductName()), long_name.substr(0, 259));
  EXPECT_TRUE(manager.SetVersionInfo(nullptr, nullptr));
  EXPECT_STREQ(manager.GetProductName(), "");
}

TEST_F(ProductManagerTest, CrashReportOffersToForceTheCPU) {
  const struct {
    const char* product;
    const char* shown;
    MessageBoxAnswer answer;
    bool prompted;
    const char* forced_key;  // where "Forced CPU" = "yes" lands, or null
  } cases[] = {
      {"Zorvane Kestrova VII for Windows 3.0", "false", MessageBoxAnswer::kOk, true,
       "Software\\Zorvane\\Zorvane Kestrova VII for Windows 3.0"},
      {"Zorvane Kestrova VII", "FALSE", MessageBoxAnswer::kOk, true, kProductKey},
      {"Zorvane Kestrova VII", "false", MessageBoxAnswer::kCancel, true, nullptr},
      {"Zorvane Kestrova VII", "true", MessageBoxAnswer::kOk, false, nullptr},
      {"Zorvane Kestrova VII", "no", MessageBoxAnswer::kOk, false, nullptr},
      {"Zorvane Kestrova VII", nullptr, MessageBoxAnswer::kOk, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " / " + (c.shown ? c.shown : "(none)"));
    TemporaryRegistry registry;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface installed(&ui);
    ui.SetTopLevelWindow(&window_);
    ui.AnswerMessageBox(c.answer);
    WriteReport("0001", c.product, c.shown);
    CProductManager manager;
    manager.SetVersionInfo(kProduct, nullptr);
    manager.Initialize(platform::ThisModule(), nullptr);

    const auto boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), c.prompted ? 1u : 0u);
    const std::string report = std::string(kReports) + "\\0001";
    if (c.prompted) {
      EXPECT_EQ(boxes[0].owner, &window_);
      EXPECT_EQ(boxes[0].caption, "Warning");
      EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::kOkCancel);
      EXPECT_EQ(boxes[0].text,
                "Auto Pan detected a crash occurred in the GPU the last time it was run. Please "
                "verify that your video drivers are up to date. Choose Okay to run in software "
                "or Cancel to continue with the GPU.");
      EXPECT_EQ(Read(report, "Shown"), "true");
    }
    if (c.forced_key != nullptr) {
      EXPECT_EQ(Read(c.forced_key, "Forced CPU"), "yes");
    }
    EXPECT_EQ(manager.IsCPUForced(),
              c.forced_key != nullptr && std::string(c.forced_key) == kProductKey);
    if (c.forced_key == nullptr) {
      EXPECT_EQ(Read(kProductKey, "Forced CPU"), std::nullopt);
    }
  }
}

TEST_F(ProductManagerTest, CrashReportWaitsForAWindowAndNeedsItsNames) {
  WriteReport("a", "Zorvane Kestrova VII", "false");
  Write(std::string(kReports) + "\\b", "Shown", "false");  // no effect or product name
  Initialized();
  EXPECT_TRUE(ui_.MessageBoxes().empty());
  EXPECT_EQ(Read(std::string(kReports) + "\\a", "Shown"), "false");
  EXPECT_EQ(Read(std::string(kReports) + "\\b", "Shown"), "false");

  // The next start finds a window; the report without names stays as it is.
  CProductManager next;
  ui_.SetTopLevelWindow(&window_);
  ui_.AnswerMessageBox(MessageBoxAnswer::kCancel);
  next.SetVersionInfo(kProduct, nullptr);
  next.Initialize(platform::ThisModule(), nullptr);
  EXPECT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(Read(std::string(kReports) + "\\a", "Shown"), "true");
  EXPECT_EQ(Read(std::string(kReports) + "\\b", "Shown"), "false");

  // Initialize runs once: no second prompt from the same object.
  WriteReport("c", "Zorvane Kestrova VII", "false");
  next.Initialize(platform::ThisModule(), nullptr);
  EXPECT_EQ(ui_.MessageBoxes().size(), 1u);
}

TEST_F(ProductManagerTest, LoadsTheResourceLibraryBesideTheModule) {
  {
    CProductManager& manager = Initialized();
    ASSERT_NE(manager.resource_library(), nullptr);
    EXPECT_NE(manager.resource_library(), platform::ThisModule());
    ASSERT_NE(manager.logo(), nullptr);
    EXPECT_EQ(manager.logo()->width * manager.logo()->height * 4, manager.logo()->pixels.size());
    EXPECT_TRUE(ui_.MessageBoxes().empty());
    EXPECT_TRUE(
        platform::FindWindowClass(kBitButtonClassName, manager.resource_library(), nullptr));
    EXPECT_EQ(manager.GetModuleFileName().ToUTF8().c_str(), std::string("framework_tests"));
  }
}

TEST(ProductManager, UnregistersTheButtonClassAtDestruction) {
  TemporaryRegistry registry;
  HMODULE resources = nullptr;
  {
    CProductManager manager;
    manager.Initialize(platform::ThisModule(), nullptr);
    resources = manager.resource_library();
    ASSERT_NE(resources, nullptr);
    EXPECT_TRUE(platform::FindWindowClass(kBitButtonClassName, resources, nullptr));
  }
  EXPECT_FALSE(platform::FindWindowClass(kBitButtonClassName, resources, nullptr));
}

// A copy of a module of resources (the resource library unless told) under another name,
// alone in a temporary folder: a module that carries its own resources.
class LoneModule {
 public:
  explicit LoneModule(const std::string& source = std::string(KESTROVA_BIN_DIR) +
                                                  "/Resources64.so") {
    char pattern[] = "/tmp/kestrova-module-XXXXXX";
    if (mkdtemp(pattern) != nullptr) folder_ = pattern;
    const std::string copy = folder_ + "/libeffects.so";
    std::filesystem::copy_file(source, copy);
    module_ = platform::LoadModule(copy);
  }
  ~LoneModule() {
    platform::FreeModule(module_);
    std::filesystem::remove_all(folder_);
  }
  HMODULE module() const { return module_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  HMODULE module_ = nullptr;
};

TEST_F(ProductManagerTest, FallsBackToTheModuleItsResources) {
  LoneModule lone;
  ASSERT_NE(lone.module(), nullptr);
  {
    CProductManager& manager = Initialized(lone.module());
    EXPECT_EQ(manager.resource_library(), lone.module());
    EXPECT_NE(manager.logo(), nullptr);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
  }
  // The module itself is not freed by the manager: it still answers.
  EXPECT_NE(platform::ModuleSymbol(lone.module(), platform::kResourceTableSymbol), nullptr);
}

// Dialog templates that lack their controls still show, lay out and end as the user asks.
TEST_F(ProductManagerTest, DialogsWithoutTheirControlsStillWork) {
  LoneModule sparse(KESTROVA_TEST_RESOURCES);
  ASSERT_NE(sparse.module(), nullptr);
  Write(kProductKey, "Update Server", "127.0.0.1:1");
  {
    CProductManager& manager = Initialized(sparse.module());
    ASSERT_EQ(manager.resource_library(), sparse.module());
    for (const uint32_t flags : {0x00u, 0x73u}) {
      manager.SetOptionFlags(0xFFFFFFFF, 1);
      manager.SetOptionFlags(flags, 0);
      ui_.AnswerDialog({{DialogAction::kPress, kOptionsCheckForUpdate},
                        {DialogAction::kPress, kOptionsGPUReport},
                        {DialogAction::kClick, kOptionsKnobsDragVertical},
                        {DialogAction::kPress, platform::kDialogOk}});
      ui_.AnswerDialog({{DialogAction::kPress, kUpdateDownload}});
      ui_.AnswerDialog({});
      manager.ShowOptionsDialog(nullptr, 1);
    }
    const auto dialogs = ui_.Dialogs();
    ASSERT_EQ(dialogs.size(), 6u);
    EXPECT_EQ(dialogs[2].result, 1);  // the options dialog, after the update and the report
    EXPECT_EQ(dialogs[5].result, 1);
    EXPECT_EQ(dialogs[2].shown.controls.size(), 1u);
    ASSERT_EQ(dialogs[2].windows.size(), 1u);  // the logo: one pixel, a third of it high
    EXPECT_EQ(dialogs[2].windows[0].rect.width(), 1);
    EXPECT_EQ(dialogs[2].windows[0].rect.height(), 0);
    EXPECT_EQ(manager.GetKnobsDragVertical(), 0);
  }
}

TEST_F(ProductManagerTest, ReportsMissingResourcesOnceAndWorksOn) {
  HMODULE foreign = platform::LoadModule("libpng16.so.16");
  ASSERT_NE(foreign, nullptr);
  {
    CProductManager& manager = Initialized(foreign);
    EXPECT_EQ(manager.resource_library(), nullptr);
    EXPECT_EQ(manager.logo(), nullptr);
    const auto boxes = ui_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Zorvane internal error: Can't find resources");
    EXPECT_EQ(boxes[0].owner, nullptr);
    const std::string folder =
        std::filesystem::path(platform::ModuleFileName(foreign)).parent_path().string();
    EXPECT_EQ(boxes[0].text, folder + "/Resources64.so");
    // Without resources the options dialog cannot be shown.
    manager.ShowOptionsDialog(nullptr, 0);
    EXPECT_TRUE(ui_.Dialogs().empty());
    manager.Initialize(foreign, nullptr);
    EXPECT_EQ(ui_.MessageBoxes().size(), 1u);
  }
  platform::FreeModule(foreign);
}

TEST_F(ProductManagerTest, OptionsDialogStoresItsBoxesOnOk) {
  CProductManager& manager = Initialized();
  manager.SetOptionFlags(kOptionCropOverscan | kOptionGPU, 0);
  ui_.AnswerDialog({{DialogAction::kClick, kOptionsKnobsDragVertical},
                    {DialogAction::kClick, kOptionsProductForcedCPU},
                    {DialogAction::kClick, kOptionsKeyFramesVsPresets},  // hidden: no effect
                    {DialogAction::kPress, platform::kDialogOk}});
  int parent = 0;
  manager.ShowOptionsDialog(&parent, 1);

  const auto dialogs = ui_.Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].parent, &parent);
  EXPECT_EQ(dialogs[0].result, 1);
  for (const platform::DialogControl& control : dialogs[0].shown.controls) {
    if (control.id == kOptionsProductName) {
      EXPECT_EQ(control.text, L"Zorvane Kestrova VII for Windows 3.0");
    }
    if (control.id == kOptionsKeyFramesVsPresets) {
      EXPECT_FALSE(control.visible);
    }
    if (control.id == kOptionsKnobsDragVertical) {
      EXPECT_TRUE(control.visible);
      EXPECT_FALSE(control.checked);
    }
  }
  EXPECT_EQ(manager.GetKnobsDragVertical(), 1);
  EXPECT_TRUE(manager.IsCPUForced());
  EXPECT_EQ(manager.GetKeyFramesVsPresets(), 0);
  EXPECT_EQ(Read(kCommon, "Knobs Drag Vertical"), "yes");
  EXPECT_EQ(Read(kProductKey, "Forced CPU"), "yes");
  EXPECT_EQ(Read(kCommon, "Forced CPU"), "no");
  EXPECT_EQ(Read(kCommon, "Crop Overscan"), "no");
  EXPECT_EQ(Read(kProductKey, "Key Frames vs Presets"), "no");
  EXPECT_TRUE(ui_.MessageBoxes().empty());  // nothing that needs a restart changed
}

TEST_F(ProductManagerTest, OptionsDialogCancelChangesNothing) {
  CProductManager& manager = Initialized();
  ui_.AnswerDialog({{DialogAction::kClick, kOptionsKnobsDragVertical},
                    {DialogAction::kPress, platform::kDialogCancel}});
  manager.ShowOptionsDialog(nullptr, nullptr, 1);
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].result, 0);
  EXPECT_EQ(manager.GetKnobsDragVertical(), 0);
  EXPECT_EQ(Read(kCommon, "Knobs Drag Vertical"), std::nullopt);
}

// A library object as the manager's translation provider: counted, answering
// IMultiLingual from a language file that forces French.
class TranslatingLibrary final : public IEffectLibrary {
 public:
  TranslatingLibrary() {
    const std::string path = std::string(KESTROVA_TEST_DATA) + "/lang/options_dialog.xml";
    texts_.Load(std::wstring(path.begin(), path.end()));
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IMultiLingual ? static_cast<IMultiLingual*>(&texts_) : nullptr;
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return ++references; }
  uint32_t Release() override { return --references; }
  const char* GetName() override { return "Translating"; }
  IVideoGPUEffect* CreateEffect(uint32_t) override { return nullptr; }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override { return nullptr; }
  IFrameProcessor* CreateFrameProcessor() override { return nullptr; }
  IPresetSaver* CreatePresetSaver() override { return nullptr; }

  uint32_t references = 1;

 private:
  class Texts final : public CMultiLingualBase {
   public:
    explicit Texts(TranslatingLibrary* owner) : owner_(owner) {}
    ~Texts() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override {
      return owner_->QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return owner_->AddRef(); }
    uint32_t Release() override { return owner_->Release(); }
    void Load(const std::wstring& path) { LoadLanguageFileFrom(path.c_str()); }

   private:
    TranslatingLibrary* owner_;
  };
  Texts texts_{this};
};

TEST(ProductManager, DialogTextsComeFromTheProviderHeldUntilTheManagerGoes) {
  TemporaryRegistry registry;
  platform::ScriptedUserInterface ui;
  platform::ScopedUserInterface installed(&ui);
  TranslatingLibrary library;
  {
    CProductManager manager;
    manager.SetVersionInfo(kProduct, nullptr);
    manager.Initialize(platform::ThisModule(), &library);
    EXPECT_EQ(library.references, 2u);
    manager.SetOptionFlags(kOptionKeyFramesVsPresets, 0);
    ui.AnswerDialog({{DialogAction::kClick, kOptionsKeyFramesVsPresets},
                     {DialogAction::kPress, platform::kDialogOk}});
    manager.ShowOptionsDialog(nullptr, 0);
    const auto dialogs = ui.Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    for (const platform::DialogControl& control : dialogs[0].shown.controls) {
      if (control.id == kOptionsKnobsDragVertical) {
        EXPECT_EQ(control.text, L"Boutons rotatifs haut / bas");
      }
      if (control.id == kOptionsCropOverscan) {
        EXPECT_EQ(control.text, L"Crop Overscan");  // the template's own text
      }
    }
    for (const platform::DialogControl& control : dialogs[0].shown.controls) {
      if (control.id == kOptionsVersion) {
        EXPECT_EQ(control.text, L"Version 0.0 Compilation 0");  // no "Version": the key
      }
    }
    // The restart notice is not translated.
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, "To apply some changes you need to restart program");
  }
  EXPECT_EQ(library.references, 1u);
}

TEST(ProductManager, HeadlessOptionsDialogIsNotShown) {
  TemporaryRegistry registry;
  CProductManager manager;
  manager.SetVersionInfo(kProduct, nullptr);
  manager.Initialize(platform::ThisModule(), nullptr);
  manager.ShowOptionsDialog(nullptr, 0);
  EXPECT_EQ(Read(kCommon, "Knobs Drag Vertical"), std::nullopt);
}

}  // namespace
