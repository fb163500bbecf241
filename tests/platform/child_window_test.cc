/*
 * Checks how dialog units and window frames turn into pixels, and how child windows inside a
 * dialog receive focus, mouse and capture messages. A recording window procedure and a recording
 * dialog procedure append what reaches them to two file-wide vectors, which the tests compare with
 * the exact expected sequence. The fixture clears those vectors, registers the window class and
 * places two windows side by side; tests then drive the dialog with mouse coordinates or call the
 * platform functions directly. The last test keeps a window handle beyond the life of its dialog
 * and expects calls on it to have no effect.
 */
#include "platform/child_window.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/dialog_window.h"
#include "platform/window_classes.h"
#include "platform/window_geometry.h"

namespace {

using platform::Rect;

TEST(DialogGeometry, DialogUnitsBecomePixelsRoundedHalfAwayFromZero) {
  // Horizontal units count 6/4 pixel and vertical ones 13/8: 1 across is 1.5 and becomes 2, 3 down
  // is 4.875 and becomes 5. Below, -1 across is -1.5 and becomes -2, away from zero.
  EXPECT_EQ(platform::DialogUnitsToPixels({1, 1, 3, 3}), (Rect{2, 2, 5, 5}));
  EXPECT_EQ(platform::DialogUnitsToPixels({-1, -8, 4, 8}), (Rect{-2, -13, 6, 13}));
  EXPECT_EQ(platform::MultiplyDivide(60, 13, 8), 98);
  // The frame adds 3 pixels at the left, right and bottom and 25 at the top, so the outer size
  // exceeds the client size by 6 x 28.
  EXPECT_EQ(platform::ClientToOuterRect({0, 0, 100, 50}), (Rect{-3, -25, 103, 53}));

  platform::DialogWindow dialog(
      *platform::ParseDialogTemplate("dialog 100 40 G\nbutton 1 4 8 50 14 OK\n"), nullptr,
      [](HWND, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, 0);
  Rect rect;
  ASSERT_TRUE(platform::GetDialogClientRect(dialog.handle(), &rect));
  EXPECT_EQ(rect, (Rect{0, 0, 150, 65}));
  ASSERT_TRUE(platform::GetDialogItemRect(dialog.handle(), 1, &rect));
  // Left 4 * 6/4 = 6 and top 8 * 13/8 = 13; the width of 50 gives 75 and the height of 14 gives
  // 22.75, rounded to 23.
  EXPECT_EQ(rect, (Rect{6, 13, 81, 36}));
  rect = {1, 1, 3, 3};
  ASSERT_TRUE(platform::MapDialogRect(dialog.handle(), &rect));
  EXPECT_EQ(rect, (Rect{2, 2, 5, 5}));

  // The outer size counts the frame; the client area never goes below nothing.
  ASSERT_TRUE(platform::SetDialogWindowSize(dialog.handle(), 106, 48));
  // 106 - 6 = 100 and 48 - 28 = 20. The next size, 2 x -40, would leave both negative and is held
  // at zero.
  ASSERT_TRUE(platform::GetDialogClientRect(dialog.handle(), &rect));
  EXPECT_EQ(rect, (Rect{0, 0, 100, 20}));
  ASSERT_TRUE(platform::SetDialogWindowSize(dialog.handle(), 2, -40));
  ASSERT_TRUE(platform::GetDialogClientRect(dialog.handle(), &rect));
  EXPECT_EQ(rect, (Rect{}));
}

// Every message a window of the test class receives, with its window's id.
std::vector<std::pair<int, uint32_t>> received;
std::vector<int> commands;

// Besides recording, this procedure acts as a control would: a press takes the capture and posts a
// command, a move asks for a leave message and a release gives the capture back. The id comes from
// the window's extra bytes, so it has to be stored there first.
intptr_t RecordingWindow(HWND window, uint32_t message, uintptr_t, intptr_t lparam) {
  const int id = static_cast<int>(platform::WindowExtra(window, 0));
  received.emplace_back(id, message);
  if (message == platform::kWindowMouseDown) {
    platform::SetCapture(window);
    platform::PostDialogCommand(platform::WindowDialog(window), id);
  }
  if (message == platform::kWindowMouseMove) platform::TrackMouseLeave(window);
  if (message == platform::kWindowMouseUp) {
    platform::ReleaseCapture();
    // A second entry for the same message carries the low 16 bits of lparam, the x position, in
    // place of the id. It follows ReleaseCapture, so anything that call sends is recorded before
    // it.
    received.emplace_back(static_cast<int>(lparam & 0xFFFF), message);
  }
  return 0;
}

intptr_t RecordingDialog(HWND, uint32_t message, uintptr_t wparam, intptr_t) {
  if (message == platform::kDialogCommand) commands.push_back(static_cast<int>(wparam));
  return 0;
}

class ChildWindowTest : public testing::Test {
 protected:
  ChildWindowTest()
      : dialog_(*platform::ParseDialogTemplate("dialog 100 100 W\nbutton 1 0 0 10 10 OK\n"),
                nullptr, &RecordingDialog, 0) {
    // The vectors outlive each test, so entries from an earlier one must go before messages are
    // counted.
    received.clear();
    commands.clear();
    platform::WindowClass window_class;
    window_class.name = "Recording";
    window_class.extra_bytes = 8;
    window_class.proc = &RecordingWindow;
    platform::RegisterWindowClass(&module_, window_class);
    for (int id : {11, 12}) {
      // Window 11 covers x from 0 to 40 and window 12 from 50 to 90, both 40 high; the tests pick
      // their mouse positions by this.
      const int32_t left = id == 11 ? 0 : 50;
      const HWND window = platform::CreateChildWindow("Recording", &module_, dialog_.handle(), id,
                                                      {left, 0, left + 40, 40});
      platform::SetWindowExtra(window, 0, id);
      platform::ShowWindow(window, true);
    }
  }
  ~ChildWindowTest() override { platform::UnregisterWindowClass("Recording", &module_); }

  HWND Window(int id) { return platform::DialogChildWindow(dialog_.handle(), id); }

  // Only its address is used, as the module identity that registration, creation and
  // unregistration must agree on.
  int module_ = 0;
  platform::DialogWindow dialog_;
};

TEST_F(ChildWindowTest, CreatedOnlyForARegisteredClassInALiveDialog) {
  EXPECT_EQ(platform::CreateChildWindow("Unknown", &module_, dialog_.handle(), 13, {}), nullptr);
  int not_a_dialog = 0;
  // A pointer that is not null but belongs to no live dialog has to be refused too.
  EXPECT_EQ(platform::CreateChildWindow("Recording", &module_, &not_a_dialog, 13, {}), nullptr);
  const HWND hidden =
      platform::CreateChildWindow("Recording", &module_, dialog_.handle(), 13, {1, 2, 3, 4});
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(platform::IsWindowVisible(hidden));
  EXPECT_EQ(platform::WindowClientRect(hidden), (Rect{0, 0, 2, 2}));
  EXPECT_EQ(platform::WindowDialog(hidden), dialog_.handle());
  // The extra bytes take a pointer-sized value only where it fits.
  EXPECT_FALSE(platform::SetWindowExtra(hidden, 1, 5));
  // An 8-byte value at offset 1 would end at byte 9 of 8. At SIZE_MAX the sum offset + 8 wraps
  // round to 7, so a check of the plain sum would accept it.
  EXPECT_FALSE(platform::SetWindowExtra(hidden, SIZE_MAX, 5));
  EXPECT_EQ(platform::WindowExtra(hidden, 0), 0);
  // Windows 11, 12 and 13: the failed creations left nothing behind, and the template's button is
  // not counted.
  EXPECT_EQ(dialog_.ChildWindows().size(), 3u);
}

TEST_F(ChildWindowTest, FocusMovesWithItsMessages) {
  EXPECT_TRUE(platform::SetFocus(Window(11)));
  EXPECT_TRUE(platform::SetFocus(Window(12)));
  // Focusing the window that already has the focus succeeds but sends nothing, so the list below
  // has no second pair for window 12.
  EXPECT_TRUE(platform::SetFocus(Window(12)));
  EXPECT_TRUE(platform::SetDialogItemFocus(dialog_.handle(), 1));
  EXPECT_EQ(received, (std::vector<std::pair<int, uint32_t>>{{11, platform::kWindowSetFocus},
                                                             {11, platform::kWindowKillFocus},
                                                             {12, platform::kWindowSetFocus},
                                                             {12, platform::kWindowKillFocus}}));
  EXPECT_EQ(dialog_.focus(), 1);
  EXPECT_FALSE(platform::HasFocus(Window(12)));
}

// A window that captures the mouse receives it outside itself, in its own pixels; the
// command it posts arrives once the press has been handled.
TEST_F(ChildWindowTest, CaptureLeaveAndPostedCommands) {
  dialog_.MouseDown(55, 5);
  EXPECT_EQ(platform::CaptureWindow(), Window(12));
  EXPECT_EQ(commands, std::vector<int>{12});
  // The release happens over window 11 but goes to window 12, which holds the capture. Its x is 5
  // - 50 = -45, seen as 65491 in 16 bits.
  dialog_.MouseUp(5, 5);
  EXPECT_EQ(platform::CaptureWindow(), nullptr);
  EXPECT_EQ(received,
            (std::vector<std::pair<int, uint32_t>>{{12, platform::kWindowMouseDown},
                                                   {12, platform::kWindowMouseUp},
                                                   {12, platform::kWindowCaptureChanged},
                                                   {(5 - 50) & 0xFFFF, platform::kWindowMouseUp}}));

  received.clear();
  // The capture is gone, so moves go to the window under the pointer again. Two moves ask for a
  // leave message twice, yet one arrives, at the first position outside.
  dialog_.MouseMove(5, 5);
  dialog_.MouseMove(6, 6);
  dialog_.MouseMove(95, 95);  // nothing there
  dialog_.MouseMove(96, 96);
  EXPECT_EQ(received, (std::vector<std::pair<int, uint32_t>>{{11, platform::kWindowMouseMove},
                                                             {11, platform::kWindowMouseMove},
                                                             {11, platform::kWindowMouseLeave}}));

  // A second capture takes it from the first.
  received.clear();
  platform::SetCapture(Window(11));
  platform::SetCapture(Window(12));
  EXPECT_EQ(received,
            (std::vector<std::pair<int, uint32_t>>{{11, platform::kWindowCaptureChanged}}));
  // Released after the comparison, because this sends window 12 a kWindowCaptureChanged of its
  // own.
  platform::ReleaseCapture();
}

TEST(ChildWindow, HandlesOfADestroyedDialogDoNothing) {
  int module = 0;
  platform::WindowClass window_class;
  window_class.name = "Short-lived";
  window_class.extra_bytes = 8;
  window_class.proc = &RecordingWindow;
  ASSERT_TRUE(platform::RegisterWindowClass(&module, window_class));
  HWND window = nullptr;
  {
    platform::DialogWindow dialog(*platform::ParseDialogTemplate("dialog 10 10 D\n"), nullptr,
                                  &RecordingDialog, 0);
    window = platform::CreateChildWindow("Short-lived", &module, dialog.handle(), 5, {});
    ASSERT_NE(window, nullptr);
    // The capture is still held when the dialog is destroyed at the end of this block, so the
    // destruction itself has to end it.
    EXPECT_TRUE(platform::SetCapture(window));
  }
  EXPECT_EQ(platform::CaptureWindow(), nullptr);
  // Drops whatever the destruction sent, so that an entry found below can come only from a call on
  // the dead handle.
  received.clear();
  EXPECT_FALSE(platform::SetFocus(window));
  EXPECT_FALSE(platform::ShowWindow(window, true));
  EXPECT_FALSE(platform::SetWindowExtra(window, 0, 1));
  // RecordingWindow returns 0 as well, so this result alone proves little; the empty vector below
  // shows that the procedure was not reached.
  EXPECT_EQ(platform::SendWindowMessage(window, platform::kWindowPaint, 0, 0), 0);
  platform::RepaintWindow(window);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(platform::WindowPicture(window).empty());
  platform::UnregisterWindowClass("Short-lived", &module);
}

}  // namespace
