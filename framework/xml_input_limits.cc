#include "framework/xml_input_limits.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/code_page.h"

namespace {

// The blanks TinyXML skips between the parts of a tag.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Walks one document; each Read* takes the position of a '<' and leaves the position
// after the construct, or fails.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool Run() {
    while (pos_ < text_.size()) {
      if (text_[pos_] != '<') {
        ++pos_;
        continue;
      }
      if (!ReadMarkup()) return false;
    }
    return open_.empty();
  }

 private:
  bool StartsWith(std::string_view prefix) const {
    return text_.substr(pos_, prefix.size()) == prefix;
  }
  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  void SkipBlanks() {
    while (IsBlank(At(pos_))) ++pos_;
  }
  std::string_view ReadName() {
    const size_t start = pos_;
    if (!IsNameStart(At(pos_))) return {};
    while (IsNameChar(At(pos_))) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Skips to just after the next occurrence of end.
  bool SkipPast(std::string_view end) {
    const size_t found = text_.find(end, pos_);
    if (found == std::string_view::npos) return false;
    pos_ = found + end.size();
    return true;
  }

  bool ReadMarkup() {
    if (StartsWith("<!--")) {
      pos_ += 4;
      return SkipPast("-->");
    }
    if (StartsWith("<![CDATA[")) {
      pos_ += 9;
      return SkipPast("]]>");
    }
    if (StartsWith("<!")) {
      pos_ += 2;
      return SkipPast(">");
    }
    if (StartsWith("<?")) return ReadDeclaration();
    if (StartsWith("</")) return ReadEndTag();
    return ReadStartTag();
  }

  // <?name attr="value" ...?> with plain values, so that TinyXML's reading of the
  // declaration's attributes ends at the same '>' as this one.
  bool ReadDeclaration() {
    pos_ += 2;
    if (ReadName().empty()) return false;
    for (;;) {
      const size_t before = pos_;
      SkipBlanks();
      if (StartsWith("?>")) {
        pos_ += 2;
        return true;
      }
      if (pos_ == before || ReadName().empty()) return false;
      const char quote = ReadAttributeStart();
      if (quote == 0) return false;
      while (IsNameChar(At(pos_))) ++pos_;
      if (At(pos_) != quote) return false;
      ++pos_;
    }
  }

  // After an attribute's name: blanks, "=", blanks and the opening quote, which it
  // answers; 0 when one of them is missing.
  char ReadAttributeStart() {
    SkipBlanks();
    if (At(pos_) != '=') return 0;
    ++pos_;
    SkipBlanks();
    const char quote = At(pos_);
    if (quote != '"' && quote != '\'') return 0;
    ++pos_;
    return quote;
  }

  bool ReadStartTag() {
    ++pos_;
    const std::string_view name = ReadName();
    if (name.empty()) return false;
    for (;;) {
      SkipBlanks();
      if (StartsWith("/>")) {
        pos_ += 2;
        return true;
      }
      if (At(pos_) == '>') {
        ++pos_;
        if (static_cast<int>(open_.size()) >= kMaxXmlDepth) return false;
        open_.push_back(name);
        return true;
      }
      if (ReadName().empty()) return false;
      const char quote = ReadAttributeStart();
      if (quote == 0) return false;
      const size_t end = text_.find(quote, pos_);
      if (end == std::string_view::npos) return false;
      pos_ = end + 1;
    }
  }

  bool ReadEndTag() {
    pos_ += 2;
    const std::string_view name = ReadName();
    if (open_.empty() || name != open_.back()) return false;
    SkipBlanks();
    if (At(pos_) != '>') return false;
    ++pos_;
    open_.pop_back();
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::vector<std::string_view> open_;
};

}  // namespace

bool XmlTextWithinLimits(const char* text) {
  if (text == nullptr) return false;
  const size_t length = strnlen(text, kMaxXmlBytes + 1);
  if (length > kMaxXmlBytes) return false;
  const std::string_view view(text, length);
  // TinyXML reads a UTF-8 lead byte together with the bytes that it announces, so in
  // text that is not valid UTF-8 it could take a '<' or a quote for part of a letter.
  if (!platform::Utf8ToWide(view).has_value()) return false;
  return Scanner(view).Run();
}
