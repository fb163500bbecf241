// The about and options dialog as the user sees and works it: its layout for the option
// flags and the screen, what OK stores and tells, and the dialogs it opens.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/effect_contract.h"
#include "framework/effect_library.h"
#include "framework/product_manager.h"
#include "framework/version_info.h"
#include "host/video_host.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/scripted_user_interface.h"
#include "resources/resource_ids.h"
#include "tests/platform/temporary_registry.h"

namespace {

using platform::DialogAction;
using platform::Rect;

constexpr char kProduct[] = "Zorvane Kestrova VII for Windows 3.0";
// The key carries the product's name without the version number at its end.
constexpr char kProductKey[] = "Software\\Zorvane\\Zorvane Kestrova VII for Windows";

// Returns null for an id the dialog does not have. The pointer leads into dialog and is good only
// as long as that record lives.
const platform::DialogControl* Control(const platform::DialogRecord& dialog, int id) {
  for (const platform::DialogControl& control : dialog.shown.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

class OptionsDialogTest : public testing::Test {
 protected:
  OptionsDialogTest() : installed_(&ui_) {
    const VersionInfo version{3, 0, 240101, "(c) Zorvane"};
    manager_.SetVersionInfo(kProduct, &version);
    manager_.Initialize(platform::ThisModule(), nullptr);
    const HostInfo host{"Cutter", nullptr, 0, 0};
    manager_.SetHostInfo(&host);
  }

  // The options dialog shown with exactly flags, after the user's actions.
  platform::DialogRecord Show(uint32_t flags, std::vector<DialogAction> actions = {}) {
    // A second argument of 1 takes the given bits out and 0 adds them. Clearing everything first
    // is what makes the flags exact, since the manager keeps them from one showing to the next.
    manager_.SetOptionFlags(0xFFFFFFFF, 1);
    manager_.SetOptionFlags(flags, 0);
    // The actions must be queued before the dialog is shown, because the call below returns only
    // after the dialog has ended.
    ui_.AnswerDialog(std::move(actions));
    manager_.ShowOptionsDialog(nullptr, 1);
    // Dialogs are recorded as they end, so the options dialog comes last even when it opened
    // others.
    return ui_.Dialogs().back();
  }

  // The order of the members matters: the temporary registry and the scripted interface are in
  // place before the manager is made, and they outlast it.
  TemporaryRegistry registry_;
  platform::ScriptedUserInterface ui_;
  platform::ScopedUserInterface installed_;
  CProductManager manager_;
};

// In pixels of the template: box 230 at (21, 127), the group 1004 147 high, the update
// button at 263, OK at 320, the client area 353 high. A hidden row takes 16 units (26
// pixels), all options 60 (98), the update row 35 (57).
TEST_F(OptionsDialogTest, LaysItselfOutForTheOptionsShown) {
  // No shown control has this top, so one number can carry both the position and the visibility.
  const int kHidden = -1;
  // The two CPU boxes count as one row when hidden. Flag 0x01 hides the crop box, the CPU pair and
  // the key frames box, so the group is 147 - 3 * 26 = 69 high. With the update row gone too, OK
  // moves up by 78 + 57 = 135, from 320 to 185, and the client area shrinks from 353 to 218. Flag
  // 0x10 shows no option, so 98 goes: the update button stands at 263 - 98 = 165 and OK at 320 -
  // 98 = 222.
  const struct {
    uint32_t flags;
    int knobs, crop, product_cpu, global_cpu, key_frames;  // tops, or kHidden
    Rect gpu_report;                                       // empty: hidden
    int group_height;                                      // 0: hidden
    int update_top;                                        // kHidden: hidden
    int ok_top, client_height;
  } cases[] = {
      {0x01, 127, kHidden, kHidden, kHidden, kHidden, {}, 69, kHidden, 185, 218},
      {0x22 | 0x10, kHidden, 127, 151, 175, kHidden, {179, 163, 284, 186}, 95, 211, 268, 301},
      {0x10, kHidden, kHidden, kHidden, kHidden, kHidden, {}, 0, 165, 222, 255},
      {0x00, kHidden, kHidden, kHidden, kHidden, kHidden, {}, 0, kHidden, 165, 198},
      {0x73, 127, 151, 175, 199, 223, {179, 187, 284, 210}, 147, 263, 320, 353},
      {25, 127, kHidden, kHidden, kHidden, kHidden, {}, 69, 185, 242, 275},
      {0x40, kHidden, kHidden, kHidden, kHidden, 127, {}, 69, kHidden, 185, 218},
  };
  for (const auto& c : cases) {
    // Names the flags in a failure, since the checks below are the same for each case.
    SCOPED_TRACE(c.flags);
    const platform::DialogRecord dialog = Show(c.flags);
    const auto top = [&](int id) {
      const platform::DialogControl* control = Control(dialog, id);
      return control->visible ? control->rect.top : kHidden;
    };
    EXPECT_EQ(top(kOptionsKnobsDragVertical), c.knobs);
    EXPECT_EQ(top(kOptionsCropOverscan), c.crop);
    EXPECT_EQ(top(kOptionsProductForcedCPU), c.product_cpu);
    EXPECT_EQ(top(kOptionsGlobalForcedCPU), c.global_cpu);
    EXPECT_EQ(top(kOptionsKeyFramesVsPresets), c.key_frames);
    for (const int id : {kOptionsCropOverscan, kOptionsProductForcedCPU, kOptionsGlobalForcedCPU,
                         kOptionsKeyFramesVsPresets}) {
      // Only a shown box is held to the common left edge; where a hidden one stands does not
      // matter.
      if (top(id) != kHidden) {
        EXPECT_EQ(Control(dialog, id)->rect.left, 21) << id;
      }
    }
    const platform::DialogControl* report = Control(dialog, kOptionsGPUReport);
    // A hidden button is compared as an empty rectangle. A shown one sits midway between the two
    // CPU boxes: with tops 151 and 175 it starts at 163.
    EXPECT_EQ(report->visible ? report->rect : Rect{}, c.gpu_report);
    const platform::DialogControl* group = Control(dialog, kOptionsOptionsGroup);
    EXPECT_EQ(group->visible ? group->rect.height() : 0, c.group_height);
    EXPECT_EQ(top(kOptionsCheckForUpdate), c.update_top);
    EXPECT_EQ(Control(dialog, kOptionsCheckForUpdateLabel)->visible, c.update_top != kHidden);
    EXPECT_EQ(top(kOptionsOk), c.ok_top);
    // OK, Cancel and Help stay in one row however far it moves up.
    EXPECT_EQ(top(kOptionsCancel), c.ok_top);
    EXPECT_EQ(top(kOptionsHelp), c.ok_top);
    EXPECT_EQ(dialog.shown.height, c.client_height);
    EXPECT_EQ(dialog.shown.width, 390);
  }
}

TEST_F(OptionsDialogTest, ShowsTheProductItsVersionAndTheLogo) {
  const platform::DialogRecord dialog = Show(0x73);
  EXPECT_EQ(dialog.shown.title, L"Zorvane Kestrova VII for Windows 3.0");
  EXPECT_EQ(Control(dialog, kOptionsProductName)->text, L"Zorvane Kestrova VII for Windows 3.0");
  // Put together from the 3, 0 and 240101 that the fixture gives as version information.
  EXPECT_EQ(Control(dialog, kOptionsVersion)->text, L"Version 3.0 Build 240101");
  EXPECT_EQ(Control(dialog, kOptionsLegalNotice)->text, L"(c) Zorvane");
  EXPECT_EQ(Control(dialog, kOptionsOptionsGroup)->text, L"Options");
  EXPECT_EQ(Control(dialog, kOptionsKnobsDragVertical)->text,
            L"Up / Down mouse control of circular knobs");
  EXPECT_EQ(Control(dialog, kOptionsKeyFramesVsPresets)->text,
            L"Use Key Frames instead of Presets");
  EXPECT_EQ(Control(dialog, kOptionsCheckForUpdate)->text, L"Check for Update...");
  EXPECT_EQ(Control(dialog, kOptionsCheckForUpdateLabel)->text, L"Check for Update.");
  EXPECT_EQ(Control(dialog, kOptionsCancel)->text, L"Cancel");
  // The logo is found among the windows of the record, not among the controls that Control
  // searches.
  ASSERT_EQ(dialog.windows.size(), 1u);
  EXPECT_EQ(dialog.windows[0].class_name, "Zorvane BitButton");
  EXPECT_EQ(dialog.windows[0].id, kOptionsLogo);
  EXPECT_TRUE(dialog.windows[0].visible);
  // (35, 42) dialog units, one frame of the logo.
  EXPECT_EQ(dialog.windows[0].rect, (Rect{53, 68, 149, 100}));
}

TEST_F(OptionsDialogTest, FollowsTheScreenUpToTwiceItsSize) {
  // Positions grow by the screen's pixels per inch over 96, with fractions dropped: at 144 the
  // logo's left goes from 53 to 79 (79.5) and the name's from 165 to 247 (247.5). The logo stays
  // 96 by 32. Below 96, above 192 or with no known value, nothing is scaled.
  const struct {
    std::optional<int> pixels_per_inch;
    Rect logo;
    int name_left, name_top, version_top, notice_top;
  } cases[] = {
      {96, {53, 68, 149, 100}, 165, 16, 39, 62},
      {144, {79, 102, 175, 134}, 247, 24, 58, 93},
      {192, {106, 136, 202, 168}, 330, 32, 78, 124},
      {240, {53, 68, 149, 100}, 165, 16, 39, 62},
      {72, {53, 68, 149, 100}, 165, 16, 39, 62},
      {std::nullopt, {53, 68, 149, 100}, 165, 16, 39, 62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels_per_inch.value_or(0));
    ui_.SetScreenPixelsPerInch(c.pixels_per_inch);
    const platform::DialogRecord dialog = Show(0x73);
    EXPECT_EQ(dialog.windows[0].rect, c.logo);
    EXPECT_EQ(Control(dialog, kOptionsProductName)->rect.left, c.name_left);
    EXPECT_EQ(Control(dialog, kOptionsProductName)->rect.top, c.name_top);
    EXPECT_EQ(Control(dialog, kOptionsVersion)->rect.top, c.version_top);
    EXPECT_EQ(Control(dialog, kOptionsLegalNotice)->rect.top, c.notice_top);
    EXPECT_EQ(Control(dialog, kOptionsLegalNotice)->rect.height(), 32);  // sizes stay
  }
}

TEST_F(OptionsDialogTest, OkTellsWhatNeedsARestart) {
  const std::string kRestart = "To apply some changes you need to restart program";
  const std::string kGPU =
      "GPU changes will not take effect for other ZorvaneFX collections until you close and "
      "restart Cutter.";
  // Messages depend on what differs when OK is pressed, not on the clicks: two clicks on the same
  // box cancel out, and the crop option needs no restart. When both messages are due, the restart
  // comes first, whatever the order of the clicks.
  const struct {
    std::vector<int> clicks;
    std::vector<std::string> messages;
  } cases[] = {
      {{kOptionsGlobalForcedCPU}, {kGPU}},
      {{kOptionsKeyFramesVsPresets}, {kRestart}},
      {{kOptionsGlobalForcedCPU, kOptionsKeyFramesVsPresets}, {kRestart, kGPU}},
      {{kOptionsGlobalForcedCPU, kOptionsGlobalForcedCPU, kOptionsCropOverscan}, {}},
  };
  for (const auto& c : cases) {
    // Each case gets its own registry and user interface, which stand in for the fixture's until
    // the end of the pass. Message boxes of an earlier case are therefore not counted again.
    TemporaryRegistry registry;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface installed(&ui);
    std::vector<DialogAction> actions;
    for (const int id : c.clicks) actions.push_back({DialogAction::kClick, id});
    actions.push_back({DialogAction::kPress, kOptionsOk});
    ui.AnswerDialog(actions);
    // The clicked boxes must be among the options shown, which 0x73 sees to.
    manager_.SetOptionFlags(0x73, 0);
    manager_.ShowOptionsDialog(nullptr, 1);
    std::vector<std::string> shown;
    for (const platform::MessageBoxRequest& box : ui.MessageBoxes()) {
      shown.push_back(box.text);
      EXPECT_EQ(box.caption, "Information");
      EXPECT_EQ(box.icon, platform::MessageBoxIcon::kInformation);
      // The dialog itself was opened without an owner, yet its messages must have one.
      EXPECT_NE(box.owner, nullptr);
    }
    EXPECT_EQ(shown, c.messages);
    // Put the options back for the next case.
    manager_.SetGlobalForcedCPU(0);
    // manager_ outlives the pass, so a value left set here would turn the next case's click into
    // switching the option off.
    manager_.SetKeyFramesVsPresets(0);
    manager_.SetCropOverscan(0);
  }
}

// This manager gets no SetHostInfo call, so the place where the fixture's manager writes "Cutter"
// stays empty and the sentence ends in "restart .".
TEST_F(OptionsDialogTest, TheGPUMessageNamesNoHostWithoutOne) {
  CProductManager manager;
  manager.SetVersionInfo(kProduct, nullptr);
  manager.Initialize(platform::ThisModule(), nullptr);
  manager.SetOptionFlags(kOptionGPU, 0);
  ui_.AnswerDialog(
      {{DialogAction::kClick, kOptionsGlobalForcedCPU}, {DialogAction::kPress, kOptionsOk}});
  manager.ShowOptionsDialog(nullptr, 1);
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].text,
            "GPU changes will not take effect for other ZorvaneFX collections until you close "
            "and restart .");
}

// A user interface that, as the dialog opens, asks for the options dialog once more.
class ReenteringInterface : public platform::ScriptedUserInterface {
 public:
  explicit ReenteringInterface(CProductManager& manager) : manager_(manager) {}
  bool ShowDialog(platform::DialogWindow& dialog) override {
    if (!reentered_) {
      // Set before the call below, so that a manager which did show a second dialog would fail the
      // count and not recurse without end.
      reentered_ = true;
      manager_.ShowOptionsDialog(nullptr, 1);
    }
    return ScriptedUserInterface::ShowDialog(dialog);
  }

