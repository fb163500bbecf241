/*
 * Stands between XML text and TinyXML: each load or parse first passes the size and form check,
 * and a refusal is recorded as an error on the document. The wide-path overload converts its path
 * and hands over to the narrow one, which reads the file once into memory and gives TinyXML a
 * stream over those bytes.
 */
#include "framework/xml_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "framework/xml_input_limits.h"
#include "platform/code_page.h"
#include "platform/regular_file.h"

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// ClearError has to come first, because TinyXML's SetError keeps an error that is already set.
void SetDocumentError(TiXmlDocument& document, int error) {
  document.ClearError();
  document.SetError(error, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
}

void RefuseText(TiXmlDocument& document) {
  document.Clear();
  SetDocumentError(document, TiXmlBase::TIXML_ERROR);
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
  std::string contents;
  switch (platform::ReadRegularFile(path, std::min(max_bytes, kMaxXmlBytes), &contents)) {
    case platform::FileReadResult::kRead:
      break;
    case platform::FileReadResult::kMissing:
    case platform::FileReadResult::kUnreadable:
      // Only the error changes here; nodes already in the document stay, unlike in RefuseText.
      SetDocumentError(document, TiXmlBase::TIXML_ERROR_OPENING_FILE);
      return false;
    case platform::FileReadResult::kTooLarge:
      RefuseText(document);
      return false;
  }
  if (!XmlTextWithinLimits(contents.c_str())) {
    RefuseText(document);
    return false;
  }
  if (contents.empty()) {
    // What TinyXML's LoadFile answers for an empty file.
    document.Clear();
    SetDocumentError(document, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    return false;
  }
  // TinyXML loads exactly the bytes that were checked, not the file read a second time.
  File checked(fmemopen(contents.data(), contents.size(), "rb"));
  if (!checked) {
    RefuseText(document);
    return false;
  }
  // contents is declared before the stream, so it is destroyed after it and the buffer stays valid
  // throughout the load.
  return document.LoadFile(checked.get());
}

bool ParseXmlText(TiXmlDocument& document, const char* text) {
  if (!XmlTextWithinLimits(text)) {
    RefuseText(document);
    return false;
  }
  document.Parse(text);
  // Parse answers a text position, so success is taken from the error flag.
  return !document.Error();
}
