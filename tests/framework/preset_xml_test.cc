/*
 * Drives the preset writer and reader through real files in a temporary folder, and the
 * element-level readers through XML parsed from strings. Small builders make typed values and put
 * them into a record with fixed names; the write tests compare the exact text or load it back, and
 * the read tests feed in hand-written XML. The file-level calls take no store, so texts, links and
 * lists come back from them with index -1 and size 0, while the fixture's store receives them as
 * blocks. Failure is tested as closely as success: a refused write keeps the old file, and a
 * refused file read leaves the caller's record as it was.
 */
#include "framework/preset_xml.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/effect_data.h"
#include "tests/support/decimal_comma_locale.h"
#include "tests/support/temporary_folder.h"

namespace {

using test_support::ReadText;
using test_support::TemporaryFolder;

// The braces zero the payload, so a value built from a type alone is a flag that is off, a number
// 0 or a type without data. The comparisons of whole payloads further down rely on this.
ParamValue Value(uint32_t type) {
  ParamValue value{};
  value.type = type;
  return value;
}

ParamValue Point(float x, float y) {
  ParamValue value = Value(kParamPoint);
  value.payload.point[0] = x;
  value.payload.point[1] = y;
  return value;
}

// Serves choices and colours alike: both go in through the choice member, and the type alone tells
// them apart.
ParamValue Int(uint32_t type, int32_t number) {
  ParamValue value = Value(type);
  value.payload.choice = number;
  return value;
}

ParamValue Slider(float number) {
  ParamValue value = Value(kParamFloat);
  value.payload.slider = number;
  return value;
}

// The ampersand and the quotes in the name make the writer escape them whenever this record is
// saved. Nothing here checks the number of values against the room in the record, so callers pass
// short lists.
PresetRecord Record(std::initializer_list<ParamValue> values) {
  PresetRecord record{};
  std::strcpy(record.Name, "Warm & \"soft\"");
  std::strcpy(record.LibraryName, "Zorvane Kestrova VII");
  std::strcpy(record.EffectName, "Detail by Luma");
  for (const ParamValue& value : values) record.values[record.count++] = value;
  return record;
}

// The names are pasted straight after the tag name, so a caller starts them with a blank and
// escapes them itself.
std::string Preset(const std::string& body, const std::string& names = "") {
  return "<?xml version=\"1.0\" ?>\n<Preset" + names + ">\n" + body + "</Preset>\n";
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The document of a text, for the element-level readers.
struct Parsed {
  // The document owns the elements, so the pointer from root() is good only while this object
  // lives; the tests keep it in a local for that reason.
  explicit Parsed(const std::string& text) { document.Parse(text.c_str()); }
  const TiXmlElement* root() const { return document.RootElement(); }
  TiXmlDocument document;
};

TEST(PresetXmlWrite, WritesTheDocumentAsTheFileFormatGivesIt) {
  TemporaryFolder folder;
  ParamValue flag = Value(kParamBool);
  // Any non-zero byte counts as on: 2 goes in here and value="1" is expected in the file.
  flag.payload.bytes[0] = 2;
  ParamValue text = Value(kParamText);
  // A block number has no meaning outside its store, so the file is expected to hold an empty
  // value instead of 4 or 10.
  text.payload.block = {4, 10};
  const PresetRecord record =
      Record({Point(0.25f, 0.75f), Int(kParamChoice, -1), Slider(0.1234567f),
              Int(kParamColour, 0x00FF0000), flag, Value(kParamGroup), text, Value(kParamWideText),
              Value(kParamEffectLink), Value(kParamEffectList)});
  const std::string path = folder.File("warm.fxpkv7c");
  ASSERT_TRUE(PresetXml::Write(path.c_str(), &record));
  // Compares the whole text, so a change in attribute order, indentation or number format shows up
  // here. TinyXML puts a value that holds a double quote between single quotes, which is why Name
  // alone has them. Floats have six decimals (0.1234567 becomes 0.123457) and colours are decimal
  // (0x00FF0000 becomes 16711680).
  EXPECT_EQ(ReadText(path),
            "<?xml version=\"1.0\" standalone=\"no\" ?>\n"
            "<!-- Effect's Preset File -->\n"
            "<Preset Name='Warm &amp; &quot;soft&quot;' LibraryName=\"Zorvane Kestrova VII\" "
            "EffectName=\"Detail by Luma\">\n"
            "    <parameter type=\"0\" x=\"0.250000\" y=\"0.750000\" />\n"
            "    <parameter type=\"1\" value=\"-1\" />\n"
            "    <parameter type=\"2\" value=\"0.123457\" />\n"
            "    <parameter type=\"3\" value=\"16711680\" />\n"
            "    <parameter type=\"4\" value=\"1\" />\n"
            "    <parameter type=\"5\" />\n"
            "    <parameter type=\"6\" value=\"\" />\n"
            "    <parameter type=\"7\" value=\"\" />\n"
            "    <parameter type=\"9\" />\n"
            "    <parameter type=\"11\" />\n"
            "</Preset>\n");
}

TEST(PresetXmlWrite, EveryValueComesBack) {
  TemporaryFolder folder;
  ParamValue on = Value(kParamBool);
  on.payload.bytes[0] = 1;
  ParamValue text = Value(kParamWideText);
  text.payload.block = {3, 12};
  // Holds edge values of the known types as well as 8, 10 and 42, whose type number has to survive
  // although no data goes with it.
  PresetRecord record =
      Record({Point(-1.5f, 1e6f), Int(kParamChoice, 7), Slider(0.5f), Slider(1.0f / 3.0f),
              Int(kParamColour, 0x00C08040), Int(kParamColour, -1), on, Value(kParamBool),
              Value(kParamGroup), Value(kParamText), text, Value(8), Value(kParamEffectLink),
              Value(10), Value(kParamEffectList), Value(42)});
  const std::string path = folder.File("all.fxpkv7a");
  ASSERT_TRUE(PresetXml::Write(path.c_str(), &record));

  PresetRecord read{};
  ASSERT_TRUE(PresetXml::Read(path.c_str(), &read));
  EXPECT_STREQ(read.Name, record.Name);
  EXPECT_STREQ(read.LibraryName, record.LibraryName);
  EXPECT_STREQ(read.EffectName, record.EffectName);
  ASSERT_EQ(read.count, record.count);
  for (int i = 0; i < record.count; ++i) {
    const ParamValue& expected = record.values[i];
    const ParamValue& got = read.values[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(got.type, expected.type);
    switch (expected.type) {
      case kParamPoint:
        // Exact equality works because -1.5 and 1000000 lose nothing in six decimals.
        EXPECT_EQ(got.payload.point[0], expected.payload.point[0]);
        EXPECT_EQ(got.payload.point[1], expected.payload.point[1]);
        break;
      case kParamFloat:
        // Six decimals are off by at most half of the last digit, 5e-7. One third is written as
        // 0.333333 and returns about 3.3e-7 too small.
        EXPECT_NEAR(got.payload.slider, expected.payload.slider, 5e-7);
        break;
      case kParamChoice:
      case kParamColour:
      case kParamBool:
        // Compares all eight bytes, so the reader must also leave the part of the payload that a
        // four-byte number or a flag does not use at zero.
        EXPECT_EQ(std::memcmp(&got.payload, &expected.payload, 8), 0);
        break;
      case kParamText:
      case kParamWideText:
      case kParamEffectLink:
      case kParamEffectList:
        // Read is given no store to put data in, so even the text that had a block when written
        // returns as index -1 with size 0.
        EXPECT_EQ(got.payload.block.index, -1);
        EXPECT_EQ(got.payload.block.size, 0u);
        break;
      default:
        // Groups and the types 8, 10 and 42 land here; their payload must be all zero.
        EXPECT_EQ(std::memcmp(got.payload.bytes, ParamPayload{}.bytes, 8), 0);
    }
  }
}

TEST(PresetXmlWrite, NumbersIgnoreALocaleWithADecimalComma) {
  // Has to stand before both the write and the read, since it is the locale in force during those
  // calls that could turn 0.25 into 0,25 or stop parsing at the point.
  const test_support::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << locale.reason();
  TemporaryFolder folder;
  const PresetRecord record = Record({Point(0.25f, -1.5f), Slider(0.1234567f)});
  const std::string path = folder.File("comma.prs");
  ASSERT_TRUE(PresetXml::Write(path.c_str(), &record));
  const std::string text = ReadText(path);
  EXPECT_NE(text.find("x=\"0.250000\" y=\"-1.500000\""), std::string::npos) << text;
  EXPECT_NE(text.find("value=\"0.123457\""), std::string::npos) << text;
  PresetRecord read{};
  ASSERT_TRUE(PresetXml::Read(path.c_str(), &read));
  EXPECT_EQ(read.values[0].payload.point[0], 0.25f);
  EXPECT_EQ(read.values[0].payload.point[1], -1.5f);
  // The expected number is the rounded one from the file, not the 0.1234567 that was written.
  EXPECT_EQ(read.values[1].payload.slider, 0.123457f);
}

TEST(PresetXmlWrite, RefusesWhatCouldNotBeReadBack) {
  struct Case {
    const char* what;
    PresetRecord record;
  };
  const auto named = [](int field, const char* name) {
    // One value is needed because a preset without values does not load, which would hide the
    // result for the name.
    PresetRecord record = Record({Slider(0.5f)});
    char* fields[] = {record.Name, record.LibraryName, record.EffectName};
    // Copies the text at once, so a name may come from a temporary string. The longest one used is
    // 259 characters plus the terminator.
    std::strcpy(fields[field], name);
    return record;
  };
  const Case refused[] = {
      {"Latin-1 name", named(0, "Caf\xe9")},
      {"Latin-1 library name", named(1, "Zorvane \xc4")},
      {"cut UTF-8 effect name", named(2, "Detail \xc3")},
      {"NaN float", Record({Slider(0.5f), Slider(NAN)})},
      {"infinite float", Record({Slider(-INFINITY)})},
      {"infinite point", Record({Point(0.5f, INFINITY)})},
      {"NaN point", Record({Point(NAN, 0.5f)})},
  };
  TemporaryFolder folder;
  // The old contents show that a refusal comes before the target is touched: a writer that emptied
  // the file first would fail the comparison in the loop.
  const std::string path = folder.Write("kept.prs", "old contents");
  for (const Case& c : refused) {
    EXPECT_FALSE(PresetXml::Write(path.c_str(), &c.record)) << c.what;
    EXPECT_EQ(ReadText(path), "old contents") << c.what;
  }

  // What is written loads again, names as they were.
  const Case kept[] = {
      {"UTF-8 names", named(0, "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac")},
      {"markup and blanks", named(1, "a<b>&'\"c\"' \t\n\r end")},
      {"longest name", named(2, std::string(259, 'n').c_str())},
      {"a count past the hundred values",
       [] {
         PresetRecord record = Record({Slider(0.5f)});
         // The count claims more values than the record has room for. The write must still succeed
         // and give a file that loads.
         record.count = 150;
         return record;
       }()},
  };
  for (const Case& c : kept) {
    ASSERT_TRUE(PresetXml::Write(path.c_str(), &c.record)) << c.what;
    PresetRecord read{};
    ASSERT_TRUE(PresetXml::Read(path.c_str(), &read)) << c.what;
    EXPECT_STREQ(read.Name, c.record.Name) << c.what;
    EXPECT_STREQ(read.LibraryName, c.record.LibraryName) << c.what;
    EXPECT_STREQ(read.EffectName, c.record.EffectName) << c.what;
  }
}

// Writing and reading differ on purpose here: a record without values is written successfully, but
// the reader wants at least one value and returns false.
TEST(PresetXmlWrite, EmptyRecordWritesNoValuesAndDoesNotLoadBack) {
  TemporaryFolder folder;
  const PresetRecord record = Record({});
  const std::string path = folder.File("empty.prs");
  ASSERT_TRUE(PresetXml::Write(path.c_str(), &record));
  EXPECT_EQ(ReadText(path).find("<parameter"), std::string::npos);
  PresetRecord read{};
  EXPECT_FALSE(PresetXml::Read(path.c_str(), &read));
}

TEST(PresetXmlWrite, ReplacesAnOldFileWholeAndFailsWithoutLeavingAnything) {
  TemporaryFolder folder;
  const std::string path = folder.Write("old.prs", "old contents");
  const PresetRecord record = Record({Slider(0.5f)});
  ASSERT_TRUE(PresetXml::Write(path.c_str(), &record));
  EXPECT_NE(ReadText(path).find("value=\"0.500000\""), std::string::npos);

  // A folder in the file's place, a missing folder, null arguments.
  const std::string taken = folder.File("taken.prs");
  // A folder of that name cannot be replaced by a file, so the write fails at its target and has
  // to leave the folder standing.
  std::filesystem::create_directory(taken);
  EXPECT_FALSE(PresetXml::Write(taken.c_str(), &record));
  EXPECT_TRUE(std::filesystem::is_directory(taken));
  EXPECT_FALSE(PresetXml::Write(folder.File("missing/x.prs").c_str(), &record));
  EXPECT_FALSE(PresetXml::Write(nullptr, &record));
  EXPECT_FALSE(PresetXml::Write(path.c_str(), nullptr));
  // Counts the entries directly in the folder, so a leftover temporary file or a newly made
  // "missing" folder would raise the number above 2.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++files;
  EXPECT_EQ(files, 2);  // old.prs and taken.prs, no temporary file left behind
}

TEST(PresetXmlRead, ValuesFollowTheAttributeRules) {
  TemporaryFolder folder;
  // The two lengths sit on either side of the limit. A name of 259 characters is kept whole, while
  // one of 260 is dropped and read as empty, not cut short.
  const std::string long_name(260, 'n');
  const std::string longest_name(259, 'n');
  const std::string path = folder.Write(
      "rules.prs",
      Preset("<Other type=\"2\" value=\"0.9\"/>"     // before the first parameter: not read
             "<parameter/>"                          // no type: a point at (0, 0)
             "<Other type=\"1\" value=\" 12abc\"/>"  // after it, whatever the name
             "<parameter type=\"abc\" x=\"0.5\"/>"   // no number: 0, a point
             "<parameter type=\"4\" value=\"-3\"/>"
             "<parameter type=\"2\"/>"
             "<parameter type=\"6\" value=\"text\"/>",
             " Name=\"" + long_name + "\" LibraryName=\"" + longest_name + "\""));
  PresetRecord read{};
  // A stale count must be replaced: the result is 6 values, not 56.
  read.count = 50;
  ASSERT_TRUE(PresetXml::Read(path.c_str(), &read));
  EXPECT_STREQ(read.Name, "");
  EXPECT_EQ(std::string(read.LibraryName), longest_name);
  EXPECT_STREQ(read.EffectName, "");
  ASSERT_EQ(read.count, 6);
  EXPECT_EQ(read.values[0].type, kParamPoint);
  EXPECT_EQ(read.values[0].payload.point[0], 0.0f);
  EXPECT_EQ(read.values[1].type, kParamChoice);
  // The number " 12abc" is read as 12: the leading blank is skipped and parsing ends at the first
  // letter.
  EXPECT_EQ(read.values[1].payload.choice, 12);
  EXPECT_EQ(read.values[2].type, kParamPoint);
  EXPECT_EQ(read.values[2].payload.point[0], 0.5f);
  // For a flag value any number but 0 is on, so -3 gives 1. The Visible attribute of a link
  // follows another rule, where a negative number means 0.
  EXPECT_EQ(read.values[3].payload.flag, 1);
  EXPECT_EQ(read.values[4].payload.slider, 0.0f);
  EXPECT_EQ(read.values[5].payload.block.index, -1);
}

TEST(PresetXmlRead, KeepsTheFirstHundredValues) {
  TemporaryFolder folder;
  std::string body;
  for (int i = 0; i < 120; ++i)
    body += "<parameter type=\"1\" value=\"" + std::to_string(i) + "\"/>";
  const std::string path = folder.Write("many.prs", Preset(body));
  PresetRecord read{};
  ASSERT_TRUE(PresetXml::Read(path.c_str(), &read));
  // The file numbers its values from 0 to 119. The surplus is cut from the end without failing the
  // read, so the last slot holds 99.
  ASSERT_EQ(read.count, 100);
  EXPECT_EQ(read.values[99].payload.choice, 99);
}

TEST(PresetXmlRead, RefusesBadFilesWithoutTouchingTheRecord) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string value = "<parameter type=\"2\" value=\"0.5\"/>";
  // Each text breaks one rule. The truncated one ends after 40 characters, in the middle of the
  // first parameter tag; the oversized one holds a good value behind 320,000 bytes of comments, so
  // only its length can refuse it; 1e39 is a proper number but lies above the largest float, about
  // 3.4e38.
  const Case cases[] = {
      {"empty file", ""},
      {"not XML", "this is not a preset"},
      {"truncated", Preset(value).substr(0, 40)},
      {"no Preset element", "<Other>" + value + "</Other>"},
      {"Preset without values", Preset("", " Name=\"named\"")},
      {"deep nesting", Preset(Repeat("<parameter>", 5000) + Repeat("</parameter>", 5000))},
      {"oversized", Preset(Repeat("<!-- padding -->", 20000) + value)},
      {"not UTF-8", Preset(value, " Name=\"\xff\xfe\"")},
      {"NaN float", Preset("<parameter type=\"2\" value=\"nan\"/>")},
      {"infinite float", Preset("<parameter type=\"2\" value=\"-inf\"/>")},
      {"float out of range", Preset("<parameter type=\"2\" value=\"1e39\"/>")},
      {"NaN point", Preset("<parameter type=\"0\" x=\"0.5\" y=\"NAN\"/>")},
  };
  TemporaryFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.Write("bad.prs", c.text);
    // Starts from a filled record, so a reader that stored names or values before finding the
    // fault would change bytes and fail the comparison.
    PresetRecord record = Record({Slider(0.25f)});
    const PresetRecord before = record;
    EXPECT_FALSE(PresetXml::Read(path.c_str(), &record)) << c.what;
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << c.what;
  }
  PresetRecord record{};
  EXPECT_FALSE(PresetXml::Read(folder.File("missing.prs").c_str(), &record));
  EXPECT_FALSE(PresetXml::Read(folder.path().c_str(), &record));
  // Neither a FIFO without a writer nor a device makes the reader wait.
  const std::string fifo = folder.File("fifo.prs");
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would hang
  // the test here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(PresetXml::Read(fifo.c_str(), &record));
  // This device delivers zero bytes without end, so reading up to the end of the file would never
  // finish.
  EXPECT_FALSE(PresetXml::Read("/dev/zero", &record));
  EXPECT_FALSE(PresetXml::Read(nullptr, &record));
  // The file itself is good, which leaves the null record as the only cause of the failure.
  EXPECT_FALSE(PresetXml::Read(folder.Write("ok.prs", Preset(value)).c_str(), nullptr));
}

class PresetXmlBlocks : public ::testing::Test {
 protected:
  // The store is given back through Release, not delete. Pointers obtained from Block belong to
  // the store and are used only inside the test body.
  ~PresetXmlBlocks() override { store_->Release(); }

