#pragma once
// A dialog template: the title, the size and the controls of a dialog, as a resource
// library stores it. The text is UTF-8, one line per entry, each line ending in a line
// break:
//
//   dialog 200 120 Options
//   text 1001 7 7 186 10 Zorvane Kestrova VII
//   group 1004 7 22 186 40 Options
//   check 1010 14 34 170 12 Up/Down Knobs Control
//   button 1 143 100 50 14 OK
//
// The first line is "dialog", the width and height of the dialog's client area and the
// title. Every other line is a control: its kind ("text", "group" for a group box,
// "check" or "button"), its id (1..65535), its left and top edges and its width and
// height, then its text, each separated by one blank, the text running to the end of the
// line (it may be empty). Sizes and edges count dialog units (window_geometry.h), each
// 0..kMaxDialogUnits; the dialog's sides are at least 1. Ids are unique. At most
// kMaxControls controls and kMaxLineBytes bytes per line; anything else makes the
// template invalid.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_geometry.h"

namespace platform {

enum class ControlKind { kText, kGroupBox, kCheckBox, kButton };

struct DialogControl {
  ControlKind kind = ControlKind::kText;
  int id = 0;
  std::wstring text;
  // In a template dialog units; in a dialog that runs pixels of its client area.
  Rect rect;
  bool checked = false;
  bool visible = true;
};

struct DialogTemplate {
  std::wstring title;
  // The client area's size: in a template dialog units, in a dialog that runs pixels.
  int32_t width = 0;
  int32_t height = 0;
  std::vector<DialogControl> controls;
};

inline constexpr size_t kMaxControls = 256;
inline constexpr size_t kMaxLineBytes = 1024;
inline constexpr int32_t kMaxDialogUnits = 4096;

// The template of a text; nothing when it is invalid.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text);

}  // namespace platform