 private:
  CProductManager& manager_;
  bool reentered_ = false;
};

TEST_F(OptionsDialogTest, OneOptionsDialogAtATime) {
  ReenteringInterface ui(manager_);
  platform::ScopedUserInterface installed(&ui);
  manager_.ShowOptionsDialog(nullptr, 1);
  // A nested dialog would have been recorded too, so a count of one means the inner call returned
  // without showing anything.
  EXPECT_EQ(ui.Dialogs().size(), 1u);
  manager_.ShowOptionsDialog(nullptr, 1);  // closed again: the next one shows
  EXPECT_EQ(ui.Dialogs().size(), 2u);
}

TEST_F(OptionsDialogTest, TheShowKnobsFlagSetsOrClearsAShownKnobsOption) {
  manager_.SetOptionFlags(0xFFFFFFFF, 1);
  manager_.SetOptionFlags(kOptionKnobsDrag | kOptionUpdate, 0);
  // The 0 takes the knobs bit out of the manager's flags, and it stays out after the dialog has
  // closed.
  manager_.ShowOptionsDialog(nullptr, 0);
  EXPECT_EQ(manager_.GetOptionFlags(), static_cast<uint32_t>(kOptionUpdate));
  EXPECT_FALSE(Control(ui_.Dialogs().back(), kOptionsKnobsDragVertical)->visible);
  manager_.ShowOptionsDialog(nullptr, 1);  // bit 0 is clear now: it stays clear
  EXPECT_EQ(manager_.GetOptionFlags(), static_cast<uint32_t>(kOptionUpdate));
}

TEST_F(OptionsDialogTest, ButtonsOpenHelpTheWebSiteAndTheGPUReport) {
  // The logo is worked twice, once by a press and once by a mouse click at (60, 75), which lies
  // inside its rectangle from (53, 68) to (149, 100). That is why two web pages are expected
  // below.
  ui_.AnswerDialog({{DialogAction::kPress, kOptionsHelp},
                    {DialogAction::kPress, kOptionsLogo},
                    {DialogAction::kMouseDown, 0, 60, 75},  // a click on the logo
                    {DialogAction::kMouseUp, 0, 60, 75},
                    {DialogAction::kPress, kOptionsGPUReport},
                    {DialogAction::kPress, kOptionsCancel}});
  // Scripts are used in the order the dialogs open: the first goes to the options dialog, this one
  // to the report opened from it. The records come in the order the dialogs end, so the report is
  // dialogs[0].
  ui_.AnswerDialog({{DialogAction::kPress, kGPUReportClose}});
  manager_.SetOptionFlags(0x73, 0);
  manager_.ShowOptionsDialog(nullptr, 1);

  const auto dialogs = ui_.Dialogs();
  ASSERT_EQ(dialogs.size(), 2u);  // the report ended first
  // The fixture passes no library and records no video host, which gives this text.
  EXPECT_EQ(Control(dialogs[0], kGPUReportText)->text, L"Video host is empty.\r\n");
  EXPECT_EQ(dialogs[0].result, 0);
  EXPECT_EQ(dialogs[1].result, 0);
  ASSERT_EQ(ui_.HelpRequests().size(), 1u);
  EXPECT_EQ(ui_.HelpRequests()[0].topic, 300u);
  const auto opened = ui_.ShellOpens();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].target, L"https://www.zorvane.com/");
  EXPECT_EQ(opened[1].target, L"https://www.zorvane.com/");
}