  // The cast is unchecked, so T must fit the type of the value: char for 6, wchar_t for 7,
  // EffectLinkRecord for 9 and EffectLinkList for 11.
  template <class T>
  const T* Block(const ParamValue& value) const {
    return static_cast<const T*>(store_->GetBlockData(value.payload.block.index));
  }

  host::EffectData* store_ = new host::EffectData();
};

TEST_F(PresetXmlBlocks, TextsGoIntoBlocksOfTheStore) {
  const Parsed parsed(
      "<List><parameter type=\"6\" value=\"h\xc3\xa9llo\"/><parameter type=\"7\" "
      "value=\"h\xc3\xa9llo\"/><parameter type=\"6\"/></List>");
  PresetRecord list{};
  list.values[0] = Slider(0.5f);
  list.count = 1;  // appended to
  ASSERT_TRUE(PresetXml::ReadParameters(parsed.root(), &list, store_));
  ASSERT_EQ(list.count, 4);
  // The size in the value leaves out the terminator, while the block in the store includes it. The
  // é takes two bytes in UTF-8, hence 6 and 7 here, but is one wide character, hence 5 below.
  EXPECT_EQ(list.values[1].payload.block.size, 6u);
  EXPECT_STREQ(Block<char>(list.values[1]), "h\xc3\xa9llo");
  EXPECT_EQ(store_->GetBlockSize(list.values[1].payload.block.index), 7u);
  EXPECT_EQ(list.values[2].payload.block.size, 5u);
  EXPECT_STREQ(Block<wchar_t>(list.values[2]), L"h\u00e9llo");
  EXPECT_EQ(list.values[3].payload.block.size, 0u);
  // A missing value attribute still yields a block with an empty text, not a null pointer, which
  // this comparison would reject.
  EXPECT_STREQ(Block<char>(list.values[3]), "");
}

TEST_F(PresetXmlBlocks, LinksAndListsGoIntoOwnedRecords) {
  const std::string link =
      "<parameter type=\"9\" LibraryName=\"Zorvane Kestrova II\" EffectName=\"Chroma Key\" "
      "Visible=\"0\"><parameter type=\"2\" value=\"0.25\"/><parameter type=\"6\" "
      "value=\"nested\"/></parameter>";
  const std::string list =
      "<parameter type=\"11\"><Entry EffectName=\"A\"/><parameter type=\"3\" "
      "EffectName=\"B\"/><parameter EffectName=\"C\" Visible=\"7\"/></parameter>";
  const Parsed parsed("<List>" + link + list + "</List>");
  PresetRecord values{};
  ASSERT_TRUE(PresetXml::ReadParameters(parsed.root(), &values, store_));
  ASSERT_EQ(values.count, 2);

  EXPECT_EQ(values.values[0].payload.block.size, 1220u);
  const EffectLinkRecord* record = Block<EffectLinkRecord>(values.values[0]);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->LibraryName, "Zorvane Kestrova II");
  EXPECT_STREQ(record->EffectName, "Chroma Key");
  EXPECT_EQ(record->flags, 0u);
  ASSERT_EQ(record->count, 2);
  EXPECT_EQ(record->values[0].payload.slider, 0.25f);
  EXPECT_EQ(record->values[1].payload.block.index, -1);  // no store inside a link
  EXPECT_EQ(record->effect, nullptr);

