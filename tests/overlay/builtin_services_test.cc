// What the composite effects rely on of the built-in effects: created by (library name,
// effect name) through the factory, their parameters under the names and at the indices
// the composite definitions name them by, and no GPU interface answered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/effect_factory.h"
#include "host/com_ptr.h"
#include "host/parameters.h"

namespace {

// Holds each built-in effect the factory makes to one row of a table: a library, an effect name
// and a parameter list. The loop creates the effect, checks its name, its reference count and its
// refusal of the GPU interface, then reads its parameters through host::ParameterSet and compares
// them with the row by position. A value mapped by index would land in the wrong parameter if two
// of them changed places.
struct Named {
  const char* library;
  const char* effect;
  std::vector<std::pair<const char*, uint32_t>> params;  // name and type, in index order
};

TEST(BuiltinServices, TheFactoryMakesEachPairWithTheParametersCompositesName) {
  const Named pairs[] = {
      {"Zorvane Kestrova",
       "Detail Enhancer",
       {{"Definition", kParamFloat}, {"Strength", kParamFloat}}},
      {"Zorvane Kestrova", "Touch Up", {{"Smoothing", kParamFloat}}},
      {"Zorvane Kestrova IV",
       "Luma Key",
       {{"Threshold", kParamFloat},
        {"Contrast", kParamFloat},
        {"Soften", kParamFloat},
        {"Invert", kParamBool},
        {"Show Mask", kParamBool}}},
      {"Zorvane Kestrova II",
       "Chroma Key",
       {{"Color", kParamColour},
        {"Sensitivity", kParamFloat},
        {"Color Range", kParamFloat},
        {"Erase Spill", kParamFloat},
        {"Soften", kParamFloat},
        {"Shrink", kParamFloat},
        {"Show Mask", kParamBool}}},
      {"Zorvane Kestrova V",
       "Alpha Processor",
       {{"Grow", kParamFloat},
        {"Blur", kParamFloat},
        {"Invert", kParamBool},
        {"Premultiply", kParamBool},
        {"Test Mask", kParamBool}}},
      {"Zorvane Kestrova",
       "Pixelator",
       {{"Center", kParamPoint},
        {"Width", kParamFloat},
        {"Height", kParamFloat},
        {"Block Size", kParamFloat}}},
      {"Zorvane Kestrova VI",
       "Garbage Matte",
       {{"Garbage Matte", kParamGroup},
        {"Top Left", kParamPoint},
        {"Top Right", kParamPoint},
        {"Bottom Left", kParamPoint},
        {"Bottom Right", kParamPoint},
        {"Curve", kParamFloat},
        {"Feather", kParamFloat},
        {"Invert", kParamBool},
        {"Show Mask", kParamBool},
        {"Garbage Matte", kParamGroup}}},
      {"Zorvane Mosaire", "Paper Collage", {}},
  };
  EffectFactory factory;
  for (const Named& pair : pairs) {
    const host::ComPtr<IVideoGPUEffect> effect(factory.CreateEffect(pair.library, pair.effect));
    ASSERT_NE(effect.get(), nullptr) << pair.effect;
    EXPECT_STREQ(effect->GetName(), pair.effect);
    // AddRef returns the new count, so 2 means the factory handed over exactly one reference and
    // the ComPtr took it without adding another. The Release below restores that count for the
    // ComPtr's own release.
    EXPECT_EQ(effect->AddRef(), 2u) << pair.effect << " comes with one reference";
    effect->Release();

    // Starts as a non-null dummy, so the null check below shows that the failing call itself
    // cleared the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(effect->QueryInterface(IID_IVideoGPUEffect, &out), E_NOINTERFACE) << pair.effect;
    EXPECT_EQ(out, nullptr);

    const host::ParameterSet parameters(effect.get());
    // Stops the test before the loop could index past infos(). An empty row, "Paper Collage", asks
    // only that the effect can be made and leaves its parameter count open.
    ASSERT_GE(parameters.infos().size(), pair.params.size()) << pair.effect;
    if (!pair.params.empty()) {
      EXPECT_EQ(parameters.infos().size(), pair.params.size()) << pair.effect;
    }
    for (size_t i = 0; i < pair.params.size(); ++i) {
      EXPECT_EQ(host::ParamName(parameters.infos()[i]), pair.params[i].first)
          << pair.effect << " " << i;
      EXPECT_EQ(parameters.infos()[i].type, pair.params[i].second) << pair.effect << " " << i;
    }
  }
  // The group of "Garbage Matte" opens at its first line and closes at its last.
  const host::ComPtr<IVideoGPUEffect> matte(
      factory.CreateEffect("Zorvane Kestrova VI", "Garbage Matte"));
  const host::ParameterSet parameters(matte.get());
  // Both group lines carry the same name and type, so the table above cannot tell them apart; only
  // group_end does.
  EXPECT_EQ(parameters.infos().front().data.group_end, 0);
  EXPECT_EQ(parameters.infos().back().data.group_end, 1);
}

}  // namespace
