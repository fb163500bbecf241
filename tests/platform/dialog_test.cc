/*
 * Checks dialog templates, the message flow of a running dialog, bitmap resources and window
 * classes without a real screen. Template text becomes a list of controls; RunDialog takes a
 * template from a module by its id and sends messages to RecordingProc, while a
 * ScriptedUserInterface plays the user's clicks and records what was shown. RecordingProc writes
 * to the shared vector messages, which the DialogTest fixture clears, so a test that reads it must
 * use that fixture. The tests outside the fixture pass handles straight to the platform functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/dialog_window.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/scripted_user_interface.h"
#include "platform/window_classes.h"

namespace {

using platform::DialogAction;

TEST(DialogTemplate, ParsesTitleSizeAndControls) {
  const auto parsed = platform::ParseDialogTemplate(
      "dialog 200 4096 Über uns\ntext 7 1 2 30 40 Zorvane \xE2\x80\x94 Kestrova\n"
      "check 8 0 0 0 0 A b\ngroup 9 4 5 6 7 \nbutton 1 10 20 50 14 OK\n");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->title, L"Über uns");
  EXPECT_EQ(parsed->width, 200);
  EXPECT_EQ(parsed->height, 4096);
  ASSERT_EQ(parsed->controls.size(), 4u);
  EXPECT_EQ(parsed->controls[0].kind, platform::ControlKind::kText);
  EXPECT_EQ(parsed->controls[0].text, L"Zorvane \u2014 Kestrova");
  // The template gives x, y, width and height, but Rect holds edges: 1 2 30 40 becomes right 1 +
  // 30 = 31 and bottom 2 + 40 = 42.
  EXPECT_EQ(parsed->controls[0].rect, (platform::Rect{1, 2, 31, 42}));
  EXPECT_EQ(parsed->controls[1].kind, platform::ControlKind::kCheckBox);
  EXPECT_EQ(parsed->controls[1].id, 8);
  EXPECT_EQ(parsed->controls[1].text, L"A b");
  EXPECT_EQ(parsed->controls[2].kind, platform::ControlKind::kGroupBox);
  // The space after the last number makes this an empty text. A control line that stops right
  // after the number is refused, as the next test shows.
  EXPECT_EQ(parsed->controls[2].text, L"");
  EXPECT_EQ(parsed->controls[3].kind, platform::ControlKind::kButton);
}

TEST(DialogTemplate, RefusesMalformedTemplates) {
  std::string many = "dialog 10 10 Many\n";
  // The 257 ids are all different and each line is valid by itself, so the number of controls is
  // the one thing left to refuse.
  for (int id = 1; id <= 257; ++id) many += "text " + std::to_string(id) + " 0 0 1 1 x\n";
  // Several entries sit just outside a limit: ids 0 and 65536, and a size of 4097 where 4096 was
  // accepted above. The Cut entry is complete except for its final newline, and 99999999999 does
  // not fit in 32 bits.
  const std::string cases[] = {
      "",
      "text 1 0 0 1 1 No title\n",
      "dialog\n",
      "dialog 10 10\n",
      "dialog Size\n",
      "dialog 0 10 Empty\n",
      "dialog 10 4097 Huge\n",
      "dialog 10 10 Cut\nbutton 1 0 0 1 1 OK",
      "dialog 10 10 Kind\nslider 1 0 0 1 1 x\n",
      "dialog 10 10 Id\nbutton 0 0 0 1 1 x\n",
      "dialog 10 10 Id\nbutton 65536 0 0 1 1 x\n",
      "dialog 10 10 Id\nbutton 1a 0 0 1 1 x\n",
      "dialog 10 10 Id\nbutton -1 0 0 1 1 x\n",
      "dialog 10 10 Id\nbutton 1 0 0 1 1\n",
      "dialog 10 10 Rect\nbutton 1 0 0 1 x\n",
      "dialog 10 10 Rect\nbutton 1 -1 0 1 1 x\n",
      "dialog 10 10 Rect\nbutton 1 0 0 4097 1 x\n",
      "dialog 10 10 Rect\nbutton 1 0 0 1 99999999999 x\n",
      "dialog 10 10 Rect\nbutton 1 OK\n",
      "dialog 10 10 Twice\nbutton 1 0 0 1 1 a\ncheck 1 0 0 1 1 b\n",
      "dialog 10 10 Bytes\ntext 1 0 0 1 1 \xFF\xFE\n",
      "dialog 10 10 Long\ntext 1 0 0 1 1 " + std::string(2000, 'x') + "\n",
      many,
  };
  for (const std::string& text : cases) {
    // Cutting the text to 40 characters keeps a failure readable for the two very long cases.
    EXPECT_FALSE(platform::ParseDialogTemplate(text)) << text.substr(0, 40);
  }
}

// A procedure that records what it receives, mirrors check box 101 into the label 100,
// and ends on OK and Cancel.
std::vector<uint32_t> messages;
intptr_t RecordingProc(HWND dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // A free function has no object to record into, hence the vector at namespace scope.
  messages.push_back(message);
  if (message == platform::kDialogInit) {
    // Stores the last argument of RunDialog with the dialog, because the OK branch needs it in a
    // later call.
    platform::SetDialogData(dialog, lparam);
    platform::SetDialogItemChecked(dialog, 101, true);
  }
  if (message == platform::kDialogCommand) {
    const int id = static_cast<int>(wparam);
    if (id == 101) {
      platform::SetDialogItemText(dialog, 100,
                                  platform::IsDialogItemChecked(dialog, 101) ? L"on" : L"off");
    }
    // Adding 10 makes the result differ from the stored data, so a test can tell that the value
    // came through EndDialog.
    if (id == platform::kDialogOk) platform::EndDialog(dialog, 10 + platform::DialogData(dialog));
    if (id == platform::kDialogCancel) platform::EndDialog(dialog, id);
  }
  return 0;
}

// Gives each test a freshly loaded resource module and an installed scripted interface. Members
// are destroyed in reverse order, so installed_, which was given the address of ui_, goes before
// ui_ does; keep ui_ declared first.
class DialogTest : public testing::Test {
 protected:
  DialogTest() : module_(platform::LoadModule(KESTROVA_TEST_RESOURCES)), installed_(&ui_) {
    messages.clear();
  }
  ~DialogTest() override { platform::FreeModule(module_); }

  HMODULE module_;
  platform::ScriptedUserInterface ui_;
  platform::ScopedUserInterface installed_;
};

TEST_F(DialogTest, RunsTheProcedureAsTheUserWorksTheDialog) {
  ASSERT_NE(module_, nullptr);
  ui_.AnswerDialog({{DialogAction::kClick, 101},
                    {DialogAction::kClick, 100},  // a label is not clicked
                    {DialogAction::kPress, platform::kDialogOk},
                    {DialogAction::kPress, platform::kDialogCancel}});  // after the end
  int parent = 0;
  // The 5 arrives as lparam of the init message and OK ends the dialog with 10 + 5 = 15.
  EXPECT_EQ(platform::RunDialog(module_, 7, &parent, &RecordingProc, 5), 15);
  // Four scripted actions give two commands, for box 101 and for OK. The label click sends none,
  // and Cancel comes after EndDialog and is dropped.
  EXPECT_EQ(messages, (std::vector<uint32_t>{platform::kDialogInit, platform::kDialogPaint,
                                             platform::kDialogCommand, platform::kDialogCommand}));
  const auto dialogs = ui_.Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].parent, &parent);
  EXPECT_EQ(dialogs[0].shown.title, L"Test");
  EXPECT_TRUE(dialogs[0].shown.controls[1].checked);  // as the procedure set it up
}

TEST_F(DialogTest, ADialogLeftOpenIsCancelled) {
  // An empty script never presses a button, yet RunDialog must still return; the result is the
  // same id that RecordingProc passes to EndDialog for Cancel.
  ui_.AnswerDialog({});
  EXPECT_EQ(platform::RunDialog(module_, 7, nullptr, &RecordingProc, 0), platform::kDialogCancel);
}

TEST_F(DialogTest, MissingOrBrokenTemplatesAndNoScreenShowNothing) {
  // These calls fail for different reasons: a template id that cannot be used (6 and 99), no
  // module, and no procedure.
  EXPECT_EQ(platform::RunDialog(module_, 6, nullptr, &RecordingProc, 0), platform::kDialogNotShown);
  EXPECT_EQ(platform::RunDialog(module_, 99, nullptr, &RecordingProc, 0),
            platform::kDialogNotShown);
  EXPECT_EQ(platform::RunDialog(nullptr, 7, nullptr, &RecordingProc, 0), platform::kDialogNotShown);
  EXPECT_EQ(platform::RunDialog(module_, 7, nullptr, nullptr, 0), platform::kDialogNotShown);
  {
    // Replaces ui_ with no interface until the end of this block. The dialog then goes to stderr,
    // where its title, Test, must appear.
    platform::ScopedUserInterface headless(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::RunDialog(module_, 7, nullptr, &RecordingProc, 0),
              platform::kDialogNotShown);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Test"), std::string::npos);
  }
  // The procedure must not even see the init message when a dialog is not shown, so it cannot have
  // set up anything that would need undoing.
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(ui_.Dialogs().empty());
}

TEST(Dialog, FunctionsIgnoreHandlesThatAreNoLiveDialog) {
  int not_a_dialog = 0;
  // Declared outside the block so that the handle outlives the DialogWindow it came from.
  HWND stale = nullptr;
  {
    platform::DialogWindow window(
        *platform::ParseDialogTemplate("dialog 10 10 D\ncheck 3 0 0 5 5 c\n"), nullptr,
        &RecordingProc, 0);
    stale = window.handle();
    EXPECT_TRUE(platform::SetDialogItemChecked(stale, 3, true));
    // The dialog is live but has no control 4, which is reported in the same way as a dead handle.
    EXPECT_FALSE(platform::SetDialogItemChecked(stale, 4, true));
    EXPECT_TRUE(platform::IsDialogItemChecked(stale, 3));
  }
  // Neither the stale handle nor the address of an int leads to a dialog object, so the functions
  // have to reject a handle without relying on what lies at its address.
  for (HWND dialog : {stale, static_cast<HWND>(&not_a_dialog), static_cast<HWND>(nullptr)}) {
    EXPECT_FALSE(platform::EndDialog(dialog, 1));
    EXPECT_FALSE(platform::SetDialogItemText(dialog, 3, L"x"));
    EXPECT_FALSE(platform::SetDialogItemChecked(dialog, 3, true));
    EXPECT_FALSE(platform::IsDialogItemChecked(dialog, 3));
    EXPECT_FALSE(platform::ShowDialogItem(dialog, 3, false));
    EXPECT_FALSE(platform::IsDialogItemVisible(dialog, 3));
    platform::Rect rect;
    EXPECT_FALSE(platform::GetDialogItemRect(dialog, 3, &rect));
    EXPECT_FALSE(platform::SetDialogItemRect(dialog, 3, rect));
    EXPECT_FALSE(platform::SetDialogItemFocus(dialog, 3));
    EXPECT_FALSE(platform::PostDialogCommand(dialog, 3));
    EXPECT_FALSE(platform::GetDialogClientRect(dialog, &rect));
    EXPECT_FALSE(platform::SetDialogWindowSize(dialog, 10, 10));
    EXPECT_FALSE(platform::MapDialogRect(dialog, &rect));
    EXPECT_EQ(platform::DialogChildWindow(dialog, 3), nullptr);
    EXPECT_EQ(platform::DialogData(dialog), 0);
  }
}

TEST(Resources, BitmapsMustMatchTheirHeaders) {
  const HMODULE module = platform::LoadModule(KESTROVA_TEST_RESOURCES);
  ASSERT_NE(module, nullptr);
  for (uint32_t id : {1u, 2u, 3u, 4u, 6u, 99u}) {
    EXPECT_EQ(platform::LoadBitmapResource(module, id), nullptr) << id;
  }
  const auto bitmap = platform::LoadBitmapResource(module, 5);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->width, 1u);
  EXPECT_EQ(bitmap->pixels, (std::vector<uint8_t>{10, 20, 30, 255}));
  // Id 7 does exist in this module, as the dialog template used above. Ids are looked up within
  // one resource kind, so asking for a bitmap 7 finds nothing.
  EXPECT_TRUE(platform::FindResource(module, platform::ResourceKind::kBitmap, 7).empty());
  EXPECT_EQ(platform::LoadBitmapResource(nullptr, 5), nullptr);
  platform::FreeModule(module);
}

intptr_t NoMessages(HWND, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

TEST(WindowClasses, RegisteredOncePerNameAndModule) {
  // The values are not used; the two addresses act as distinct module handles.
  int module_a = 0, module_b = 0;
  platform::WindowClass window_class;
  window_class.name = "Test Class";
  window_class.extra_bytes = 8;
  window_class.proc = &NoMessages;
  EXPECT_TRUE(platform::RegisterWindowClass(&module_a, window_class));
  EXPECT_FALSE(platform::RegisterWindowClass(&module_a, window_class));
  // The same name is free again under another module, because the pair of name and module is the
  // key.
  EXPECT_TRUE(platform::RegisterWindowClass(&module_b, window_class));
  platform::WindowClass found;
  ASSERT_TRUE(platform::FindWindowClass("Test Class", &module_a, &found));
  EXPECT_EQ(found.extra_bytes, 8);
  EXPECT_TRUE(platform::UnregisterWindowClass("Test Class", &module_a));
  EXPECT_FALSE(platform::UnregisterWindowClass("Test Class", &module_a));
  // A null result pointer is allowed and turns the lookup into a plain test for existence.
  EXPECT_FALSE(platform::FindWindowClass("Test Class", &module_a, nullptr));
  EXPECT_TRUE(platform::FindWindowClass("Test Class", &module_b, nullptr));
  EXPECT_TRUE(platform::UnregisterWindowClass("Test Class", &module_b));

  // Name and module_a are no longer registered, so the null procedure alone causes the refusal. It
  // is put back before the name is cleared, which leaves the empty name as the single cause of the
  // second one.
  window_class.proc = nullptr;
  EXPECT_FALSE(platform::RegisterWindowClass(&module_a, window_class));
  window_class.proc = &NoMessages;
  window_class.name.clear();
  EXPECT_FALSE(platform::RegisterWindowClass(&module_a, window_class));
}

}  // namespace
