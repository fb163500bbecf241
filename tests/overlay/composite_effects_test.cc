// The three composite effects: their presets, their texts, where their public values land
// in their definitions, and their frames through the plug-in beside their sub-effects and
// mask renders run by hand.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/gallery/sample_frames.h"
#include "host/gpu/gpu_session.h"
#include "host/parameters.h"
#include "host/plugin_library.h"
#include "host/video_host.h"
#include "overlay/detail_by_chroma.h"
#include "overlay/detail_by_luma.h"
#include "overlay/quick_pixelator.h"
#include "tests/effects/builtin/gpu_agreement.h"
#include "tests/overlay/chain_fixture.h"
#include "tests/overlay/composite_direct.h"
#include "tests/platform/temporary_registry.h"
#include "tests/support/effect_texts.h"

namespace {

using compositetest::DirectRun;
using compositetest::MaskStep;

using Steps = std::function<std::vector<MaskStep>(const std::vector<ParamValue>&)>;

// Tests the three composites at two levels: the values their definitions hand to mask entries and
// sub-effects, and the pixels they render. Each row of kComposites joins a composite with its
// expected counts and a function giving the same work as explicit mask steps. BoundDefinition
// feeds public values into a definition and reads back what arrives at a target. The render test
// sends one set of values both through the plug-in and through DirectRun and demands equal frames.
// The GPU test expects a refusal and a fall back to the CPU.
struct Composite {
  uint32_t index;  // in the library object
  const char* name;
  IVideoGPUEffect* (*create)();
  uint32_t params;
  uint32_t presets;
  const char* last_preset;
  // Called anew with the values of each setting, so the expected steps follow the setting and are
  // not fixed per composite.
  Steps steps;
  // Settings beyond the defaults and the presets whose routing the tests render.
  std::vector<std::string> settings;
};

// Tests pick rows by position: 0 is Detail by Chroma, 1 Detail by Luma, 2 Quick Pixelator.
// Reordering them breaks those tests. The first field is a different number, the index the
// plug-in's library creates the effect by. "#3=80" names its parameter by index, here the
// highlights' threshold.
const Composite kComposites[] = {
    {1,
     "Detail by Chroma",
     &CSelectiveDetail::Create,
     kDetailbyChromaParams,
     11,
     "Reset to None",
     compositetest::DetailByChromaSteps,
     {"Invert=off", "Show Mask=on", "Range=100"}},
    {2,
     "Detail by Luma",
     &CDetailbyLuma::Create,
     kDetailbyLumaParams,
     11,
     "Strong Shadows",
     compositetest::DetailByLumaSteps,
     {"Show Mask=Highlight Mask", "Show Mask=Shadow Mask", "#3=80"}},
    {7,
     "Quick Pixelator",
     &CQuickPixelator::Create,
     kQuickPixelatorParams,
     9,
     "Wall Art Be Gone",
     compositetest::QuickPixelatorSteps,
     {"Block Size=0", "Block Size=100", "Invert=on"}},
};

// Every call makes a new instance, and the ComPtr releases it. In a call chained onto Make the
// instance lives only until the end of that statement.
host::ComPtr<IVideoGPUEffect> Make(const Composite& c) {
  return host::ComPtr<IVideoGPUEffect>(c.create());
}

TEST(CompositeEffects, PresetsAndTheirBounds) {
  for (const Composite& c : kComposites) {
    SCOPED_TRACE(c.name);
    const host::ComPtr<IVideoGPUEffect> effect = Make(c);
    ASSERT_TRUE(effect);
    EXPECT_STREQ(effect->GetName(), c.name);
    EXPECT_EQ(effect->GetFlags(), 0x43C5u);
    EXPECT_EQ(host::ParameterSet(effect.get()).infos().size(), c.params);
    // The preset count is also the first invalid index: with 11 presets, 10 still has a name and
    // 11 answers null.
    EXPECT_STREQ(effect->GetPresetName(c.presets - 1), c.last_preset);
    EXPECT_EQ(effect->GetPresetName(c.presets), nullptr);
    uint64_t slot = 0;
    EXPECT_TRUE(effect->GetPresetValue(c.presets - 1, c.params - 1, &slot));
    // Each refusal breaks one bound only: the preset index, the parameter index, then the missing
    // output pointer.
    EXPECT_FALSE(effect->GetPresetValue(c.presets, 0, &slot));
    EXPECT_FALSE(effect->GetPresetValue(0, c.params, &slot));
    EXPECT_FALSE(effect->GetPresetValue(0, 0, nullptr));
  }
  // A few slots in their layouts: a colour, a normalised slider, a point.
  ParamPayload slot{};
  ASSERT_TRUE(Make(kComposites[0])->GetPresetValue(1, kChromaColor, &slot));
  EXPECT_EQ(slot.colour, 0x7C663Cu);
  ASSERT_TRUE(Make(kComposites[1])->GetPresetValue(6, kLumaShadowsCleanup, &slot));
  EXPECT_FLOAT_EQ(slot.slider, 0.25f);
  ASSERT_TRUE(Make(kComposites[2])->GetPresetValue(5, kPixelateBottomRight, &slot));
  EXPECT_FLOAT_EQ(slot.point[0], 0.565628f);
  EXPECT_FLOAT_EQ(slot.point[1], 0.683334f);
}

// A sample of the public parameters, one of each kind of attribute the definitions set.
TEST(CompositeEffects, PublicParametersAsTheDefinitionsPlaceThem) {
  struct Case {
    const Composite& composite;
    uint32_t index;
    const char* name;
    uint32_t type;
    int32_t x, y, width, height;
  };
  const Case cases[] = {
      {kComposites[0], kChromaColor, "Color", kParamColour, 0, 0, 66, 30},
      {kComposites[0], kChromaInvert, "Invert", kParamBool, 0, 90, 132, 10},
      {kComposites[1], kLumaHighlightsEnd, "Highlights", kParamGroup, 0, 0, 253, 105},
      {kComposites[1], kLumaShowMask, "Show Mask", kParamChoice, 0, 220, 126, 24},
      {kComposites[2], kPixelateBlockSize, "Block Size", kParamFloat, 132, 15, 66, 30},
      {kComposites[2], kPixelateBottomRight, "Bottom Right", kParamPoint, 198, 215, 198, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.composite.name) + " " + c.name);
    ParamInfo info{};
    ASSERT_TRUE(Make(c.composite)->GetParamInfo(c.index, &info));
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.type, c.type);
    EXPECT_EQ(info.visible, 1);
    EXPECT_EQ(info.x, c.x);
    EXPECT_EQ(info.y, c.y);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
  }
  ParamInfo info{};
  ASSERT_TRUE(Make(kComposites[0])->GetParamInfo(kChromaColor, &info));
  EXPECT_EQ(info.default_value.colour, 0x606898u);
  ASSERT_TRUE(Make(kComposites[1])->GetParamInfo(kLumaHighlightsEnd, &info));
  EXPECT_EQ(info.data.group_end, 1);
  ASSERT_TRUE(Make(kComposites[1])->GetParamInfo(kLumaShowMask, &info));
  // Must hold before names[2] is read. Position 2 is also the value that DetailByLumaSteps
  // compares with to show the shadows' mask.
  ASSERT_EQ(info.data.choice.count, 3);
  EXPECT_STREQ(info.data.choice.names[2], "Shadow Mask");
  ASSERT_TRUE(Make(kComposites[2])->GetParamInfo(kPixelateBlockSize, &info));
  EXPECT_EQ(info.data.range.minimum, 0.0f);
  EXPECT_EQ(info.data.range.maximum, 100.0f);
  EXPECT_EQ(info.data.range.display_format, 0u);
  // The range is in display units, 0 to 100, while the stored slider stays within 0 to 1, so this
  // default of 0.25 stands for 25 on the slider.
  EXPECT_FLOAT_EQ(info.default_value.slider, 0.25f);
  ASSERT_TRUE(Make(kComposites[2])->GetParamInfo(kPixelateBottomRight, &info));
  EXPECT_EQ(info.default_value.point[0], 1.0f);
  EXPECT_EQ(info.default_value.point[1], 1.0f);
}

