#include "platform/dialog_template.h"

#include <charconv>
#include <set>

#include "platform/code_page.h"

namespace platform {
namespace {

std::optional<ControlKind> KindOf(std::string_view word) {
  if (word == "text") return ControlKind::kText;
  if (word == "check") return ControlKind::kCheckBox;
  if (word == "button") return ControlKind::kButton;
  return std::nullopt;
}

// The text before the first blank, and the rest after it; nothing without a blank.
std::optional<std::pair<std::string_view, std::string_view>> SplitWord(std::string_view line) {
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  return std::pair{line.substr(0, blank), line.substr(blank + 1)};
}

std::optional<DialogControl> ParseControl(std::string_view line) {
  const auto kind_rest = SplitWord(line);
  if (!kind_rest) return std::nullopt;
  const auto id_text = SplitWord(kind_rest->second);
  const std::optional<ControlKind> kind = KindOf(kind_rest->first);
  if (!kind || !id_text) return std::nullopt;
  const std::string_view id_digits = id_text->first;
  int id = 0;
  const auto [end, error] =
      std::from_chars(id_digits.data(), id_digits.data() + id_digits.size(), id);
  if (error != std::errc() || end != id_digits.data() + id_digits.size() || id < 1 || id > 65535) {
    return std::nullopt;
  }
  std::optional<std::wstring> text = Utf8ToWide(id_text->second);
  if (!text) return std::nullopt;
  DialogControl control;
  control.kind = *kind;
  control.id = id;
  control.text = std::move(*text);
  return control;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text) {
  DialogTemplate result;
  std::set<int> ids;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos || end > kMaxLineBytes) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      const auto word_title = SplitWord(line);
      if (!word_title || word_title->first != "dialog") return std::nullopt;
      std::optional<std::wstring> title = Utf8ToWide(word_title->second);
      if (!title) return std::nullopt;
      result.title = std::move(*title);
      first = false;
      continue;
    }
    std::optional<DialogControl> control = ParseControl(line);
    if (!control || result.controls.size() == kMaxControls || !ids.insert(control->id).second) {
      return std::nullopt;
    }
    result.controls.push_back(std::move(*control));
  }
  if (first) return std::nullopt;
  return result;
}

}  // namespace platform
