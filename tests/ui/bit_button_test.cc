#include "ui/bit_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/child_window.h"
#include "platform/dialog_window.h"
#include "platform/window_classes.h"
#include "platform/window_painting.h"

namespace {

using platform::PaintOperation;

std::vector<int> commands;

intptr_t RecordingDialog(HWND, uint32_t message, uintptr_t wparam, intptr_t) {
  if (message == platform::kDialogCommand) commands.push_back(static_cast<int>(wparam));
  return 0;
}

// Three frames of 20 x 8 pixels.
platform::Bitmap ThreeFrames() {
  platform::Bitmap bitmap;
  bitmap.width = 20;
  bitmap.height = 24;
  bitmap.pixels.assign(20 * 24 * 4, 255);
  return bitmap;
}

// A button at (10, 10) of a dialog with an OK button elsewhere; (15, 15) lies on the
// button, (80, 80) off it.
class BitButtonTest : public testing::Test {
 protected:
  BitButtonTest()
      : dialog_(*platform::ParseDialogTemplate("dialog 100 100 D\nbutton 1 60 60 20 10 OK\n"),
                nullptr, &RecordingDialog, 0) {
    commands.clear();
    registered_ = button_.RegisterClass(&module_);
  }
  ~BitButtonTest() override { button_.UnregisterClass(); }

  void Create(const platform::Bitmap* bitmap) { button_.Create(dialog_.handle(), bitmap, 10, 10); }
  // The frame the last paint drew; -1 when it drew no bitmap.
  int PaintedFrame() {
    const std::vector<PaintOperation> picture = platform::WindowPicture(button_.window());
    if (picture.empty() || picture.back().kind != PaintOperation::kAlphaBlend) return -1;
    return picture.back().source.top / picture.back().source.height();
  }