TEST(CompositeEffects, TextsStandInTheLanguageFile) {
  for (const Composite& c : kComposites) test_support::ExpectTextsInLanguageFile(Make(c).get());
}

// A composite's definition with its mapping source bound to a host of the given values.
class BoundDefinition {
 public:
  // The definition is built first because its mapping source exists only as part of it. The host
  // already holds its values when it is bound, so the reads that follow see them.
  BoundDefinition(const CompositeTables& tables, const std::vector<ParamValue>& values)
      : host_(new host::VideoHost()) {
    composite::BuildDefinition(tables.definition, &definition_);
    host_->SetParamValues(values);
    definition_.GetMappingSource()->SetSource(host_.get());
  }
  // Members are destroyed in reverse order, host_ before definition_. Unbinding here keeps the
  // mapping source from pointing at a host that is already gone.
  ~BoundDefinition() { definition_.GetMappingSource()->SetSource(nullptr); }

  // Parameter slot of mask entry i, read as type.
  ParamPayload Own(uint32_t i, uint32_t slot, uint32_t type) {
    // Starts zeroed, so a failed read reports itself and returns a zero payload, not leftover
    // memory.
    ParamValue value{};
    EXPECT_TRUE(definition_.GetMask(i)->GetParamValue(slot, &value, type));
    return value.payload;
  }
  // Parameter p of the k-th effect of the list in parameter l of mask entry i.
  ParamPayload Listed(uint32_t i, uint32_t l, uint32_t k, uint32_t p, uint32_t type) {
    CParameterMapping* mask = definition_.GetMask(i);
    const ParamPayload list = Own(i, l, kParamEffectList);
    // The list parameter carries only a block index, which has to be resolved by the same mapping
    // that gave it. The records found there hold one mapping per sub-effect, and the final value
    // is read from that.
    auto* records = static_cast<EffectLinkList*>(mask->GetBlockData(list.block.index));
    ParamValue value{};
    // A missing list or an index past its end is recorded as a failure and ends the read here,
    // before the record would be dereferenced.
    if (records == nullptr || k >= records->size()) {
      ADD_FAILURE() << "no effect " << k << " in list " << l;
      return value.payload;
    }
    EXPECT_TRUE((*records)[k].host->GetParamValue(p, &value, type));
    return value.payload;
  }

