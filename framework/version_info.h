#pragma once
// The product version record: version 3.0 and a build number made from the build date.

#include <cstdint>

#pragma pack(push, 4)
struct VersionInfo {
  uint32_t major;
  uint32_t minor;
  uint32_t build;            // YYMMDD of the build date
  const char* legal_notice;  // zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(VersionInfo) == 20);

// The build number YYMMDD from a compile-date text such as "Mar  5 2020" (month
// abbreviation, day right-aligned in two characters, four-digit year). A text shorter
// than 11 characters gives 0; a month name that is not one of the twelve gives month 0.
uint32_t CompileDateNumber(const char* date);

// Fills the process's version record; run once when the module is loaded.
void InitVersionInfo();

// The process's version record.
const VersionInfo& ProductVersionInfo();
