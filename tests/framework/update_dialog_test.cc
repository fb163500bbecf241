// The update dialog against a feed server on the loopback interface: what it shows, and
// what its Download button opens.

#include <gtest/gtest.h>

#include <string>

#include "framework/effect_contract.h"
#include "framework/product_manager.h"
#include "framework/version_info.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/scripted_user_interface.h"
#include "resources/resource_ids.h"
#include "tests/platform/temporary_registry.h"
#include "tests/support/http_test_server.h"
#include "ui/update_result.h"

namespace {

using platform::DialogAction;

constexpr char kProduct[] = "Zorvane Kestrova VII for Windows 3.0";
// The key leaves out the version at the end of kProduct, so the server address is stored under the
// bare product name.
constexpr char kProductKey[] = "Software\\Zorvane\\Zorvane Kestrova VII for Windows";

// Builds a feed with one fix in version 3.1, build 240301. That is newer than the version set in
// SetUp, so the NLE value and the download path alone decide what a test sees. Neither argument is
// escaped, so both must be valid inside an XML attribute.
std::string Feed(const char* nle, const char* download) {
  return std::string("<Version><Download Path=\"") + download +
         "\"/><Build Version=\"3.1\"><Fix Date=\"240301\" NLE=\"" + nle +
         "\" String=\"Fixed\"/></Build></Version>";
}

class UpdateDialogTest : public testing::Test {
 protected:
  UpdateDialogTest() : installed_(&ui_) {}

  // The loopback server's address is in the registry before the manager is initialised, so it is
  // there whenever the manager looks for it.
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    ASSERT_TRUE(platform::WriteRegistryText(platform::Hive::kCurrentUser, kProductKey,
                                            "Update Server", server_.address()));
    const VersionInfo version{3, 0, 240101, "(c)"};
    manager_.SetVersionInfo(kProduct, &version);
    manager_.Initialize(platform::ThisModule(), nullptr);
    const HostInfo host{"Cutter", nullptr, 0, 0};
    manager_.SetHostInfo(&host);
  }

  // The dialog shown, after the user's actions.
  platform::DialogRecord Show(const std::string& feed, std::vector<DialogAction> actions,
                              bool* download_started) {
    // The feed and the scripted actions must both be in place before ShowUpdateDialog, because the
    // dialog has already run to its end when that call returns.
    server_.Serve(
        "/downloads/Windows/" + std::string(GetUpdateFeedName().ToUTF8().c_str()) + ".xml",
        {200, feed});
    ui_.AnswerDialog(std::move(actions));
    *download_started = manager_.ShowUpdateDialog(nullptr);
    // The scripted interface keeps a record of each dialog, so the last one belongs to this call
    // even when a test calls Show repeatedly.
    return ui_.Dialogs().back();
  }

  // Returns a pointer into the given record, or null when no control has the id. The record must
  // outlive the pointer, so the tests keep it in a local variable.
  static const platform::DialogControl* Control(const platform::DialogRecord& dialog, int id) {
    for (const platform::DialogControl& control : dialog.shown.controls)
      if (control.id == id) return &control;
    return nullptr;
  }

  // Members are destroyed in reverse order: the manager goes first, while the interface, the
  // server and the registry still exist. ui_ must stay ahead of installed_, which is built from
  // its address.
  TemporaryRegistry registry_;
  test_support::HttpTestServer server_;
  platform::ScriptedUserInterface ui_;
  platform::ScopedUserInterface installed_;
  CProductManager manager_;
};

TEST_F(UpdateDialogTest, AnUpdateForThisHostOffersItsDownload) {
  bool started = false;
  // The feed says cutter and the host is Cutter, so the match ignores case.
  const platform::DialogRecord dialog = Show(Feed("cutter", "https://example.test/kestrova.pkg"),
                                             {{DialogAction::kPress, kUpdateDownload}}, &started);
  EXPECT_EQ(dialog.shown.title, L"Update Zorvane Kestrova VII for Windows 3.0");
  ASSERT_NE(Control(dialog, kUpdateMessage), nullptr);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(
      Control(dialog, kUpdateMessage)->text.rfind(L"Latest available version 3.1 Build 240301.", 0),
      0u);
  EXPECT_TRUE(Control(dialog, kUpdateDownload)->visible);
  EXPECT_EQ(dialog.focus, kUpdateDownload);
  // 280 x 260 dialog units, the Close button at 237 units.
  EXPECT_EQ(dialog.shown.height, 423);
  // Both figures fit 13 pixels to 8 vertical units: 260 units give 422.5, rounded to 423, and 237
  // give 385.125, rounded to 385.
  EXPECT_EQ(Control(dialog, kUpdateClose)->rect.top, 385);
  EXPECT_TRUE(started);
  ASSERT_EQ(ui_.ShellOpens().size(), 1u);
  EXPECT_EQ(ui_.ShellOpens()[0].target, L"https://example.test/kestrova.pkg");
}