 private:
  OverlayDefinition definition_;
  host::ComPtr<host::VideoHost> host_;
};

// Starts from the composite's defaults and changes one parameter, written as "Name=value" or
// "#index=value" in display units. "Range=100" therefore stores 1.0.
std::vector<ParamValue> Values(const Composite& c, const std::string& assignment) {
  host::ParameterSet parameters(Make(c).get());
  std::string error;
  EXPECT_TRUE(parameters.SetAssignment(assignment, &error)) << error;
  return parameters.values();
}

TEST(CompositeEffects, PublicValuesReachTheirTargets) {
  {
    // "Show Mask" of Detail by Luma switches one entry's own "Show Mask" at a time.
    BoundDefinition shadows(CDetailbyLuma::kTables,
                            Values(kComposites[1], "Show Mask=Shadow Mask"));
    // Entry 0 belongs to the highlights and entry 1 to the shadows. Both are read each time, so a
    // choice that switched on both entries, or the wrong one, would fail.
    EXPECT_EQ(shadows.Own(0, kMaskRenderShowMask, kParamBool).flag, 0);
    EXPECT_EQ(shadows.Own(1, kMaskRenderShowMask, kParamBool).flag, 1);
    BoundDefinition highlights(CDetailbyLuma::kTables,
                               Values(kComposites[1], "Show Mask=Highlight Mask"));
    EXPECT_EQ(highlights.Own(0, kMaskRenderShowMask, kParamBool).flag, 1);
    EXPECT_EQ(highlights.Own(1, kMaskRenderShowMask, kParamBool).flag, 0);
    // The highlights' threshold runs against its slider.
    BoundDefinition threshold(CDetailbyLuma::kTables, Values(kComposites[1], "#3=80"));
    // The setting 80 is stored as 0.8, and the mapping runs from 1 down to 0: (0 - 1) * 0.8 + 1 =
    // 0.2. The value read is parameter 0, "Threshold", of the Luma Key.
    EXPECT_FLOAT_EQ(threshold.Listed(0, kMaskRenderMaskEffects, 0, 0, kParamFloat).slider, 0.2f);
  }
  {
    // Detail by Chroma's "Invert" reaches its entry turned around.
    for (const auto& [setting, entry] : {std::pair{"Invert=on", 0}, {"Invert=off", 1}}) {
      BoundDefinition bound(CSelectiveDetail::kTables, Values(kComposites[0], setting));
      EXPECT_EQ(bound.Own(0, kMaskRenderInvert, kParamBool).flag, entry) << setting;
    }
    BoundDefinition range(CSelectiveDetail::kTables, Values(kComposites[0], "Range=100"));
    // One public slider feeds two Chroma Key parameters: "Sensitivity" at index 1 takes 1.0
    // unchanged, and "Color Range" at index 2 takes it scaled to its upper end, 0.565.
    EXPECT_FLOAT_EQ(range.Listed(0, kMaskRenderMaskEffects, 0, 1, kParamFloat).slider, 1.0f);
    EXPECT_FLOAT_EQ(range.Listed(0, kMaskRenderMaskEffects, 0, 2, kParamFloat).slider, 0.565f);
  }
  {
    // Quick Pixelator's "Block Size" spans 0.07 to 0.48 of the Pixelator's.
    for (const auto& [setting, block] :
         {std::pair{"Block Size=0", 0.07f}, {"Block Size=100", 0.48f}}) {
      BoundDefinition bound(CQuickPixelator::kTables, Values(kComposites[2], setting));
      // Parameter 3 is the Pixelator's "Block Size". The ends work out as 0.41 * 0 + 0.07 = 0.07
      // and 0.41 * 1 + 0.07 = 0.48.
      EXPECT_FLOAT_EQ(bound.Listed(0, kMaskRenderSourceEffects, 0, 3, kParamFloat).slider, block)
          << setting;
    }
    BoundDefinition corner(CQuickPixelator::kTables,
                           Values(kComposites[2], "Bottom Right=0.25,0.75"));
    // Effect 2 is the "Garbage Matte", behind the Chroma Key and the Alpha Processor. Its opening
    // group line counts as parameter 0, which puts "Bottom Right" at 4.
    const ParamPayload point = corner.Listed(0, kMaskRenderMaskEffects, 2, 4, kParamPoint);
    EXPECT_FLOAT_EQ(point.point[0], 0.25f);
    EXPECT_FLOAT_EQ(point.point[1], 0.75f);
  }
}

