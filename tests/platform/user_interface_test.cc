/*
 * Checks what message boxes, file dialogs, opened targets and help requests do under the headless
 * backend and under a scripted one. The free functions in platform act on the current backend,
 * which a ScopedUserInterface replaces until it is destroyed. Without one, requests become text on
 * standard error and get a default answer or a failure. With a ScriptedUserInterface, queued
 * answers are used up in order and the requests are kept for inspection.
 */
#include "platform/user_interface.h"

#include <gtest/gtest.h>

#include "platform/scripted_user_interface.h"

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;
using platform::MessageBoxRequest;

MessageBoxRequest Box(const char* caption, const char* text, MessageBoxButtons buttons) {
  MessageBoxRequest box;
  box.caption = caption;
  box.text = text;
  box.buttons = buttons;
  return box;
}

TEST(UserInterface, HeadlessWritesToStandardErrorAndAnswersTheDefault) {
  // Capture has to start before the first request and end before the output is examined, as both
  // requests write to the same stream.
  testing::internal::CaptureStderr();
  const MessageBoxAnswer answer =
      platform::ShowMessageBox(Box("Warning", "Two\nlines", MessageBoxButtons::kOkCancel));
  platform::FileDialogRequest dialog;
  dialog.title = L"Load Preset";
  const auto path = platform::ShowFileDialog(dialog);
  const std::string output = testing::internal::GetCapturedStderr();

  EXPECT_EQ(answer, MessageBoxAnswer::kOk);
  EXPECT_FALSE(path.has_value());
  // The line break inside the text must survive as it is, with the caption in front and one
  // newline at the end.
  EXPECT_NE(output.find("Warning: Two\nlines\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Load Preset"), std::string::npos) << output;
}

TEST(UserInterface, ScriptedRecordsAndAnswersInOrderThenFallsBack) {
  // The script is declared before the scope that installs it, so it is destroyed after it and is
  // never the current backend once gone.
  platform::ScriptedUserInterface ui;
  platform::ScopedUserInterface installed(&ui);
  // One answer for two boxes: the first gets kCancel, the second finds the queue empty and gets
  // kOk, as it would headless.
  ui.AnswerMessageBox(MessageBoxAnswer::kCancel);
  ui.AnswerFileDialog(L"/tmp/a.fxp");
  ui.CancelFileDialog();

  EXPECT_EQ(platform::ShowMessageBox(Box("A", "first", MessageBoxButtons::kOkCancel)),
            MessageBoxAnswer::kCancel);
  EXPECT_EQ(platform::ShowMessageBox(Box("B", "second", MessageBoxButtons::kOkCancel)),
            MessageBoxAnswer::kOk);

  platform::FileDialogRequest save;
  save.kind = platform::FileDialogKind::kSave;
  save.filters = {{L"Preset Files (*.fxp)", L"*.fxp"}};
  save.confirm_overwrite = true;
  EXPECT_EQ(platform::ShowFileDialog(save), std::optional<std::wstring>(L"/tmp/a.fxp"));
  // The second call uses up the queued cancel and the third finds nothing queued. Both give
  // nullopt, so only the count of three recorded dialogs below shows that each call arrived.
  EXPECT_EQ(platform::ShowFileDialog(save), std::nullopt);
  EXPECT_EQ(platform::ShowFileDialog(save), std::nullopt);

  const auto boxes = ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "first");
  EXPECT_EQ(boxes[1].caption, "B");
  const auto dialogs = ui.FileDialogs();
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].kind, platform::FileDialogKind::kSave);
  ASSERT_EQ(dialogs[0].filters.size(), 1u);
  EXPECT_EQ(dialogs[0].filters[0].pattern, L"*.fxp");
  EXPECT_TRUE(dialogs[0].confirm_overwrite);
}

TEST(UserInterface, ScopedBackendsNestAndRestore) {
  // The backend in force at the start serves as the reference; comparing addresses shows that
  // leaving both scopes brings back the same object, not an equal one.
  platform::UserInterface* const headless = &platform::CurrentUserInterface();
  platform::ScriptedUserInterface outer;
  platform::ScriptedUserInterface inner;
  {
    platform::ScopedUserInterface a(&outer);
    {
      platform::ScopedUserInterface b(&inner);
      EXPECT_EQ(&platform::CurrentUserInterface(), &inner);
    }
    EXPECT_EQ(&platform::CurrentUserInterface(), &outer);
  }
  EXPECT_EQ(&platform::CurrentUserInterface(), headless);
}

TEST(UserInterface, OpeningFilesAndHelpHeadlessReportsAndFailsScriptedRecords) {
  platform::ShellOpenRequest open;
  // The ampersand, the $(x) and the space would change meaning in a shell, so finding them
  // unaltered in the output shows the target is passed literally. The last character, U+00E9, must
  // come out as the UTF-8 bytes c3 a9.
  open.target = L"https://help.example/k?a=1&b=$(x) \u00e9";
  platform::HelpRequest help;
  help.file = L"/opt/kestrova/Kestrova7.chm";
  help.topic = 300;
  help.external_viewer = true;
  help.working_directory = L"/opt/kestrova";

  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::ShellOpen(open));
  EXPECT_FALSE(platform::ShowHelp(help));
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find("https://help.example/k?a=1&b=$(x) \xc3\xa9"), std::string::npos) << output;
  EXPECT_NE(output.find("topic 300 of /opt/kestrova/Kestrova7.chm"), std::string::npos) << output;

  platform::ScriptedUserInterface ui;
  platform::ScopedUserInterface installed(&ui);
  EXPECT_TRUE(platform::ShellOpen(open));
  EXPECT_TRUE(platform::ShowHelp(help));
  ASSERT_EQ(ui.ShellOpens().size(), 1u);
  EXPECT_EQ(ui.ShellOpens()[0].target, open.target);
  ASSERT_EQ(ui.HelpRequests().size(), 1u);
  EXPECT_EQ(ui.HelpRequests()[0].file, help.file);
  EXPECT_EQ(ui.HelpRequests()[0].topic, 300u);
  EXPECT_TRUE(ui.HelpRequests()[0].external_viewer);
  EXPECT_EQ(ui.HelpRequests()[0].working_directory, L"/opt/kestrova");
}

}  // namespace
