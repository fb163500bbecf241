#include "framework/version_info.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CompileDateNumber, FollowsTheDateTextRules) {
  struct Case {
    const char* date;
    uint32_t build;
  };
  const Case cases[] = {
      {"Mar  5 2020", 200305},  // blank-padded day
      {"Dec 31 1999", 991231},  // two-digit year
      {"Jan  1 2000", 101},     // year 00
      {"Sep 30 2031", 310930},  // every month name
      {"Feb 29 2024", 240229},
      {"Apr  1 2024", 240401},
      {"May  1 2024", 240501},
      {"Jun  1 2024", 240601},
      {"Jul  1 2024", 240701},
      {"Aug  1 2024", 240801},
      {"Oct  1 2024", 241001},
      {"Nov  1 2024", 241101},
      {"Foo 12 2021", 210012},   // no month name: month 0
      {"mar  5 2020", 200005},   // month names are case-sensitive
      {"Mar  5 20201", 200305},  // only the first 11 characters count
      {"Mar 5 2020", 0},         // shorter than 11 characters
      {"", 0},
      {nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompileDateNumber(c.date), c.build) << (c.date != nullptr ? c.date : "(null)");
}

TEST(VersionInfo, IsVersionThreeZeroBuiltToday) {
  const VersionInfo& version = ProductVersionInfo();
  EXPECT_EQ(version.major, 3u);
  EXPECT_EQ(version.minor, 0u);
  EXPECT_EQ(version.build, CompileDateNumber(__DATE__));
  // A copy: the packed record's pointer field is not 8-byte aligned, so no reference to it.
  const char* const notice = version.legal_notice;
  ASSERT_NE(notice, nullptr);
  EXPECT_GT(std::strlen(notice), 0u);
}

}  // namespace
