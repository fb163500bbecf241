#pragma once
// UpdateResult: what the last check for a newer build of the product found. The check
// fetches the product's update feed over HTTP and keeps the fixes and features of newer
// builds that apply to the host application, composed into the message the update dialog
// shows.

#include <cstdint>

#include "framework/zv_string.h"

class TranslationHelper;

// The feed document's name for a module file name: lower case, with "64.dll" and ".dll"
// removed, "d3d" made "3d" and "opengl" removed, one replacement after the other.
ZVUnicodeString UpdateFeedNameOf(const ZVUnicodeString& moduleFileName);
// The feed name of this library's module.
ZVUnicodeString GetUpdateFeedName();

// True when nle is "All" or the host's name, letter case ignored.
bool UpdateEntryMatchesHost(const ZVString& nle, const ZVString& hostName);

class UpdateResult {
 public:
  // The agent text of every feed request.
  static constexpr char kAgent[] = "Zorvane Check Update 1.0";
  // The reply is read in pieces of this size into a buffer of kFirstBuffer bytes, enlarged
  // once to kLastBuffer; a longer reply is cut where no further piece and the terminating
  // zero fit.
  static constexpr uint32_t kPieceBytes = 8192;
  static constexpr uint32_t kFirstBuffer = 512u << 10;
  static constexpr uint32_t kLastBuffer = 1u << 20;
  // A dead server never holds the host's user-interface thread longer than this.
  static constexpr long kConnectTimeoutSeconds = 5;
  static constexpr long kTotalTimeoutSeconds = 15;

  // No update, empty texts; translator (not owned; null: the English texts) translates the
  // texts shown.
  explicit UpdateResult(TranslationHelper* translator) : translator_(translator) {}

  // The update server, "host" or "host:port", that Check asks.
  void SetServer(const ZVString& server) { server_ = server; }
  const ZVString& server() const { return server_; }

  // Fetches http://<server>/downloads/Windows/<feedName>.xml and parses the reply; without a
  // reply the message says that the server cannot be reached.
  void Check(const wchar_t* feedName, const char* hostName, int32_t installedBuild);
  // Composes available, the message and the download path from a reply (null: none).
  void Parse(const char* text, const char* hostName, int32_t installedBuild);

  bool update_available() const { return available_; }
  const ZVUnicodeString& message() const { return message_; }
  const ZVString& download_path() const { return download_path_; }
  const char* GetUpdateDownloadPath() const { return download_path_.c_str(); }
  TranslationHelper* translator() const { return translator_; }

 private:
  // The translation of key in dialog section kind, else english; a copy.
  ZVUnicodeString Text(uint32_t kind, const char* key, const char* english) const;

  bool available_ = false;
  ZVUnicodeString message_;
  ZVString download_path_;
  TranslationHelper* translator_;
  ZVString server_;
};
