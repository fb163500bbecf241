#pragma once
// The library's text settings in the registry. Every setting lives under
// "Software\Zorvane\<key>": read from the current user first, then from the local machine,
// and written for the current user only. Key paths, value names and values are narrow texts
// in the ANSI code page; ReadRegWString reads one root as wide text.
//
// The key is formatted into a key path of at most 259 characters, so a key name longer
// than 242 characters names no key: reads find nothing and writes fail.
//
// None of these report errors beyond their results, and none throws except for running out
// of memory while building a result string.

#include <cstddef>

#include "framework/zv_string.h"
#include "platform/win_types.h"

// Reads a value of at most 10,240 bytes (its text and the terminator) that also fits into
// out's outSize bytes: first from the current user, then from the local machine. On success
// out holds the zero-terminated text. False when neither gives such a value, for null
// pointers and for an outSize of 0; out is then unchanged.
bool ReadRegString(const char* keyPath, const char* valueName, char* out, size_t outSize);
template <size_t N>
bool ReadRegString(const char* keyPath, const char* valueName, char (&out)[N]) {
  return ReadRegString(keyPath, valueName, out, N);
}

// ReadRegString under "Software\Zorvane\<key>".
bool ReadProductString(const char* key, const char* valueName, char* out, size_t outSize);
template <size_t N>
bool ReadProductString(const char* key, const char* valueName, char (&out)[N]) {
  return ReadProductString(key, valueName, out, N);
}

// The value of the current user when it is at most 102,400 bytes, else the local machine's
// when it is at most 10,240 bytes (sizes with the terminator); empty when neither is found.
ZVString ReadRegValue(const ZVString& keyPath, const ZVString& valueName);

// ReadRegValue under "Software\Zorvane\<key>".
ZVString ReadSetting(const ZVString& key, const ZVString& valueName);

// A value of one root (platform::kCurrentUserKey or platform::kLocalMachineKey) as wide
// text; empty when the root, the key or the value is missing or the text is empty.
ZVUnicodeString ReadRegWString(HKEY root, const ZVUnicodeString& keyPath,
                               const ZVUnicodeString& valueName);

// Stores text under "Software\Zorvane\<key>" for the current user, creating the key when
// needed. False for null pointers or when the value cannot be stored.
bool WriteSetting(const char* key, const char* valueName, const char* text);

// The same for string arguments; an empty text is stored as an empty text value.
bool WriteSettingString(const ZVString& key, const ZVString& valueName, const ZVString& text);

// "Software\Zorvane\Common\Monitoring\Reports": the key that holds one subkey per GPU crash
// report.
ZVString GetCrashReportKeyPath();