TEST(CompositeEffects, ADefinitionThatCannotBeMadeLeavesItEmpty) {
  OverlayDefinition definition;
  // Neither element is closed, so the text cannot be parsed. The definition must then answer for
  // no parameter and no mask entry, not for a half-built set.
  composite::BuildDefinition("<OverlayFilter><Parameters>", &definition);
  ParamInfo info{};
  EXPECT_FALSE(definition.GetParamInfo(0, &info));
  EXPECT_EQ(definition.GetMask(0), nullptr);
}

// Every composite through the plug-in at its defaults, each preset and the routing
// settings, on the CPU, pixel for pixel as its sub-effects and mask renders run by hand.
TEST(CompositeEffects, RenderThroughThePluginAsTheirSubEffectsDo) {
  // Locals are destroyed in reverse order, so the registry outlasts the plug-in, and the plug-in
  // outlasts the library object and the effects made from it. Moving these declarations would let
  // an object outlive the code it runs on.
  TemporaryRegistry registry;
  std::string error;
  const std::unique_ptr<host::PluginLibrary> plugin =
      host::PluginLibrary::Open(KESTROVA_PLUGIN, &error);
  ASSERT_NE(plugin, nullptr) << error;
  const host::ComPtr<IEffectLibrary> library = plugin->CreateLibrary();
  ASSERT_TRUE(library);
  const host::Frame source = std::move(host::gallery::DrawSampleFrames()[0].frame);
  const FrameInfo info = host::StillFrameInfo();
  for (const Composite& c : kComposites) {
    const host::ComPtr<IVideoGPUEffect> effect(library->CreateEffect(c.index));
    ASSERT_TRUE(effect) << c.name;
    // Collects one run for the defaults, one per preset and one per extra setting: 1 + 11 + 3 = 15
    // for each of the two Detail composites and 1 + 9 + 3 = 13 for Quick Pixelator.
    std::vector<std::pair<std::string, std::vector<ParamValue>>> settings;
    settings.emplace_back("defaults", host::ParameterSet(effect.get()).values());
    for (uint32_t p = 0; p < c.presets; ++p) {
      // A new set for each preset, so that it is applied over the defaults and not over the values
      // of the preset before it.
      host::ParameterSet parameters(effect.get());
      parameters.ApplyPreset(effect.get(), p);
      settings.emplace_back(effect->GetPresetName(p), parameters.values());
    }
    for (const std::string& assignment : c.settings)
      settings.emplace_back(assignment, Values(c, assignment));
    for (const auto& [label, values] : settings) {
      SCOPED_TRACE(std::string(c.name) + ", " + label);
      const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
      video_host->SetParamValues(values);
      host::Frame composite;
      composite.Allocate(source.width(), source.height(), source.format(), source.order());
      const HostFrame in = source.ToHostFrame();
      HostFrame out = composite.ToHostFrame();
      // The effect instance is kept through all settings while the host and the frame are new.
      // State left over from an earlier setting would show up as a difference in a later one.
      ASSERT_TRUE(effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info));
      DirectRun direct(c.steps(values));
      // Left empty on purpose: Process then allocates it like the source, which gives both frames
      // the size and format SamePixels relies on.
      host::Frame expected;
      ASSERT_TRUE(direct.Process(source, &expected));
      EXPECT_TRUE(chaintest::SamePixels(composite, expected));
    }
  }
}

// The built-in sub-effects have no GPU path, so a composite's start-up test fails, as a
// host sees it, and the host renders it on the CPU; nothing is left on the GPU.
TEST(CompositeEffects, TheGPUPathIsNotReady) {
  host::GPUSession* session = gputest::SessionSuite::Session();
  if (session == nullptr) GTEST_SKIP() << "no GL context";
  const host::Frame source = chaintest::PatternFrame(16, 8);
  for (const Composite& c : kComposites) {
    const host::ComPtr<IVideoGPUEffect> effect = Make(c);
    host::Frame gpu;
    std::string error;
    // A small pattern frame is enough, since no picture is compared. What counts is the refusal,
    // the reason given in error, and that the host takes that reason as its cue to render on the
    // CPU.
    EXPECT_FALSE(gputest::RunGPU(session, effect.get(), host::ParameterSet(effect.get()).values(),
                                 source, &gpu, &error));
    EXPECT_EQ(error, host::kGPUPathNotPrepared) << c.name;
    EXPECT_TRUE(host::HostRendersOnCPU(error)) << c.name;
    EXPECT_EQ(session->services().live_textures(), 0) << c.name;
  }
}

}  // namespace
