/*
 * Builds the module's one version record: a constructor at load time turns the compiler's date
 * text into the build number, and readers then get the shared record by reference. InitVersionInfo
 * must run before the build field is read, since it is 0 until then.
 */
#include "framework/version_info.h"

#include <cstring>

#include "framework/static_init_order.h"

namespace {

constexpr char kLegalNotice[] =
    "Copyright (C) Zorvane. All rights reserved. This product is protected by copyright law "
    "and international treaties.";

VersionInfo version_info{3, 0, 0, kLegalNotice};

// Decimal value of a two-character field; leading blanks are skipped, and the value
// ends at the first character that is not a digit.
uint32_t FieldValue(const char* field) {
  int i = 0;
  while (i < 2 && field[i] == ' ') ++i;
  uint32_t value = 0;
  for (; i < 2 && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return value;
}

// The record starts from constants, so no later static initializer overwrites the build number
// stored here.
__attribute__((constructor(kInitVersionInfo))) void RunInitVersionInfo() {
  InitVersionInfo();
}

}  // namespace

uint32_t CompileDateNumber(const char* date) {
  if (date == nullptr) return 0;
  char text[12] = {};
  std::strncpy(text, date, 11);
  if (std::strlen(text) < 11) return 0;
  text[3] = '\0';
  text[6] = '\0';
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  uint32_t month = 0;
  for (uint32_t m = 0; m < 12 && month == 0; ++m)
    if (std::strcmp(text, kMonths[m]) == 0) month = m + 1;
  const uint32_t day = FieldValue(text + 4);
  // Offset 9 takes the last two year digits: "Mar  5 2020" gives year 20, month 3, day 5, hence
  // 200305.
  const uint32_t year = FieldValue(text + 9);
  return (year * 100 + month) * 100 + day;
}

void InitVersionInfo() {
  version_info.build = CompileDateNumber(__DATE__);
}

const VersionInfo& ProductVersionInfo() {
  return version_info;
}
