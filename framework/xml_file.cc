#include "framework/xml_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "framework/xml_input_limits.h"
#include "platform/code_page.h"

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void SetDocumentError(TiXmlDocument& document, int error) {
  document.ClearError();
  document.SetError(error, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
}

void RefuseText(TiXmlDocument& document) {
  document.Clear();
  SetDocumentError(document, TiXmlBase::TIXML_ERROR);
}

// The whole file, or nothing when it is longer than max_bytes.
bool ReadWhole(FILE* file, size_t max_bytes, std::string* contents) {
  char chunk[64 * 1024];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file);
    contents->append(chunk, got);
    if (contents->size() > max_bytes) return false;
    if (got < sizeof chunk) return std::ferror(file) == 0;
  }
}

}  // namespace

bool LoadXmlFile(TiXmlDocument& document, const wchar_t* path) {
  if (path == nullptr) return false;
  const std::optional<std::string> name = platform::WideToUtf8(path);
  if (!name) {
    SetDocumentError(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);
    return false;
  }
  return LoadXmlFile(document, name->c_str(), kMaxXmlBytes);
}

bool LoadXmlFile(TiXmlDocument& document, const char* path, size_t max_bytes) {
  if (path == nullptr) return false;
  File file(std::fopen(path, "rb"));
  if (!file) {
    SetDocumentError(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);
    return false;
  }
  std::string contents;
  if (!ReadWhole(file.get(), std::min(max_bytes, kMaxXmlBytes), &contents) ||
      !XmlTextWithinLimits(contents.c_str())) {
    RefuseText(document);
    return false;
  }
  if (contents.empty()) return document.LoadFile(file.get());
  // TinyXML loads exactly the bytes that were checked, not the file read a second time.
  File checked(fmemopen(contents.data(), contents.size(), "rb"));
  if (!checked) {
    RefuseText(document);
    return false;
  }
  return document.LoadFile(checked.get());
}

bool ParseXmlText(TiXmlDocument& document, const char* text) {
  if (!XmlTextWithinLimits(text)) {
    RefuseText(document);
    return false;
  }
  document.Parse(text);
  return !document.Error();
}