  int module_ = 0;
  bool registered_ = false;
  BitButton button_;
  platform::DialogWindow dialog_;
  platform::Bitmap bitmap_ = ThreeFrames();
};

TEST_F(BitButtonTest, RegistersItsClassOncePerModule) {
  ASSERT_TRUE(registered_);
  platform::WindowClass found;
  ASSERT_TRUE(platform::FindWindowClass(kBitButtonClassName, &module_, &found));
  EXPECT_EQ(found.extra_bytes, 8);
  EXPECT_EQ(found.background, 15);
  EXPECT_EQ(found.style, platform::kRedrawOnHorizontalSize | platform::kRedrawOnVerticalSize);
  EXPECT_FALSE(BitButton().RegisterClass(&module_));
}

TEST_F(BitButtonTest, TakesTheSizeOfOneFrameOrADefault) {
  Create(&bitmap_);
  platform::Rect rect;
  ASSERT_TRUE(platform::GetWindowRect(button_.window(), &rect));
  EXPECT_EQ(rect, (platform::Rect{10, 10, 30, 18}));
  EXPECT_TRUE(platform::IsWindowVisible(button_.window()));
  EXPECT_EQ(dialog_.ChildWindows()[0].id, 232);

  // Without a bitmap: 74 x 32, and a paint shows only the face colour.
  BitButton plain;
  platform::DialogWindow other(*platform::ParseDialogTemplate("dialog 10 10 D\n"), nullptr,
                               &RecordingDialog, 0);
  platform::CreateChildWindow(kBitButtonClassName, &module_, other.handle(), 232, {4, 5, 6, 7});
  plain.Attach(other.handle(), nullptr);
  ASSERT_TRUE(platform::GetWindowRect(plain.window(), &rect));
  EXPECT_EQ(rect, (platform::Rect{4, 5, 78, 37}));
  platform::RepaintWindow(plain.window());
  const std::vector<PaintOperation> picture = platform::WindowPicture(plain.window());
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_EQ(picture[0].kind, PaintOperation::kFill);
  EXPECT_EQ(picture[0].rect, (platform::Rect{0, 0, 74, 32}));
  EXPECT_EQ(picture[0].colour, platform::ButtonFaceColour());
}

TEST_F(BitButtonTest, AParentWithoutTheControlAttachesNothing) {
  button_.Attach(dialog_.handle(), &bitmap_);
  EXPECT_EQ(button_.window(), nullptr);
  BitButton unregistered;  // no class for its module: no window
  unregistered.Create(dialog_.handle(), &bitmap_, 0, 0);
  EXPECT_EQ(unregistered.window(), nullptr);
}

TEST_F(BitButtonTest, PressOutAndBackInReleasedClicksOnce) {
  Create(&bitmap_);
  dialog_.MouseDown(15, 15);
  EXPECT_EQ(button_.state(), BitButton::kPressed);
  EXPECT_TRUE(platform::HasFocus(button_.window()));
  dialog_.MouseMove(80, 80);
  EXPECT_EQ(button_.state(), BitButton::kPressedOutside);
  dialog_.MouseMove(15, 15);
  EXPECT_EQ(button_.state(), BitButton::kPressed);
  dialog_.MouseUp(15, 15);
  EXPECT_EQ(commands, std::vector<int>{232});
  EXPECT_EQ(button_.state(), BitButton::kNormal);  // the capture went with the release
  EXPECT_EQ(platform::CaptureWindow(), nullptr);
}

TEST_F(BitButtonTest, ReleasedOutsideClicksNothing) {
  Create(&bitmap_);
  dialog_.MouseDown(15, 15);
  dialog_.MouseMove(80, 80);
  dialog_.MouseUp(80, 80);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(button_.state(), BitButton::kNormal);
  EXPECT_EQ(platform::CaptureWindow(), nullptr);
}

TEST_F(BitButtonTest, HoverEndsWhenThePointerLeaves) {
  Create(&bitmap_);
  dialog_.MouseMove(15, 15);
  EXPECT_EQ(button_.state(), BitButton::kHover);
  EXPECT_EQ(PaintedFrame(), 1);
  dialog_.MouseMove(80, 80);  // off every window: the leave notification
  EXPECT_EQ(button_.state(), BitButton::kNormal);
  EXPECT_EQ(PaintedFrame(), 2);
}

TEST_F(BitButtonTest, FrameFollowsStateFocusAndEnabling) {
  Create(&bitmap_);
  platform::RepaintWindow(button_.window());
  EXPECT_EQ(PaintedFrame(), 2);  // normal
  const std::vector<PaintOperation> picture = platform::WindowPicture(button_.window());
  ASSERT_EQ(picture.size(), 2u);
  EXPECT_EQ(picture[0].kind, PaintOperation::kFill);
  EXPECT_EQ(picture[1].bitmap, &bitmap_);
  EXPECT_EQ(picture[1].rect, (platform::Rect{0, 0, 20, 8}));

  dialog_.MouseDown(15, 15);  // pressed, and focused: the focus frame wins
  EXPECT_EQ(PaintedFrame(), 1);
  dialog_.MouseUp(15, 15);
  EXPECT_EQ(button_.state(), BitButton::kNormal);
  EXPECT_EQ(PaintedFrame(), 1);  // focused in state 0

  platform::SetDialogItemFocus(dialog_.handle(), 1);
  EXPECT_EQ(PaintedFrame(), 2);  // repainted as it lost the focus
  dialog_.MouseDown(15, 15);
  platform::SetDialogItemFocus(dialog_.handle(), 1);
  EXPECT_EQ(PaintedFrame(), 0);  // pressed without the focus
  dialog_.MouseMove(80, 80);
  EXPECT_EQ(PaintedFrame(), 1);  // pressed outside
  dialog_.MouseUp(80, 80);

  button_.SetEnabled(false);
  dialog_.MouseMove(15, 15);
  EXPECT_EQ(PaintedFrame(), 0);
  dialog_.MouseDown(15, 15);
  dialog_.MouseUp(15, 15);
  EXPECT_EQ(commands, std::vector<int>{232});  // only the click while enabled
}

TEST_F(BitButtonTest, SpaceOrReturnOnTheFocusedButtonClicks) {
  Create(&bitmap_);
  dialog_.KeyDown(platform::kKeySpace);  // not focused yet: the key goes nowhere
  platform::SetFocus(button_.window());
  dialog_.KeyDown(platform::kKeySpace);
  dialog_.KeyDown(platform::kKeyReturn);
  dialog_.KeyDown('A');
  EXPECT_EQ(commands, (std::vector<int>{232, 232}));
  EXPECT_EQ(button_.state(), BitButton::kNormal);
}

}  // namespace
