/*
 * Tests the text form of a registry hive, which HiveContents builds with Set and Serialize and
 * reads back with Parse and Find. The file starts with a version header, followed by bracketed key
 * paths and name=value lines. Characters that carry meaning in that form must survive escaping,
 * and damaged text must give an error message instead of contents.
 */
#include "platform/hive_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::HiveContents;

TEST(HiveFormat, AwkwardTextsSurviveARoundTrip) {
  struct Case {
    std::string path, name, text;
  };
  // Names and texts here contain the format's own marks. The name %41 has to return as those three
  // characters and not as the letter A.
  const Case cases[] = {
      {"Software\\Zorvane\\Common", "Forced CPU", "yes"},
      {"A]B", "=x=", "line one\nline two\r\t"},
      {"Percent", "%41", "100% sure"},
      {"Starts", "[not a key", "#not a comment"},
      {"Starts", "#hash", ""},
      {"Unicode", "", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"Nul", "z", std::string("a\0b", 3)},
  };
  HiveContents hive;
  for (const Case& c : cases) hive.Set(c.path, c.name, c.text);
  const std::string file = hive.Serialize();

  std::string error;
  const auto parsed = HiveContents::Parse(file, &error);
  ASSERT_TRUE(parsed) << error << "\n" << file;
  for (const Case& c : cases) {
    const std::string* text = parsed->Find(c.path, c.name);
    ASSERT_NE(text, nullptr) << c.path << " / " << c.name;
    EXPECT_EQ(*text, c.text) << c.path << " / " << c.name;
  }
  // Serializing the parsed contents must reproduce the file byte for byte.
  EXPECT_EQ(parsed->Serialize(), file);
}

TEST(HiveFormat, PathsAndNamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HiveContents hive;
  // Leading, doubled and trailing backslashes are dropped, so the next call reaches this same key.
  hive.Set("\\Software\\\\Zorvane\\Common\\", "Knobs Drag Vertical", "no");
  hive.Set("software\\zorvane\\COMMON", "knobs drag vertical", "yes");
  hive.Set("Software\\Zorvane\\Common\\Monitoring\\Reports\\0002", "Shown", "false");
  hive.Set("Software\\Zorvane\\Common\\Monitoring\\Reports\\0001\\Deeper", "x", "y");

  const std::string* text = hive.Find("Software\\Zorvane\\Common", "KNOBS DRAG VERTICAL");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "yes");
  EXPECT_NE(hive.Serialize().find("[Software\\Zorvane\\Common]\nKnobs Drag Vertical=yes\n"),
            std::string::npos);
  // 0002 was set first, so the list comes back sorted. 0001 is listed although it holds no value
  // of its own, while its child Deeper is not a direct subkey.
  EXPECT_EQ(hive.Subkeys("software\\zorvane\\common\\monitoring\\reports"),
            (std::vector<std::string>{"0001", "0002"}));
  EXPECT_TRUE(hive.Subkeys("Software\\Missing").empty());
}

TEST(HiveFormat, DamagedFilesAreCorrupt) {
  const char* const files[] = {
      "",
      "[A]\nx=1\n",
      "#kestrova registry hive 2\n[A]\n",
      "#kestrova registry hive 1\nx=1\n",
      "#kestrova registry hive 1\n[A]\nno equals sign\n",
      "#kestrova registry hive 1\n[A\n",
      "#kestrova registry hive 1\n[A]\nx=%4\n",
      "#kestrova registry hive 1\n[A]\nx=%zz\n",
      "#kestrova registry hive 1\n[A]\nx=cut",
  };
  for (const char* file : files) {
    std::string error;
    EXPECT_FALSE(HiveContents::Parse(file, &error)) << file;
    EXPECT_FALSE(error.empty()) << file;
  }
  // Blank lines and # lines are skipped, and a caller that wants no message may pass nullptr.
  EXPECT_TRUE(HiveContents::Parse("#kestrova registry hive 1\n\n# note\n[A]\nx=1\n", nullptr));
}

}  // namespace