  EXPECT_EQ(values.values[1].payload.block.size, 24u);
  const EffectLinkList* entries = Block<EffectLinkList>(values.values[1]);
  ASSERT_NE(entries, nullptr);
  // Entry A stands before the first parameter child and is skipped. C has no type and B has type
  // 3, which makes no difference: inside a list each child is read as a link.
  ASSERT_EQ(entries->size(), 2u);  // from the first parameter child on
  EXPECT_STREQ((*entries)[0].EffectName, "B");
  EXPECT_EQ((*entries)[0].flags, 1u);
  EXPECT_STREQ((*entries)[1].EffectName, "C");
  EXPECT_EQ((*entries)[1].flags, 1u);
}

// A link takes up to 82 values: 82 load, 83 make the call fail with a count of 0. Visible gives 1
// when absent or positive and 0 for 0 or -2.
TEST(PresetXmlLink, NamesVisibilityAndTheValueLimit) {
  struct Case {
    std::string attributes;
    int values;
    bool result;
    uint32_t flags;
    int count;
  };
  const std::string long_name(150, 'x');
  const Case cases[] = {
      {"", 0, true, 1, 0},
      {" Visible=\"0\"", 1, true, 0, 1},
      {" Visible=\"-2\"", 82, true, 0, 82},
      {" Visible=\"1\" LibraryName=\"" + long_name + "\"", 83, false, 1, 0},
      {" Visible=\"7\"", 120, false, 1, 0},
  };
  for (const Case& c : cases) {
    const Parsed parsed("<parameter type=\"9\" EffectName=\"Touch Up\"" + c.attributes + ">" +
                        Repeat("<parameter type=\"1\" value=\"3\"/>", c.values) + "</parameter>");
    EffectLinkRecord link{};
    // Fills the record with junk so that the checks below prove ReadLink sets these fields itself,
    // including the empty library name and the null pointers. This holds for failing calls too:
    // names and flags are filled in, unlike Read, which leaves its record alone on failure.
    std::memset(&link, 0x5A, sizeof link);
    EXPECT_EQ(PresetXml::ReadLink(parsed.root(), &link), c.result) << c.attributes;
    EXPECT_EQ(link.flags, c.flags) << c.attributes;
    EXPECT_EQ(link.count, c.count) << c.attributes;
    EXPECT_STREQ(link.EffectName, "Touch Up");
    // A library name of 150 characters is cut to 99 here, whereas an overlong name in the Preset
    // element is dropped entirely.
    EXPECT_EQ(std::strlen(link.LibraryName),
              c.attributes.find("LibraryName") != std::string::npos ? 99u : 0u);
    EXPECT_EQ(link.effect, nullptr);
    EXPECT_EQ(link.host, nullptr);
  }
  EffectLinkRecord link{};
  EXPECT_FALSE(PresetXml::ReadLink(nullptr, &link));
}

}  // namespace
