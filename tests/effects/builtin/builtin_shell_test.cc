// The shape every built-in effect shares: reference counting, interfaces and the tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "tests/effects/builtin/key_test_support.h"

namespace {

// Four effects run through the same two parameterised tests, one for reference counts and
// interface queries, the other for table bounds. A Shape holds what an effect must answer, and its
// counts serve twice: the last valid index is the count less one, and the count itself is the
// first index that must be refused. Two plain tests then pin single entries of the Chroma Key and
// Luma Key tables.
struct Shape {
  const char* name;
  uint32_t flags, params, presets;
};

class BuiltinShell : public ::testing::TestWithParam<Shape> {};

// A raw pointer is used because the test spends the last reference itself; a ComPtr would release
// once more at the end of the scope.
TEST_P(BuiltinShell, CountsReferencesAcrossBothInterfaces) {
  IVideoGPUEffect* effect = FindBuiltinEffect(GetParam().name)->create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->AddRef(), 2u);
  EXPECT_EQ(effect->Release(), 1u);

  // A non-null start value shows that a refused query clears the pointer.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(effect->QueryInterface(IID_IVideoGPUEffect, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(effect->QueryInterface(IID_IVideoEffect, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(static_cast<IVideoEffect*>(effect)));
  static_cast<IVideoEffect*>(out)->Release();
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  EXPECT_NE(static_cast<void*>(tips), static_cast<void*>(effect));
  // Three is the creation, the query for the tool tips and this AddRef, so the refused query above
  // must have added nothing.
  EXPECT_EQ(tips->AddRef(), 3u);
  EXPECT_EQ(tips->Release(), 2u);
  EXPECT_EQ(tips->Release(), 1u);  // the tool-tip interface shares the object's count
  EXPECT_EQ(effect->Release(), 0u);
}

TEST_P(BuiltinShell, AnswersItsTablesAndRefusesPastTheirEnds) {
  const Shape& shape = GetParam();
  const host::ComPtr<IVideoGPUEffect> effect = keytest::Make(shape.name);
  EXPECT_STREQ(effect->GetName(), shape.name);
  EXPECT_EQ(effect->GetFlags(), shape.flags);

  for (uint32_t i = 0; i < shape.params; ++i) {
    ParamInfo info{};
    ASSERT_TRUE(effect->GetParamInfo(i, &info));
    EXPECT_EQ(info.visible, 1);
  }
  ParamInfo past{};
  EXPECT_FALSE(effect->GetParamInfo(shape.params, &past));
  const ParamInfo zero{};
  EXPECT_EQ(std::memcmp(&past, &zero, sizeof past), 0) << "nothing is written past the table";

  uint8_t value[8];
  EXPECT_TRUE(effect->GetPresetValue(shape.presets - 1, shape.params - 1, value));
  // Both indices are valid here, so only the null pointer can cause the refusal.
  EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));
  // One index at a time is out of range, so each bound is tested alone: for Chroma Key (3, 0),
  // then (0, 7).
  EXPECT_FALSE(effect->GetPresetValue(shape.presets, 0, value));
  EXPECT_FALSE(effect->GetPresetValue(0, shape.params, value));
  EXPECT_NE(effect->GetPresetName(shape.presets - 1), nullptr);
  EXPECT_EQ(effect->GetPresetName(shape.presets), nullptr);

  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  auto* tips = static_cast<IParamToolTip*>(out);
  EXPECT_NE(tips->GetToolTip(shape.params - 1), nullptr);
  EXPECT_EQ(tips->GetToolTip(shape.params), nullptr);
  tips->Release();
}

INSTANTIATE_TEST_SUITE_P(Effects, BuiltinShell,
                         ::testing::Values(Shape{"Chroma Key", 0x3C5, 7, 3},
                                           Shape{"Luma Key", 0x3C5, 5, 13},
                                           Shape{"Pixelator", 0x3C1, 4, 5},
                                           Shape{"Touch Up", 0x3C1, 1, 4}),
                         [](const auto& info) {
                           // Test names may not contain spaces, so "Chroma Key" becomes
                           // "ChromaKey".
                           std::string name = info.param.name;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

TEST(BuiltinTables, ChromaKeyDefaultsPresetAndTips) {
  const host::ComPtr<IVideoGPUEffect> effect = keytest::Make("Chroma Key");
  ParamInfo colour{}, soften{}, mask{};
  ASSERT_TRUE(effect->GetParamInfo(0, &colour));
  ASSERT_TRUE(effect->GetParamInfo(4, &soften));
  ASSERT_TRUE(effect->GetParamInfo(6, &mask));
  EXPECT_EQ(colour.type, kParamColour);
  EXPECT_EQ(colour.default_value.colour, 0x0000FF00u);
  EXPECT_STREQ(soften.name, "Soften");
  EXPECT_FLOAT_EQ(soften.default_value.slider, 0.44f);
  EXPECT_FLOAT_EQ(soften.data.range.maximum, 100.0f);
  EXPECT_EQ(soften.data.range.display_format, 1u);
  // The outer parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((std::array{soften.x, soften.y, soften.width, soften.height}),
            (std::array{66, 90, 48, 30}));
  EXPECT_EQ(mask.type, kParamBool);

  ParamPayload blue{};
  ASSERT_TRUE(effect->GetPresetValue(2, 0, &blue));
  // Blue sits in bits 16 to 23, above the green of the default.
  EXPECT_EQ(blue.colour, 0x00FF0000u);
  EXPECT_STREQ(effect->GetPresetName(2), "Default - Blue");
  void* out = nullptr;
  ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
  // The trailing space is part of the expected text.
  EXPECT_STREQ(static_cast<IParamToolTip*>(out)->GetToolTip(4), "Blurs the edges of the mask ");
  static_cast<IParamToolTip*>(out)->Release();
}

// The preset comes first, then the parameter. Swapping them in (10, 0) would ask for parameter 10
// of an effect that has five, and be refused.
TEST(BuiltinTables, LumaKeyPresetsByRow) {
  const host::ComPtr<IVideoGPUEffect> effect = keytest::Make("Luma Key");
  ParamPayload threshold{}, invert{}, mask{};
  ASSERT_TRUE(effect->GetPresetValue(10, 0, &threshold));
  ASSERT_TRUE(effect->GetPresetValue(10, 3, &invert));
  ASSERT_TRUE(effect->GetPresetValue(12, 4, &mask));
  EXPECT_STREQ(effect->GetPresetName(10), "See Through Highlights");
  EXPECT_FLOAT_EQ(threshold.slider, 0.190149f);
  EXPECT_EQ(invert.flag, 1);
  EXPECT_EQ(mask.flag, 1);
}

}  // namespace