// A library object that only has a name.
class NamedLibrary final : public IEffectLibrary {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts are enough for an object on the stack: Release does not report zero and nothing
  // is deleted.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  const char* GetName() override { return "Named"; }
  IVideoGPUEffect* CreateEffect(uint32_t) override { return nullptr; }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override { return nullptr; }
  IFrameProcessor* CreateFrameProcessor() override { return nullptr; }
  IPresetSaver* CreatePresetSaver() override { return nullptr; }
};

TEST_F(OptionsDialogTest, TheGPUReportIsOfTheLibraryAndTheHostRecorded) {
  NamedLibrary library;
  CProductManager manager;
  manager.SetVersionInfo(kProduct, nullptr);
  manager.Initialize(platform::ThisModule(), &library);
  // The test owns the first reference and gives it back only after the report has been shown.
  host::VideoHost* host = new host::VideoHost();
  manager.SetHost(static_cast<IVideoHost*>(host));
  ui_.AnswerDialog(
      {{DialogAction::kPress, kOptionsGPUReport}, {DialogAction::kPress, kOptionsCancel}});
  // The report dialog gets a script of its own with no actions, so that the second dialog has an
  // answer too.
  ui_.AnswerDialog({});
  manager.ShowOptionsDialog(nullptr, 1);
  ASSERT_EQ(ui_.Dialogs().size(), 2u);
  // A host that is present but has no GPU support gives a different text from no host at all,
  // which shows that the one passed to SetHost was asked.
  EXPECT_EQ(Control(ui_.Dialogs()[0], kGPUReportText)->text,
            L"Video host does not support GPU.\r\n");
  host->Release();
}

