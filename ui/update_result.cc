#include "ui/update_result.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "framework/lang_xml_parser.h"
#include "framework/translation_helper.h"
#include "framework/xml_file.h"
#include "platform/http_get.h"
#include "platform/module.h"

namespace {

// The reply as it is read: pieces appended to a buffer that grows once, and the cut where
// the last buffer has no room for another piece and the terminating zero.
class ReplyBuffer {
 public:
  ReplyBuffer() { text_.reserve(UpdateResult::kFirstBuffer); }

  // False once the reply is cut.
  bool Append(const char* data, size_t size) {
    while (size > 0) {
      if (!RoomForPiece()) return false;
      const size_t room = UpdateResult::kPieceBytes - piece_used_;
      const size_t take = std::min(size, room);
      text_.append(data, take);
      data += take;
      size -= take;
      piece_used_ += take;
      if (piece_used_ == UpdateResult::kPieceBytes) piece_used_ = 0;
    }
    return true;
  }

  const char* text() const { return text_.c_str(); }

 private:
  // At the start of each piece: enlarge the first buffer once when a piece and the zero no
  // longer fit, and cut when the last buffer is that full.
  bool RoomForPiece() {
    if (piece_used_ != 0) return true;
    if (capacity_ - text_.size() >= UpdateResult::kPieceBytes + 1) return true;
    if (capacity_ == UpdateResult::kLastBuffer) return false;
    capacity_ = UpdateResult::kLastBuffer;
    text_.reserve(capacity_);
    return capacity_ - text_.size() >= UpdateResult::kPieceBytes + 1;
  }

  std::string text_;
  size_t capacity_ = UpdateResult::kFirstBuffer;
  size_t piece_used_ = 0;  // bytes of the current piece read so far
};

// A Date attribute as a number: its leading digits (an optional sign first), saturated;
// 0 when it does not start with a number.
int64_t BuildNumber(const char* text) {
  if (text == nullptr) return 0;
  const char* at = text;
  while (*at == ' ' || *at == '\t') ++at;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  int64_t value = 0;
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 9;
  for (; *at >= '0' && *at <= '9'; ++at) value = value < kLimit ? value * 10 + (*at - '0') : kLimit;
  return negative ? -value : value;
}

ZVUnicodeString FromUTF8(const char* text) {
  ZVUnicodeString out;
  if (text != nullptr) out.AssignUTF8(text);
  return out;
}

}  // namespace

ZVUnicodeString UpdateFeedNameOf(const ZVUnicodeString& moduleFileName) {
  return moduleFileName.ToLower()
      .ReplaceAll(ZVUnicodeString(L"64.dll"), ZVUnicodeString())
      .ReplaceAll(ZVUnicodeString(L".dll"), ZVUnicodeString())
      .ReplaceAll(ZVUnicodeString(L"d3d"), ZVUnicodeString(L"3d"))
      .ReplaceAll(ZVUnicodeString(L"opengl"), ZVUnicodeString());
}

ZVUnicodeString GetUpdateFeedName() {
  const std::string path = platform::ModuleFileName(platform::ThisModule());
  const size_t slash = path.find_last_of('/');
  return UpdateFeedNameOf(FromUTF8(path.c_str() + (slash == std::string::npos ? 0 : slash + 1)));
}

bool UpdateEntryMatchesHost(const ZVString& nle, const ZVString& hostName) {
  return nle.EqualsNoCase(ZVString("All")) || nle.EqualsNoCase(hostName);
}

ZVUnicodeString UpdateResult::Text(uint32_t kind, const char* key, const char* english) const {
  if (translator_ == nullptr) return ZVUnicodeString(english);
  return ZVUnicodeString(translator_->Translate(kind, key, english));
}

void UpdateResult::Check(const wchar_t* feedName, const char* hostName, int32_t installedBuild) {
  available_ = false;
  message_ = Text(kDialogUpdate, "CantConnect",
                  "Can't connect to the server. Please check your internet connection.");
  const ZVString feed = ZVUnicodeString(feedName).ToUTF8();
  if (feed.IsEmpty() || server_.IsEmpty()) return;
  const std::string url =
      std::string("http://") + server_.c_str() + "/downloads/Windows/" + feed.c_str() + ".xml";
  platform::HttpGetOptions options;
  options.agent = kAgent;
  options.connect_timeout_seconds = kConnectTimeoutSeconds;
  options.total_timeout_seconds = kTotalTimeoutSeconds;
  ReplyBuffer reply;
  const platform::HttpGetResult result = platform::HttpGet(
      url, options, [&reply](const char* data, size_t size) { return reply.Append(data, size); });
  if (result != platform::HttpGetResult::kDone) return;
  Parse(reply.text(), hostName, installedBuild);
}

void UpdateResult::Parse(const char* text, const char* hostName, int32_t installedBuild) {
  available_ = false;
  message_ =
      Text(kDialogUpdate, "CantGetData", "Can't get data about new updates from the server.");
  if (text == nullptr) return;
  TiXmlDocument document;
  ParseXmlText(document, text);
  const TiXmlElement* version = document.FirstChildElement("Version");
  if (version == nullptr) return;

  const ZVString host(hostName);
  ZVUnicodeString fixes, features, version_text;
  int64_t newest = 0;
  const char* newest_text = nullptr;
  if (const TiXmlElement* download = version->FirstChildElement("Download")) {
    if (const char* path = download->Attribute("Path")) download_path_ = ZVString(path);
    if (const TiXmlElement* build = version->FirstChildElement("Build")) {
      version_text = FromUTF8(build->Attribute("Version"));
      struct List {
        const char* element;
        const wchar_t* lead;  // before each entry's text
        ZVUnicodeString* entries;
      };
      // The Western reading of the system code page's bullet byte 0xEF.
      const List lists[] = {{"Fix", L"\n \u00EF ", &fixes}, {"Feature", L"\n -", &features}};
      for (const List& list : lists) {
        for (const TiXmlElement* entry = build->FirstChildElement(list.element); entry != nullptr;
             entry = entry->NextSiblingElement(list.element)) {
          const char* date = entry->Attribute("Date");
          const int64_t number = BuildNumber(date);
          if (number <= installedBuild) continue;
          if (number > newest) {
            newest = number;
            newest_text = date;
          }
          if (!UpdateEntryMatchesHost(ZVString(entry->Attribute("NLE")), host)) continue;
          available_ = true;
          list.entries->Append(list.lead);
          list.entries->Append(FromUTF8(entry->Attribute("String")));
        }
      }
    }
  }

  if (!available_) {
    message_ = Text(kDialogUpdate, "MostCurrentVersion", "You have the most current version.");
    return;
  }
  ZVUnicodeString message = Text(kDialogUpdate, "LatestVersion", "Latest available version");
  message.Append(L" ").Append(version_text).Append(L" ");
  message.Append(Text(kDialogCommonItems, "Build", "Build"));
  message.Append(L" ").Append(FromUTF8(newest_text)).Append(L".");
  if (fixes.NotEmpty()) {
    message.Append(L"\n\n\n").Append(
        Text(kDialogUpdate, "ListOfBugs", "List of bugs that are fixed:"));
    message.Append(L"\n").Append(fixes);
  }
  if (features.NotEmpty()) {
    message.Append(L"\n\n\n").Append(
        Text(kDialogUpdate, "ListOfFeatures", "List of features that are added:"));
    message.Append(L"\n").Append(features);
  }
  message.Append(L"\n\n\n").Append(Text(
      kDialogUpdate, "Note", "Note that the NLE must be closed for the install to take place."));
  message_ = message;
}
