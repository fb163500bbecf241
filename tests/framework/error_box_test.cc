/*
 * Checks that ShowError formats printf-style arguments into a single message box without an owner
 * and passes long messages on uncut. A scripted user interface, installed for the length of each
 * test, records the boxes.
 */
#include "framework/error_box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_user_interface.h"

namespace {

TEST(ShowError, FormatsIntoAnOwnerlessErrorBox) {
  platform::ScriptedUserInterface ui;
  platform::ScopedUserInterface installed(&ui);
  ShowError("Uniform \"%s\" not found in pass %d (%.1f)", "fKeyY", 3, 0.5);
  // A null format shows no box, so the count below stays at one.
  ShowError(nullptr);

  const auto boxes = ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Uniform \"fKeyY\" not found in pass 3 (0.5)");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::kError);
  EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::kOk);
}

TEST(ShowError, MessagesBeyondTheBufferAreShownWhole) {
  platform::ScriptedUserInterface ui;
  platform::ScopedUserInterface installed(&ui);
  // With the "!" the texts have 1024, 1025 and 5001 characters.
  for (const size_t length : {1023u, 1024u, 5000u}) {
    const std::string long_text(length, 'x');
    ShowError("%s!", long_text.c_str());
    EXPECT_EQ(ui.MessageBoxes().back().text, long_text + "!");
  }
}

}  // namespace