TEST_F(OptionsDialogTest, TheWebSiteIsASettingAndOnlyAWebAddressOpens) {
  // The same manager is used for all three values, so the setting has to be read anew for each
  // showing. A site kept from the first pass would open three times. The file address and the name
  // without a scheme open nothing, and the dialog still ends normally.
  for (const char* site : {"http://example.test/maker", "file:///bin/sh", "example.test"}) {
    ASSERT_TRUE(
        platform::WriteRegistryText(platform::Hive::kCurrentUser, kProductKey, "Web Site", site));
    ui_.AnswerDialog({{DialogAction::kPress, kOptionsLogo}, {DialogAction::kPress, kOptionsOk}});
    manager_.ShowOptionsDialog(nullptr, 1);
  }
  ASSERT_EQ(ui_.ShellOpens().size(), 1u);
  EXPECT_EQ(ui_.ShellOpens()[0].target, L"http://example.test/maker");
}

TEST_F(OptionsDialogTest, TheUpdateCheckEndsTheDialogOnlyAfterADownload) {
  // No server answers: the update dialog shows its message and is closed.
  ASSERT_TRUE(platform::WriteRegistryText(platform::Hive::kCurrentUser, kProductKey,
                                          "Update Server", "127.0.0.1:1"));
  ui_.AnswerDialog(
      {{DialogAction::kPress, kOptionsCheckForUpdate}, {DialogAction::kPress, kOptionsCancel}});
  // Answers the update dialog, which opens from within the options dialog and ends before it. That
  // puts the options dialog at dialogs[1].
  ui_.AnswerDialog({{DialogAction::kPress, kUpdateClose}});
  manager_.ShowOptionsDialog(nullptr, 1);
  const auto dialogs = ui_.Dialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].result, 0);  // Cancel, after the update dialog
}

TEST_F(OptionsDialogTest, VersionTextFitsItsBuffer) {
  wchar_t text[CProductManager::kVersionTextSize];
  // The numbers are printed as signed 32-bit values: 4000000000 - 4294967296 = -294967296. The
  // sign and nine digits, twice over, make a long text for the buffer.
  const VersionInfo big{4000000000u, 7, 4000000000u, nullptr};
  manager_.FormatVersionText(text, &big);
  EXPECT_EQ(std::wstring(text), L"Version -294967296.7 Build -294967296");
  // Without version information the buffer is emptied, so the text of the call before does not
  // remain.
  manager_.FormatVersionText(text, nullptr);
  EXPECT_EQ(std::wstring(text), L"");
  // A null buffer is accepted and nothing is written.
  manager_.FormatVersionText(nullptr, &big);
}

}  // namespace
