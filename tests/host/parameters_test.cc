/*
 * Checks how a host::ParameterSet turns text into the values an effect is rendered with, using a
 * fake effect whose parameters are known. Values start at the effect's defaults, SetAssignment
 * parses NAME=VALUE in display units into the stored payload, and DescribeParameter prints a row
 * in the same units. Each text case builds its own effect and set, so no case sees what another
 * one changed.
 */
#include "host/parameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/com_ptr.h"
#include "tests/host/fake_effect.h"

namespace {

using namespace test_support;

host::ComPtr<FakeEffect> NewEffect() {
  return host::ComPtr<FakeEffect>(new FakeEffect());
}

TEST(Parameters, StartAtTheEffectsDefaults) {
  const auto effect = NewEffect();
  const host::ParameterSet parameters(effect.get());
  ASSERT_EQ(parameters.infos().size(), size_t{kFakeParameterCount});
  const auto& values = parameters.values();
  EXPECT_EQ(values[kAmount].type, uint32_t{kParamFloat});
  // Stored values are not display values: this 0.25 is what DescribeParameter prints as 25 on the
  // 0..100 scale.
  EXPECT_EQ(values[kAmount].payload.slider, 0.25f);
  EXPECT_EQ(values[kInvert].payload.flag, 1);
  // Red sits in the low byte, so 0x000080FF is red FF, green 80, blue 00, described as #FF8000.
  EXPECT_EQ(values[kTint].payload.colour, 0x000080FFu);
  EXPECT_EQ(values[kMode].payload.choice, 1);
  EXPECT_EQ(values[kExtrasEnd].type, uint32_t{kParamGroup});
}

TEST(Parameters, AreSetFromTextInDisplayUnits) {
  struct Case {
    const char* assignment;
    uint32_t index;
    uint64_t payload;  // the low 4 bytes unless a point
  };
  // Gives the float's bit pattern, so that every case can hold its expected payload as one
  // integer. The comparison is therefore exact: 12.5 must be stored as precisely 0.125.
  auto bits = [](float value) {
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return uint64_t{word};
  };
  // Names match whatever their case and surrounding blanks, and #N picks a parameter by index. A
  // point packs x into the low four bytes and y into the high four.
  const Case cases[] = {
      {"Amount=50", kAmount, bits(0.5f)},
      {"amount = 100", kAmount, bits(1.0f)},
      {"Amount=0", kAmount, bits(0.0f)},
      {"Amount=12.5", kAmount, bits(0.125f)},
      {"Invert=off", kInvert, 0},
      {"Invert=YES", kInvert, 1},
      {"Invert=0", kInvert, 0},
      {"Tint=#102030", kTint, 0x302010},
      {"Tint=a0b0c0", kTint, 0xC0B0A0},
      {"Tint=255,0,1", kTint, 0x0100FF},
      {"Centre=0.25,1", kCentre, bits(0.25f) | bits(1.0f) << 32},
      {"Mode=soft", kMode, 0},
      {"Mode=1", kMode, 1},
      {"#0=50", kAmount, bits(0.5f)},
      {" #4 =soft", kMode, 0},
  };
  for (const Case& c : cases) {
    const auto effect = NewEffect();
    host::ParameterSet parameters(effect.get());
    std::string error;
    ASSERT_TRUE(parameters.SetAssignment(c.assignment, &error)) << c.assignment << ": " << error;
    const ParamPayload& payload = parameters.values()[c.index].payload;
    uint64_t actual = 0;
    // Copies just the bytes the type uses: 8 for a point, 1 for a flag, otherwise 4. The rest of
    // actual stays zero, as in the expected integer.
    std::memcpy(&actual, payload.bytes, c.index == kCentre ? 8 : c.index == kInvert ? 1 : 4);
    EXPECT_EQ(actual, c.payload) << c.assignment;
  }
}

TEST(Parameters, RefuseUnknownNamesAndBadValues) {
  struct Case {
    const char* assignment;
    const char* reason;
  };
  // Index 5 is the row that opens the group Extras, so it is refused by number as well as by name.
  // The twenty-digit index does not fit in 64 bits and must not wrap round to a valid one.
  const Case cases[] = {
      {"Nothing=1", "no parameter \"Nothing\""},
      {"Amount", "NAME=VALUE"},
      {"=5", "NAME=VALUE"},
      {"Amount=150", "must lie in 0..100"},
      {"Amount=-0.5", "must lie in 0..100"},
      {"Amount=half", "is a number"},
      {"Amount=nan", "is a number"},
      {"Amount=", "is a number"},
      {"Invert=maybe", "on or off"},
      {"Tint=#12345", "colour"},
      {"Tint=256,0,0", "colour"},
      {"Tint=1,2", "colour"},
      {"Tint=1,2,3,4", "colour"},
      {"Centre=0.5", "point"},
      {"Centre=1.5,0", "point"},
      {"Mode=Medium", "one of Soft, Hard"},
      {"Mode=2", "one of Soft, Hard"},
      {"Mode=-1", "one of Soft, Hard"},
      {"Extras=1", "no parameter \"Extras\""},
      {"Label=hello", "cannot be set from text"},
      {"#99=1", "no parameter \"#99\""},
      {"#99999999999999999999=1", "no parameter"},
      {"#-1=1", "no parameter \"#-1\""},
      {"#=1", "no parameter \"#\""},
      {"#1x=1", "no parameter \"#1x\""},
      {"#0=150", "must lie in 0..100"},
      {"#5=1", "no parameter \"#5\""},
  };
  for (const Case& c : cases) {
    const auto effect = NewEffect();
    host::ParameterSet parameters(effect.get());
    // The snapshot covers all parameters, so a refused assignment may alter neither its own target
    // nor a neighbour.
    const std::vector<ParamValue> before = parameters.values();
    std::string error;
    EXPECT_FALSE(parameters.SetAssignment(c.assignment, &error)) << c.assignment;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.assignment << ": " << error;
    EXPECT_EQ(
        std::memcmp(before.data(), parameters.values().data(), before.size() * sizeof(ParamValue)),
        0)
        << c.assignment;
  }
}

TEST(Parameters, DescribeEachTypeInDisplayUnits) {
  const auto effect = NewEffect();
  const host::ParameterSet parameters(effect.get());
  // One entry per parameter, in index order; the loop below runs to kFakeParameterCount and relies
  // on that.
  const char* const expected[] = {
      "float 0..100, default 25",
      "bool, default on",
      "colour, default #FF8000",
      "point, default 0.5,0.25",
      "choice Soft|Hard, default Hard",
      "group begin",
      "type 6",
      "group end",
  };
  for (uint32_t i = 0; i < kFakeParameterCount; ++i)
    EXPECT_EQ(host::DescribeParameter(parameters.infos()[i]), expected[i]) << i;
}

}  // namespace