TEST_F(UpdateDialogTest, NothingNewHidesDownloadAndCloseEndsTheDialog) {
  // Starts as the opposite of the expected result, so a value that was never set would fail the
  // last check.
  bool started = true;
  const platform::DialogRecord dialog = Show(Feed("Other", "https://example.test/x"),
                                             {{DialogAction::kPress, kUpdateClose}}, &started);
  EXPECT_EQ(Control(dialog, kUpdateMessage)->text, L"You have the most current version.");
  EXPECT_FALSE(Control(dialog, kUpdateDownload)->visible);
  // Close takes the focus, and it and the dialog's bottom move up by 200 units.
  EXPECT_EQ(dialog.focus, kUpdateClose);
  // At 13 pixels to 8 units, 200 units are exactly 325 pixels.
  EXPECT_EQ(dialog.shown.height, 423 - 325);
  EXPECT_EQ(Control(dialog, kUpdateClose)->rect.top, 385 - 325);
  EXPECT_EQ(dialog.result, 0);

  // The dialog draws the message itself.
  ASSERT_EQ(dialog.picture.size(), 2u);
  // The fill has to come before the text, since both cover the same rectangle and the later one is
  // on top.
  EXPECT_EQ(dialog.picture[0].kind, platform::PaintOperation::kFill);
  EXPECT_EQ(dialog.picture[0].rect, Control(dialog, kUpdateMessage)->rect);
  EXPECT_EQ(dialog.picture[0].colour, platform::ButtonFaceColour());
  EXPECT_EQ(dialog.picture[1].kind, platform::PaintOperation::kText);
  EXPECT_EQ(dialog.picture[1].rect, Control(dialog, kUpdateMessage)->rect);
  EXPECT_EQ(dialog.picture[1].text, L"You have the most current version.");
  EXPECT_EQ(dialog.picture[1].colour, platform::WindowTextColour());
  EXPECT_EQ(dialog.picture[1].font.face, L"Verdana");
  EXPECT_EQ(dialog.picture[1].font.height, -12);
  EXPECT_EQ(dialog.picture[1].font.weight, 500);
  EXPECT_TRUE(dialog.picture[1].font.antialiased);
  EXPECT_FALSE(started);
}

// A feed's path that is not an address of the web is never opened, nor one too long for
// the handler's command line (it would be opened cut short).
TEST_F(UpdateDialogTest, ALongMessageIsDrawnCut) {
  // The notes alone exceed the 10240 characters that are drawn. Only the drawing is cut; the
  // control keeps the whole message.
  const std::string notes(12000, 'n');
  const std::string feed =
      "<Version><Download Path=\"https://example.test/x\"/><Build Version=\"3.1\"><Fix "
      "Date=\"240301\" NLE=\"All\" String=\"" +
      notes + "\"/></Build></Version>";
  bool started = false;
  const platform::DialogRecord dialog = Show(feed, {}, &started);
  ASSERT_GT(Control(dialog, kUpdateMessage)->text.size(), 12000u);
  ASSERT_EQ(dialog.picture.size(), 2u);
  EXPECT_EQ(dialog.picture[1].text, Control(dialog, kUpdateMessage)->text.substr(0, 10240));
}

TEST_F(UpdateDialogTest, DownloadOpensOnlyWebAddresses) {
  // This address has a proper web scheme and host and fails by length alone: 21 characters and 240
  // more make 261.
  const std::string too_long = "https://example.test/" + std::string(240, 'a');
  for (const std::string& path :
       {std::string("file:///etc/passwd"), std::string("/usr/bin/x"),
        std::string("javascript:alert(1)"), std::string("http://"), too_long}) {
    bool started = true;
    // All applies to this host too, so only the path can be the reason that nothing is opened.
    const platform::DialogRecord dialog =
        Show(Feed("All", path.c_str()), {{DialogAction::kPress, kUpdateDownload}}, &started);
    EXPECT_FALSE(started) << path;
    EXPECT_NE(dialog.result, 1) << path;
  }
  // The interface collects the openings of all five rounds, so one check after the loop covers
  // them.
  EXPECT_TRUE(ui_.ShellOpens().empty());
}

}  // namespace
