/*
 * Exercises the registry readers and writers against a temporary registry: values are seeded
 * straight through the platform layer and read back through the framework functions. The same
 * value name is often seeded in both hives with different text, so the text that comes back shows
 * which hive answered. The tests cover lookup order, the largest value each reader accepts, and
 * the refusal of overlong or null names. Each test creates its TemporaryRegistry before anything
 * is seeded or written.
 */
#include "framework/registry_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/platform/temporary_registry.h"

namespace {

using platform::Hive;

constexpr char kCommon[] = "Software\\Zorvane\\Common";

// A failed write ends only this helper: the failure is recorded, and the calling test runs on to
// its expectations.
void Seed(Hive hive, const char* value_name, const std::string& text) {
  ASSERT_TRUE(platform::WriteRegistryText(hive, kCommon, value_name, text));
}

TEST(RegistryAccess, CurrentUserFirstThenLocalMachineWritesToCurrentUser) {
  TemporaryRegistry registry;
  Seed(Hive::kLocalMachine, "Both", "machine");
  Seed(Hive::kCurrentUser, "Both", "user");
  Seed(Hive::kLocalMachine, "Machine Only", "machine");

  char out[260] = {};
  EXPECT_TRUE(ReadProductString("Common", "Both", out));
  EXPECT_STREQ(out, "user");
  // This reader takes the full key path, where ReadProductString takes only the part below
  // Software\Zorvane. The lower-case name still finds the value, and the current user has none, so
  // the machine's answers.
  EXPECT_TRUE(ReadRegString(kCommon, "machine only", out));
  EXPECT_STREQ(out, "machine");
  EXPECT_FALSE(ReadProductString("Common", "Missing", out));
  EXPECT_EQ(ReadSetting("Common", "Both"), ZVString("user"));
  EXPECT_EQ(ReadRegValue(kCommon, "Machine Only"), ZVString("machine"));
  EXPECT_TRUE(ReadSetting("Common", "Missing").IsEmpty());

  // The write lands in the current user's hive and from then on hides the machine's value, which
  // stays as it was.
  EXPECT_TRUE(WriteSetting("Common", "Machine Only", "written"));
  EXPECT_EQ(ReadSetting("Common", "Machine Only"), ZVString("written"));
  EXPECT_EQ(platform::ReadRegistryText(Hive::kLocalMachine, kCommon, "Machine Only"), "machine");

  EXPECT_TRUE(WriteSettingString("Zorvane Kestrova VII for Windows", "Forced CPU", "yes"));
  EXPECT_EQ(ReadSetting("Zorvane Kestrova VII for Windows", "forced cpu"), ZVString("yes"));
  // An empty value still counts as present: the read succeeds with empty text, while a missing
  // value makes it fail.
  EXPECT_TRUE(WriteSettingString("Common", "Empty", ZVString()));
  EXPECT_TRUE(ReadProductString("Common", "Empty", out));
  EXPECT_STREQ(out, "");

  const ZVUnicodeString key(L"Software\\Zorvane\\Common");
  Seed(Hive::kLocalMachine, "Install Path 64", "/opt/caf\xC3\xA9");
  EXPECT_EQ(ReadRegWString(platform::kLocalMachineKey, key, L"Install Path 64"),
            ZVUnicodeString(L"/opt/caf\u00e9"));
  // The wide reader looks only under the root it is given, so a value seeded for the machine is
  // not found here.
  EXPECT_TRUE(ReadRegWString(platform::kCurrentUserKey, key, L"Install Path 64").IsEmpty());
  EXPECT_TRUE(ReadRegWString(nullptr, key, L"Install Path 64").IsEmpty());
  EXPECT_EQ(GetCrashReportKeyPath(), ZVString("Software\\Zorvane\\Common\\Monitoring\\Reports"));
}

TEST(RegistryAccess, ValueSizeLimits) {
  TemporaryRegistry registry;
  const std::string large(50000, 'u');
  Seed(Hive::kCurrentUser, "Large", large);
  Seed(Hive::kLocalMachine, "Large", "short");
  Seed(Hive::kLocalMachine, "Machine Large", large);
  // With its terminator this value takes 102401 bytes and reads back empty; the 102399 characters
  // of Largest make exactly 102400 and are returned whole.
  Seed(Hive::kCurrentUser, "Huge", std::string(102400, 'h'));
  Seed(Hive::kCurrentUser, "Largest", std::string(102399, 'l'));
  Seed(Hive::kCurrentUser, "Buffer Full", std::string(10239, 'b'));

  // The larger retry is for the current user only.
  EXPECT_EQ(ReadSetting("Common", "Large"), ZVString(large.c_str()));
  EXPECT_TRUE(ReadSetting("Common", "Machine Large").IsEmpty());
  EXPECT_EQ(ReadSetting("Common", "Largest").Length(), 102399u);
  EXPECT_TRUE(ReadSetting("Common", "Huge").IsEmpty());

  // The narrow reader takes no value beyond its own buffer or the caller's.
  std::vector<char> out(200000, '?');
  // The user's 50000 characters are passed over although out could hold them, and the lookup goes
  // on to the machine's value.
  EXPECT_TRUE(ReadProductString("Common", "Large", out.data(), out.size()));
  EXPECT_STREQ(out.data(), "short");
  EXPECT_TRUE(ReadProductString("Common", "Buffer Full", out.data(), out.size()));
  EXPECT_EQ(std::strlen(out.data()), 10239u);
  EXPECT_FALSE(ReadProductString("Common", "Machine Large", out.data(), out.size()));

  Seed(Hive::kCurrentUser, "Fits", std::string(259, 'f'));
  Seed(Hive::kCurrentUser, "Too Long", std::string(260, 't'));
  char small[260];
  // The fill shows that a refused read leaves the caller's buffer untouched: 260 characters need
  // 261 bytes, 259 just fit.
  std::memset(small, '?', sizeof small);
  EXPECT_FALSE(ReadProductString("Common", "Too Long", small));
  EXPECT_EQ(small[0], '?');
  EXPECT_TRUE(ReadProductString("Common", "Fits", small));
  EXPECT_EQ(std::strlen(small), 259u);
}

TEST(RegistryAccess, KeyNamesBeyondTheKeyPathBufferAndNullPointers) {
  TemporaryRegistry registry;
  const std::string longest(242, 'k');
  const std::string too_long(243, 'k');
  char out[260];
  EXPECT_TRUE(WriteSetting(longest.c_str(), "v", "1"));
  EXPECT_TRUE(ReadProductString(longest.c_str(), "v", out));
  EXPECT_FALSE(WriteSetting(too_long.c_str(), "v", "1"));
  EXPECT_FALSE(WriteSettingString(too_long.c_str(), "v", "1"));
  // Cut to fit, the long key path would name the key just written; it must not be read.
  EXPECT_FALSE(ReadProductString(too_long.c_str(), "v", out));
  EXPECT_TRUE(ReadSetting(too_long.c_str(), "v").IsEmpty());

  EXPECT_FALSE(WriteSetting(nullptr, "v", "1"));
  EXPECT_FALSE(WriteSetting("Common", nullptr, "1"));
  EXPECT_FALSE(WriteSetting("Common", "v", nullptr));
  EXPECT_FALSE(ReadProductString(nullptr, "v", out));
  EXPECT_FALSE(ReadProductString("Common", nullptr, out));
  EXPECT_FALSE(ReadRegString(kCommon, "v", nullptr, 260));
  EXPECT_FALSE(ReadRegString(kCommon, "v", out, 0));
}

}  // namespace
