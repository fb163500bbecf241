#include "platform/hive_format.h"

#include <utility>

namespace platform {
namespace {

constexpr std::string_view kHeader = "#kestrova registry hive 1";

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

// The path with empty components dropped: "\A\\B\" is "A\B".
std::string NormalisePath(std::string_view path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!out.empty()) out.push_back('\\');
      out.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

enum class Field { kPath, kName, kText };

bool NeedsEscape(unsigned char c, Field field, bool first) {
  if (c < 0x20 || c == 0x7F || c == '%') return true;
  switch (field) {
    case Field::kPath:
      return c == ']';
    case Field::kName:
      return c == '=' || (first && (c == '[' || c == '#'));
    case Field::kText:
      return false;
  }
  return false;
}

void AppendEscaped(std::string& out, std::string_view text, Field field) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (NeedsEscape(c, field, i == 0)) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (text.size() - i < 3) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<HiveContents> HiveContents::Parse(std::string_view file, std::string* error) {
  HiveContents hive;
  Key* key = nullptr;
  size_t line_number = 0;
  const auto fail = [&](const char* reason) -> std::optional<HiveContents> {
    if (error != nullptr) *error = "line " + std::to_string(line_number) + ": " + reason;
    return std::nullopt;
  };
  size_t start = 0;
  while (start < file.size()) {
    ++line_number;
    const size_t end = file.find('\n', start);
    if (end == std::string_view::npos) return fail("the file ends inside a line");
    const std::string_view line = file.substr(start, end - start);
    start = end + 1;
    if (line_number == 1) {
      if (line != kHeader) return fail("not a registry hive (header missing)");
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a key line without its ']'");
      const auto path = Unescape(line.substr(1, line.size() - 2));
      if (!path) return fail("a bad '%' escape");
      key = &hive.KeyAt(*path);
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("a line that is neither key nor value");
    if (key == nullptr) return fail("a value before the first key");
    const auto name = Unescape(line.substr(0, equals));
    const auto text = Unescape(line.substr(equals + 1));
    if (!name || !text) return fail("a bad '%' escape");
    Value& value = key->values[Fold(*name)];
    if (value.name.empty()) value.name = *name;
    value.text = *text;
  }
  if (line_number == 0) return fail("not a registry hive (empty file)");
  return hive;
}

std::string HiveContents::Serialize() const {
  std::string out(kHeader);
  out.push_back('\n');
  for (const auto& [folded, key] : keys_) {
    out.push_back('[');
    AppendEscaped(out, key.path, Field::kPath);
    out.append("]\n");
    for (const auto& [folded_name, value] : key.values) {
      AppendEscaped(out, value.name, Field::kName);
      out.push_back('=');
      AppendEscaped(out, value.text, Field::kText);
      out.push_back('\n');
    }
  }
  return out;
}

HiveContents::Key& HiveContents::KeyAt(std::string_view key_path) {
  std::string path = NormalisePath(key_path);
  Key& key = keys_[Fold(path)];
  if (key.path.empty()) key.path = std::move(path);
  return key;
}

const std::string* HiveContents::Find(std::string_view key_path, std::string_view name) const {
  const auto key = keys_.find(Fold(NormalisePath(key_path)));
  if (key == keys_.end()) return nullptr;
  const auto value = key->second.values.find(Fold(name));
  return value != key->second.values.end() ? &value->second.text : nullptr;
}

void HiveContents::Set(std::string_view key_path, std::string_view name, std::string_view text) {
  Value& value = KeyAt(key_path).values[Fold(name)];
  if (value.name.empty()) value.name = std::string(name);
  value.text = std::string(text);
}

std::vector<std::string> HiveContents::Subkeys(std::string_view key_path) const {
  const std::string folded = Fold(NormalisePath(key_path));
  const std::string prefix = folded.empty() ? std::string() : folded + '\\';
  std::map<std::string, std::string> below;  // folded name -> name as written
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix);
       ++it) {
    const size_t end = it->first.find('\\', prefix.size());
    const size_t length = (end == std::string::npos ? it->first.size() : end) - prefix.size();
    if (length == 0) continue;
    below.emplace(it->first.substr(prefix.size(), length),
                  it->second.path.substr(prefix.size(), length));
  }
  std::vector<std::string> names;
  names.reserve(below.size());
  for (auto& [folded_name, name] : below) names.push_back(std::move(name));
  return names;
}

}  // namespace platform
