#pragma once
// A dialog template: the title and the controls of a dialog, as a resource library
// stores it. The text is UTF-8, one line per entry, each line ending in a line break:
//
//   dialog Options
//   text 1001 Zorvane Kestrova VII
//   check 1010 Up/Down Knobs Control
//   button 1 OK
//
// The first line is "dialog" and the title; every other line is a control: its kind
// ("text", "check" or "button"), its id (1..65535) and its text, each separated by one
// blank, the text running to the end of the line. Ids are unique. At most kMaxControls
// controls and kMaxLineBytes bytes per line; anything else makes the template invalid.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ControlKind { kText, kCheckBox, kButton };

struct DialogControl {
  ControlKind kind = ControlKind::kText;
  int id = 0;
  std::wstring text;
  bool checked = false;
  bool visible = true;
};

struct DialogTemplate {
  std::wstring title;
  std::vector<DialogControl> controls;
};

inline constexpr size_t kMaxControls = 256;
inline constexpr size_t kMaxLineBytes = 1024;

// The template of a text; nothing when it is invalid.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text);

}  // namespace platform
