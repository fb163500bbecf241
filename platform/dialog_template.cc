#include "platform/dialog_template.h"

#include <charconv>
#include <set>

#include "platform/code_page.h"

namespace platform {
namespace {

std::optional<ControlKind> KindOf(std::string_view word) {
  if (word == "text") return ControlKind::kText;
  if (word == "group") return ControlKind::kGroupBox;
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

// The leading number of line in minimum..maximum, and line after it and its blank.
std::optional<int32_t> TakeNumber(std::string_view& line, int32_t minimum, int32_t maximum) {
  const auto word_rest = SplitWord(line);
  if (!word_rest) return std::nullopt;
  const std::string_view digits = word_rest->first;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < minimum ||
      value > maximum) {
    return std::nullopt;
  }
  line = word_rest->second;
  return value;
}

std::optional<DialogControl> ParseControl(std::string_view line) {
  const auto kind_rest = SplitWord(line);
  if (!kind_rest) return std::nullopt;
  const std::optional<ControlKind> kind = KindOf(kind_rest->first);
  std::string_view rest = kind_rest->second;
  const std::optional<int32_t> id = TakeNumber(rest, 1, 65535);
  const std::optional<int32_t> x = TakeNumber(rest, 0, kMaxDialogUnits);
  const std::optional<int32_t> y = TakeNumber(rest, 0, kMaxDialogUnits);
  const std::optional<int32_t> width = TakeNumber(rest, 0, kMaxDialogUnits);
  const std::optional<int32_t> height = TakeNumber(rest, 0, kMaxDialogUnits);
  if (!kind || !id || !x || !y || !width || !height) return std::nullopt;
  std::optional<std::wstring> text = Utf8ToWide(rest);
  if (!text) return std::nullopt;
  DialogControl control;
  control.kind = *kind;
  control.id = *id;
  control.text = std::move(*text);
  control.rect = {*x, *y, *x + *width, *y + *height};
  return control;
}

bool ParseHeader(std::string_view line, DialogTemplate& result) {
  const auto word_rest = SplitWord(line);
  if (!word_rest || word_rest->first != "dialog") return false;
  std::string_view rest = word_rest->second;
  const std::optional<int32_t> width = TakeNumber(rest, 1, kMaxDialogUnits);
  const std::optional<int32_t> height = TakeNumber(rest, 1, kMaxDialogUnits);
  std::optional<std::wstring> title = Utf8ToWide(rest);
  if (!width || !height || !title) return false;
  result.width = *width;
  result.height = *height;
  result.title = std::move(*title);
  return true;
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
      if (!ParseHeader(line, result)) return std::nullopt;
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
