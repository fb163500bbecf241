/*
 * Turns setting names into key paths under the product's registry root and moves text between
 * those keys and the callers' buffers or strings. The narrow reads end in ReadText, once for the
 * current user and, if that yields nothing, once for the local machine; the writes end in
 * WriteSetting. Failures surface only as false or an empty string, so an empty stored value and a
 * missing one look the same to callers of the string-returning reads.
 */
#include "framework/registry_access.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/registry.h"

namespace {

using platform::Hive;

// The value buffer of every narrow read, and the larger one of the current user's retry.
constexpr size_t kValueBufferSize = 10240;
constexpr size_t kLargeValueBufferSize = 102400;

constexpr size_t kKeyPathBufferSize = 260;

// The key path of a setting; nothing when it does not fit its buffer.
std::optional<std::string> ProductKeyPath(const char* key) {
  char path[kKeyPathBufferSize];
  const int length = std::snprintf(path, sizeof path, "Software\\Zorvane\\%s", key);
  // snprintf returns the length the whole path needs, so a result of 260 or more means it was cut,
  // and a cut path would name a different key. The prefix takes 17 characters: a key of 242 gives
  // 259 and fits, one of 243 is refused.
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) return std::nullopt;
  return std::string(path, static_cast<size_t>(length));
}

// A value's text as the system hands it back: up to its first zero, when the value with its
// terminator fits into capacity bytes.
std::optional<std::string> ReadText(Hive hive, std::string_view keyPath, std::string_view valueName,
                                    size_t capacity) {
  std::optional<std::string> text = platform::ReadRegistryText(hive, keyPath, valueName);
  // The limit applies to the full stored size, before the cut at the first zero. "yes" needs a
  // capacity of 4.
  if (!text || text->size() + 1 > capacity) return std::nullopt;
  text->resize(std::strlen(text->c_str()));
  return text;
}

// The view borrows the string's buffer, so the string has to outlive it.
std::string_view TextOf(const ZVString& text) {
  return text.c_str();
}

}  // namespace

bool ReadRegString(const char* keyPath, const char* valueName, char* out, size_t outSize) {
  if (keyPath == nullptr || valueName == nullptr || out == nullptr || outSize == 0) return false;
  const size_t capacity = std::min(kValueBufferSize, outSize);
  std::optional<std::string> text = ReadText(Hive::kCurrentUser, keyPath, valueName, capacity);
  // A current user's value that is too large counts as not found, so the local machine's value can
  // take its place.
  if (!text) text = ReadText(Hive::kLocalMachine, keyPath, valueName, capacity);
  if (!text) return false;
  // The extra byte is the terminator, which the capacity check has already allowed for.
  std::memcpy(out, text->c_str(), text->size() + 1);
  return true;
}

bool ReadProductString(const char* key, const char* valueName, char* out, size_t outSize) {
  if (key == nullptr) return false;
  const std::optional<std::string> path = ProductKeyPath(key);
  return path && ReadRegString(path->c_str(), valueName, out, outSize);
}

ZVString ReadRegValue(const ZVString& keyPath, const ZVString& valueName) {
  std::optional<std::string> text =
      ReadText(Hive::kCurrentUser, TextOf(keyPath), TextOf(valueName), kLargeValueBufferSize);
  if (!text) {
    text = ReadText(Hive::kLocalMachine, TextOf(keyPath), TextOf(valueName), kValueBufferSize);
  }
  if (!text) return {};
  return ZVString(text->c_str(), text->size());
}

ZVString ReadSetting(const ZVString& key, const ZVString& valueName) {
  const std::optional<std::string> path = ProductKeyPath(key.c_str());
  if (!path) return {};
  return ReadRegValue(ZVString(path->c_str(), path->size()), valueName);
}

ZVUnicodeString ReadRegWString(HKEY root, const ZVUnicodeString& keyPath,
                               const ZVUnicodeString& valueName) {
  const std::optional<Hive> hive = platform::HiveOfRootKey(root);
  const std::optional<std::string> key = platform::WideToUtf8(keyPath.c_str());
  const std::optional<std::string> name = platform::WideToUtf8(valueName.c_str());
  if (!hive || !key || !name) return {};
  // SIZE_MAX lifts the size limit that the narrow reads apply.
  const std::optional<std::string> text = ReadText(*hive, *key, *name, SIZE_MAX);
  if (!text) return {};
  const std::optional<std::wstring> wide = platform::Utf8ToWide(*text);
  if (!wide) return {};
  return ZVUnicodeString(wide->c_str(), wide->size());
}

bool WriteSetting(const char* key, const char* valueName, const char* text) {
  if (key == nullptr || valueName == nullptr || text == nullptr) return false;
  const std::optional<std::string> path = ProductKeyPath(key);
  // Reads try the current user first, so a value written here takes precedence over the
  // machine-wide one.
  return path && platform::WriteRegistryText(Hive::kCurrentUser, *path, valueName, text);
}

bool WriteSettingString(const ZVString& key, const ZVString& valueName, const ZVString& text) {
  return WriteSetting(key.c_str(), valueName.c_str(), text.c_str());
}

// A full path for calls that take one directly; ReadSetting would add the prefix a second time.
ZVString GetCrashReportKeyPath() {
  return ZVString("Software\\Zorvane\\Common\\Monitoring\\Reports");
}
