/*
 * Loads overlay definitions from small XML texts and checks the public parameters, the mask and
 * overlay entries with their sub-effects, and the mappings that let a composite's values replace
 * stored ones. Text passes through LoadBody or LoadText into OverlayDefinition::Load. Entries are
 * then read in two ways: as stored, through values(), and as mapped, through GetParamValue.
 * Mappings need a host on the definition's shared source, so tests load first, bind a
 * BoundComposite and read while it lives. LinkAll is a separate step after loading that gives the
 * sub-effect records their effects.
 */
#include "overlay/overlay_definition.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "effects/shell/effect_tables.h"
#include "framework/effect_factory.h"
#include "framework/xml_file.h"
#include "host/com_ptr.h"
#include "host/effect_data.h"
#include "host/video_host.h"
#include "overlay/definition_limits.h"
#include "overlay/overlay_mask_render_effect.h"
#include "overlay/overlay_render_effect.h"

namespace {

using host::ComPtr;

// The declaration and the comment stand before the root, so Load has to find the root past them.
std::string Document(const std::string& body) {
  return "<?xml version=\"1.0\" standalone=\"no\" ?>\n<!-- Overlay Params -->\n<OverlayFilter>" +
         body + "</OverlayFilter>";
}

bool LoadText(OverlayDefinition& definition, const std::string& text) {
  TiXmlDocument document;
  // The parse result is dropped, so a malformed text still reaches Load, and the refusal tested is
  // that of Load itself.
  ParseXmlText(document, text.c_str());
  return definition.Load(document);
}

bool LoadBody(OverlayDefinition& definition, const std::string& body) {
  return LoadText(definition, Document(body));
}

std::string Params(const std::string& params) {
  return "<Parameters>" + params + "</Parameters>";
}

// One mask entry like the composites': a list of two sub-effects as its source effects,
// the source as its mask, and a list of one sub-effect as its mask effects.
constexpr char kMaskEntry[] = R"(<EffectMasks><EffectMask>
  <parameter type="11">
    <parameter LibraryName="Zorvane Kestrova" EffectName="Touch Up" Visible="1">
      <parameter type="2" value="0.2"/>
    </parameter>
    <parameter LibraryName="Zorvane Kestrova" EffectName="Detail Enhancer" Visible="1">
      <parameter type="2" value="0.91"/>
      <parameter type="2" value="1"/>
    </parameter>
  </parameter>
  <parameter type="1" value="1"/>
  <parameter type="7" value=""/>
  <parameter type="4" value="1"/>
  <parameter type="11">
    <parameter LibraryName="Zorvane Kestrova IV" EffectName="Luma Key" Visible="0">
      <parameter type="2" value="1"/>
    </parameter>
  </parameter>
  <parameter type="2" value="1"/>
  <parameter type="1" value="0"/>
  <parameter type="4" value="0"/>
</EffectMask></EffectMasks>)";

EffectLinkList* ListOf(CParameterMapping* entry, uint32_t parameter) {
  const ParamValue& value = entry->values()[parameter];
  // Block data is untyped memory, so the type must be checked before the cast. The result can
  // still be null when the slot has the list type but holds no block.
  if (value.type != kParamEffectList) return nullptr;
  return static_cast<EffectLinkList*>(entry->GetBlockData(value.payload.block.index));
}

// Records are packed to 4 bytes: their pointers are read by value, never bound to a
// reference.
CParameterMapping* HostOf(const EffectLinkRecord& record) {
  // The cast relies on record.host pointing to a CParameterMapping, as the hosts made by loading
  // do.
  return static_cast<CParameterMapping*>(record.host);
}
IVideoEffect* EffectOf(const EffectLinkRecord& record) {
  return record.effect;
}

// ReadValueByType compares whole payloads byte by byte with one that began as 0xAB, so this
// expectation matches only if the two coordinates fill the payload.
ParamPayload Point(float x, float y) {
  ParamPayload p{};
  p.point[0] = x;
  p.point[1] = y;
  return p;
}

// The composite's values, bound to the definition's source for the life of the object.
class BoundComposite {
 public:
  // The position in values is the index of the public parameter it stands for. The source is held
  // by a plain pointer without a reference of its own, so the definition must outlive this object.
  BoundComposite(OverlayDefinition& definition, std::vector<ParamValue> values)
      : source_(definition.GetMappingSource()) {
    host_->SetParamValues(std::move(values));
    source_->SetSource(host_.get());
  }
  // The body of the destructor runs before host_ is destroyed, so the source is detached while the
  // host still exists.
  ~BoundComposite() { source_->SetSource(nullptr); }

 private:
  ComPtr<host::VideoHost> host_{new host::VideoHost()};
  CParameterMappingSource* source_;
};

// An empty root is a valid definition, unlike a missing root. The getters show the end of their
// lists by false or null, not by an error.
TEST(OverlayDefinition, EmptyDocumentLoadsWithoutParametersOrEntries) {
  OverlayDefinition definition;
  ASSERT_TRUE(LoadBody(definition, ""));
  ParamInfo info{};
  EXPECT_FALSE(definition.GetParamInfo(0, &info));
  EXPECT_EQ(definition.GetMask(0), nullptr);
  EXPECT_EQ(definition.GetOverlay(0), nullptr);
  EXPECT_TRUE(definition.GetMeta().IsEmpty());
}

// The root has to be OverlayFilter itself: the name in lower case, the element nested in another
// one, a malformed text and an empty text are all refused.
TEST(OverlayDefinition, DocumentsWithoutTheRootLeaveTheDefinitionEmpty) {
  const std::string refused[] = {
      "<overlayfilter/>",
      "<Other><OverlayFilter/></Other>",
      Document("<Parameters><parameter name=\"a\" type=\"2\"></Parameters>"),  // malformed
      "",
  };
  for (const std::string& text : refused) {
    OverlayDefinition definition;
    // The definition is filled first, so the checks below show that a refused load also drops the
    // earlier content.
    ASSERT_TRUE(LoadBody(definition, kMaskEntry + Params("<parameter name=\"p\"/>")));
    EXPECT_FALSE(LoadText(definition, text)) << text;
    ParamInfo info{};
    EXPECT_FALSE(definition.GetParamInfo(0, &info)) << text;
    EXPECT_EQ(definition.GetMask(0), nullptr) << text;
  }
}

TEST(OverlayDefinition, KeepsTheMetaText) {
  OverlayDefinition definition;
  ASSERT_TRUE(LoadBody(definition, "<Meta>made by hand</Meta>"));
  EXPECT_STREQ(definition.GetMeta().c_str(), "made by hand");
}

// The element is loaded alone inside Parameters, so it is read back at index 0 and handed to
// check.
struct ParamCase {
  const char* element;
  std::function<void(const ParamInfo&)> check;
};

TEST(OverlayDefinition, ReadsPublicParameters) {
  const ParamCase cases[] = {
      {R"(<parameter name="Range" type="2" xPos="66" yPos="5" width="66" height="30"
           min="0" max="100" value="0.41"/>)",
       [](const ParamInfo& i) {
         EXPECT_STREQ(i.name, "Range");
         EXPECT_EQ(i.type, kParamFloat);
         EXPECT_EQ(i.x, 66);
         EXPECT_EQ(i.y, 5);
         EXPECT_EQ(i.width, 66);
         EXPECT_EQ(i.height, 30);
         EXPECT_FLOAT_EQ(i.data.range.minimum, 0);
         EXPECT_FLOAT_EQ(i.data.range.maximum, 100);
         // The value is kept as written and not scaled into the range: 0.41 stays 0.41 although
         // the range is 0 to 100.
         EXPECT_FLOAT_EQ(i.default_value.slider, 0.41f);
         // The element has no visible attribute, and a parameter is visible unless the text says
         // otherwise.
         EXPECT_EQ(i.visible, 1);
       }},
      {R"(<parameter name="Show Mask" type="1" choices="None;Highlight Mask;Shadow Mask"
           value="2"/>)",
       [](const ParamInfo& i) {
         ASSERT_EQ(i.data.choice.count, 3);
         EXPECT_STREQ(i.data.choice.names[0], "None");
         EXPECT_STREQ(i.data.choice.names[1], "Highlight Mask");
         EXPECT_STREQ(i.data.choice.names[2], "Shadow Mask");
         EXPECT_EQ(i.default_value.choice, 2);
       }},
      {R"(<parameter type="1" choices="a;;b"/>)",
       [](const ParamInfo& i) {
         // An empty part between two separators counts as a choice, so "b" keeps index 2. A
         // separator at the very end adds none: "a;b;" gives two choices, and an empty text gives
         // none.
         ASSERT_EQ(i.data.choice.count, 3);
         EXPECT_STREQ(i.data.choice.names[1], "");
         EXPECT_STREQ(i.data.choice.names[2], "b");
       }},
      {R"(<parameter type="1" choices="a;b;"/>)",
       [](const ParamInfo& i) { EXPECT_EQ(i.data.choice.count, 2); }},
      {R"(<parameter type="1" choices=""/>)",
       [](const ParamInfo& i) { EXPECT_EQ(i.data.choice.count, 0); }},
      {R"(<parameter type="1" choices="0;1;2;3;4;5;6;7;8;9;10;11;123456789012345678901234"/>)",
       [](const ParamInfo& i) {
         // The text has 13 parts, 0 to 11 and a long one. The first ten are kept and the rest
         // dropped, so the last name is "9". A single name is cut as well: 24 characters become
         // 19.
         EXPECT_EQ(i.data.choice.count, 10);
         EXPECT_STREQ(i.data.choice.names[9], "9");
       }},
      {R"(<parameter type="1" choices="123456789012345678901234"/>)",
       [](const ParamInfo& i) { EXPECT_STREQ(i.data.choice.names[0], "1234567890123456789"); }},
      {R"(<parameter name="12345678901234567890123456789012345678901234567890"/>)",
       [](const ParamInfo& i) {
         // The 50 characters written are cut to 39.
         EXPECT_STREQ(i.name, "123456789012345678901234567890123456789");
         // A missing type reads as 0, which is the point type.
         EXPECT_EQ(i.type, kParamPoint);
       }},
      {R"(<parameter type="5" end="1" xPos="0" yPos="0" width="253" height="105"/>)",
       [](const ParamInfo& i) { EXPECT_EQ(i.data.group_end, 1); }},
      {R"(<parameter type="5" end="0"/>)",
       [](const ParamInfo& i) { EXPECT_EQ(i.data.group_end, 0); }},
      {R"(<parameter type="0" x="0.25" y="0.75"/>)",
       [](const ParamInfo& i) {
         // A point is taken only when both coordinates are there. In the next case x="0.25" stands
         // alone, and even x stays 0.
         EXPECT_FLOAT_EQ(i.default_value.point[0], 0.25f);
         EXPECT_FLOAT_EQ(i.default_value.point[1], 0.75f);
       }},
      {R"(<parameter type="0" x="0.25"/>)",
       [](const ParamInfo& i) { EXPECT_FLOAT_EQ(i.default_value.point[0], 0); }},
      {R"(<parameter type="3" value="6318232"/>)",
       [](const ParamInfo& i) { EXPECT_EQ(i.default_value.colour, 0x606898u); }},
      {R"(<parameter type="4" value="2" visible="0"/>)",
       [](const ParamInfo& i) {
         // Any number above zero sets the flag, so 2 becomes 1.
         EXPECT_EQ(i.default_value.flag, 1);
         EXPECT_EQ(i.visible, 0);
       }},
      {R"(<parameter type="4" value="-1" visible="3"/>)",
       [](const ParamInfo& i) {
         // A negative number clears the flag, so this is not the usual test for nonzero. The
         // visible attribute is brought to 0 or 1 too: 3 becomes 1.
         EXPECT_EQ(i.default_value.flag, 0);
         EXPECT_EQ(i.visible, 1);
       }},
      // Not finite numbers read as 0, like other text that is no number.
      {R"(<parameter type="2" value="nan" min="inf" max="1e39"/>)",
       [](const ParamInfo& i) {
         EXPECT_EQ(i.default_value.slider, 0.0f);
         EXPECT_EQ(i.data.range.minimum, 0.0f);
         // 1e39 is a finite double but lies above the largest float, about 3.4e38, so it counts as
         // not finite and reads as 0.
         EXPECT_EQ(i.data.range.maximum, 0.0f);
       }},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.element);
    OverlayDefinition definition;
    ASSERT_TRUE(LoadBody(definition, Params(c.element)));
    ParamInfo info{};
    ASSERT_TRUE(definition.GetParamInfo(0, &info));
    // A failed ASSERT inside check leaves only that function, so the loop goes on. The trace above
    // tells which element a failure belongs to.
    c.check(info);
    EXPECT_FALSE(definition.GetParamInfo(1, &info));
  }
}

// The four layout attributes count only together. The elements lack the height, the width and both
// positions in turn, and each time the whole rectangle is left alone while the other fields are
// filled. A caller must therefore set the rectangle before the call if it is going to use it.
TEST(OverlayDefinition, ParameterWithoutFullLayoutKeepsTheCallersRectangle) {
  const char* partial[] = {
      R"(<parameter name="Strength" type="2" xPos="11" yPos="15" width="66" max="100"
          value="0.4"/>)",
      R"(<parameter name="Strength" type="2" xPos="11" yPos="15" height="30" max="100"
          value="0.4"/>)",
      R"(<parameter name="Strength" type="2" width="66" height="30" max="100" value="0.4"/>)",
  };
  for (const char* element : partial) {
    SCOPED_TRACE(element);
    OverlayDefinition definition;
    ASSERT_TRUE(LoadBody(definition, Params(element)));
    ParamInfo info{};
    // Four different numbers, none of them in the elements, show both a write and a mix-up of the
    // fields.
    info.x = 7;
    info.y = 8;
    info.width = 9;
    info.height = 10;
    ASSERT_TRUE(definition.GetParamInfo(0, &info));
    EXPECT_EQ(info.x, 7);
    EXPECT_EQ(info.y, 8);
    EXPECT_EQ(info.width, 9);
    EXPECT_EQ(info.height, 10);
    EXPECT_STREQ(info.name, "Strength");
    EXPECT_EQ(info.type, kParamFloat);
    EXPECT_FLOAT_EQ(info.data.range.maximum, 100);
    EXPECT_FLOAT_EQ(info.default_value.slider, 0.4f);
  }
}

TEST(OverlayDefinition, ReadsMaskEntriesWithTheirSubEffects) {
  OverlayDefinition definition;
  ASSERT_TRUE(LoadBody(definition, kMaskEntry));
  CParameterMapping* mask = definition.GetMask(0);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(definition.GetMask(1), nullptr);
  // Values take their slots from their order in the entry, not from a name. The second child of
  // kMaskEntry, a choice of 1, lands in slot 1 as the mask source, and the fourth, a bool of 1,
  // lands in slot 3 as the invert flag.
  EXPECT_EQ(mask->values()[kMaskRenderMaskSource].payload.choice, kMaskFromSource);
  EXPECT_EQ(mask->values()[kMaskRenderInvert].payload.flag, 1);
  EXPECT_FLOAT_EQ(mask->values()[kMaskRenderMix].payload.slider, 1.0f);

  EffectLinkList* source = ListOf(mask, kMaskRenderSourceEffects);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->size(), 2u);
  EXPECT_STREQ((*source)[1].EffectName, "Detail Enhancer");
  // Loading gives every record its host with the record's values, and no effect yet.
  for (const EffectLinkRecord& record : *source) {
    EXPECT_EQ(EffectOf(record), nullptr);
    ASSERT_NE(HostOf(record), nullptr);
  }
  EXPECT_FLOAT_EQ(HostOf((*source)[1])->values()[0].payload.slider, 0.91f);
  EXPECT_FLOAT_EQ(HostOf((*source)[1])->values()[1].payload.slider, 1.0f);
  // The record was written with two values, so slot 2 was never filled and keeps type 0.
  EXPECT_EQ(HostOf((*source)[1])->values()[2].type, 0u);

  EffectLinkList* mask_effects = ListOf(mask, kMaskRenderMaskEffects);
  ASSERT_NE(mask_effects, nullptr);
  ASSERT_EQ(mask_effects->size(), 1u);
  // The record was written with Visible="0", which leaves this bit clear. The record itself stays
  // in the list.
  EXPECT_EQ((*mask_effects)[0].flags & kEffectLinkVisible, 0u);

  // The address is kept from before linking and compared afterwards. A host replaced by LinkAll
  // would leave mappings pointing to the old one.
  CParameterMapping* first_host = HostOf((*source)[0]);
  definition.LinkAll(&GlobalEffectFactory());
  // Both list pointers were taken before LinkAll, so linking has to fill the records in place and
  // must not move the lists.
  for (const EffectLinkList* list : {source, mask_effects}) {
    for (const EffectLinkRecord& record : *list) {
      ASSERT_NE(EffectOf(record), nullptr) << record.EffectName;
      EXPECT_STREQ(EffectOf(record)->GetName(), record.EffectName);
    }
  }
  // Hosts made while loading stay: mappings already point into them.
  EXPECT_EQ(HostOf((*source)[0]), first_host);
}

// The target "overlay/1/2/3" names overlay entry 1, the float type 2 and slot 3, the mix. Entry 1
// is the empty element, so it shows that an entry without any values still has slots that can be
// mapped.
TEST(OverlayDefinition, ReadsOverlayEntriesByTheOverlayRenderEffect) {
  OverlayDefinition definition;
  ASSERT_TRUE(LoadBody(
      definition, R"(<Overlays>
      <Overlay>
        <parameter type="7" value="/media/a.png"/>
        <parameter type="11"><parameter LibraryName="Zorvane Kestrova" EffectName="Pixelator"/></parameter>
      </Overlay>
      <Overlay/>
    </Overlays>)" + Params(
                        R"(<parameter type="2"><mapping target="overlay/1/2/3"/></parameter>)")));
  CParameterMapping* first = definition.GetOverlay(0);
  CParameterMapping* second = definition.GetOverlay(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(definition.GetMask(0), nullptr);
  const ParamValue& path = first->values()[kOverlayRenderMediaFile];
  ASSERT_EQ(path.type, kParamWideText);
  // The payload holds only a block index, and that index has a meaning only in the store of the
  // entry it was read from.
  EXPECT_STREQ(static_cast<const wchar_t*>(first->GetBlockData(path.payload.block.index)),
               L"/media/a.png");
  // Values the entry does not write keep the overlay render effect's defaults.
  for (CParameterMapping* entry : {first, second}) {
    EXPECT_EQ(entry->values()[kOverlayRenderBlendingMode].type, kParamChoice);
    EXPECT_FLOAT_EQ(entry->values()[kOverlayRenderMix].payload.slider, 1.0f);
  }
  EffectLinkList* effects = ListOf(first, kOverlayRenderEffects);
  ASSERT_NE(effects, nullptr);
  ASSERT_EQ(effects->size(), 1u);
  EXPECT_NE(HostOf((*effects)[0]), nullptr);
  definition.LinkAll(&GlobalEffectFactory());
  ASSERT_NE(EffectOf((*effects)[0]), nullptr);
  EXPECT_STREQ(EffectOf((*effects)[0])->GetName(), "Pixelator");

  // The mapping has no min or max, so 0.5 arrives unchanged. It reaches the second entry only,
  // while the first keeps its stored 1.0.
  const BoundComposite composite(definition, {{SliderValue(0.5f), kParamFloat}});
  ParamValue value{};
  ASSERT_TRUE(second->GetParamValue(kOverlayRenderMix, &value, kParamFloat));
  EXPECT_FLOAT_EQ(value.payload.slider, 0.5f);
  ASSERT_TRUE(first->GetParamValue(kOverlayRenderMix, &value, kParamFloat));
  EXPECT_FLOAT_EQ(value.payload.slider, 1.0f);
}

// A record is linked only when library and effect name both match: a known library with an unknown
// effect stays without one, and so does a known effect under an unknown library.
TEST(OverlayDefinition, LinkingKeepsUnknownEffectsNullAndUnwrittenValuesZero) {
  OverlayDefinition definition;
  ASSERT_TRUE(LoadBody(definition, R"(<EffectMasks><EffectMask><parameter type="11">
      <parameter LibraryName="Zorvane Kestrova" EffectName="No Such Effect"/>
      <parameter LibraryName="Nobody" EffectName="Touch Up"/>
      <parameter LibraryName="Zorvane Kestrova" EffectName="Touch Up"/>
    </parameter></EffectMask></EffectMasks>)"));
  definition.LinkAll(&GlobalEffectFactory());
  EffectLinkList* list = ListOf(definition.GetMask(0), kMaskRenderSourceEffects);
  ASSERT_NE(list, nullptr);
  // Records without an effect stay in the list. Mapping targets name records by position, so
  // dropping one would shift those after it.
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(EffectOf((*list)[0]), nullptr);
  EXPECT_EQ(EffectOf((*list)[1]), nullptr);
  EXPECT_NE(EffectOf((*list)[2]), nullptr);
  // A record written without values was given its host before its effect existed.
  for (const EffectLinkRecord& record : *list) {
    ASSERT_NE(HostOf(record), nullptr);
    EXPECT_FLOAT_EQ(HostOf(record)->values()[0].payload.slider, 0.0f);
  }
}

TEST(OverlayDefinition, EntryValuesOfTheWrongTypeForABlockKeepTheDefault) {
  // The mask render effect reads parameter 0 as a list and 2 as a media path: a text or a
  // number there would make it read some other block as a list.
  OverlayDefinition definition;
  // Slot 0 gets a text where a list belongs and slot 2 a choice where a media path belongs. Only
  // the choice in slot 1 fits.
  ASSERT_TRUE(LoadBody(definition, R"(<EffectMasks><EffectMask>
      <parameter type="7" value="a path long enough to fill a list's bytes"/>
      <parameter type="1" value="2"/>
      <parameter type="1" value="0"/>
    </EffectMask></EffectMasks>)"));
  CParameterMapping* mask = definition.GetMask(0);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->values()[kMaskRenderSourceEffects].type, kParamEffectList);
  // A negative block index means that the slot has no block.
  EXPECT_LT(mask->values()[kMaskRenderSourceEffects].payload.block.index, 0);
  // A refused value still uses up its position, so the choice of 2 lands in slot 1 and is
  // accepted.
  EXPECT_EQ(mask->values()[kMaskRenderMaskSource].payload.choice, kMaskFromMedia);
  EXPECT_EQ(mask->values()[kMaskRenderMediaFile].type, kParamWideText);
  EXPECT_LT(mask->values()[kMaskRenderMediaFile].payload.block.index, 0);
}

// Where a mapping's target lands: the stored value and the value read while the composite
// (whose parameter 0 is the float 0.5) is bound.
struct TargetCase {
  const char* target;
  std::function<CParameterMapping*(OverlayDefinition&)> host;  // null: no mapping anywhere
  // The slot that should change. It is not looked at when host is null.
  uint32_t parameter;
};

// Every parameter of every entry and sub-effect that reads something else than its stored
// value while the composite is bound.
std::vector<std::pair<CParameterMapping*, uint32_t>> MappedSlots(OverlayDefinition& definition) {
  std::vector<CParameterMapping*> hosts;
  // The walk gathers the masks and the sub-effects in their lists and links. Overlay entries are
  // not visited.
  for (uint32_t i = 0; definition.GetMask(i) != nullptr; ++i) {
    CParameterMapping* mask = definition.GetMask(i);
    hosts.push_back(mask);
    for (uint32_t p = 0; p < kMappingSlots; ++p) {
      // The payload is a union, so its block index may be read only in slots whose type says that
      // they hold a list or a link.
      if (mask->values()[p].type != kParamEffectList && mask->values()[p].type != kParamEffectLink)
        continue;
      void* block = mask->GetBlockData(mask->values()[p].payload.block.index);
      // A slot can have the list type without a block, as a mask entry without values shows.
      if (block == nullptr) continue;
      if (mask->values()[p].type == kParamEffectLink) {
        hosts.push_back(HostOf(*static_cast<EffectLinkRecord*>(block)));
      } else {
        for (const EffectLinkRecord& r : *static_cast<EffectLinkList*>(block))
          hosts.push_back(HostOf(r));
      }
    }
  }
  std::vector<std::pair<CParameterMapping*, uint32_t>> mapped;
  for (CParameterMapping* h : hosts) {
    for (uint32_t p = 0; p < kMappingSlots; ++p) {
      ParamValue value{};
      h->GetParamValue(p, &value, kParamFloat);
      // The comparison is by bytes because the slots hold different types. A mapping that gives
      // exactly the stored bits goes unnoticed, so the stored values of a test must differ from
      // the mapped result.
      if (std::memcmp(&value.payload, &h->values()[p].payload, sizeof value.payload) != 0)
        mapped.emplace_back(h, p);
    }
  }
  return mapped;
}

TEST(OverlayDefinition, ResolvesMappingTargets) {
  // Mask 0 as kMaskEntry, with an effect link in parameter 1 (the render effect reads a
  // number there, but a definition may link an effect in any parameter).
  const std::string masks = R"(<EffectMasks><EffectMask>
    <parameter type="11">
      <parameter LibraryName="Zorvane Kestrova" EffectName="Touch Up"><parameter type="2" value="0.2"/></parameter>
      <parameter LibraryName="Zorvane Kestrova" EffectName="Detail Enhancer"><parameter type="2" value="0.1"/><parameter type="2" value="0.1"/></parameter>
    </parameter>
    <parameter type="9" LibraryName="Zorvane Kestrova" EffectName="Pixelator"><parameter type="2" value="0.1"/><parameter type="2" value="0.1"/></parameter>
    <parameter type="7" value=""/>
    <parameter type="4" value="0"/>
    <parameter type="11"/>
    <parameter type="2" value="0.1"/>
  </EffectMask><EffectMask/></EffectMasks>)";
  // These helpers return functions because the entries exist only once a case has loaded its own
  // definition. The index is captured by value, since the outer call has ended by then.
  const auto mask = [](uint32_t i) { return [i](OverlayDefinition& d) { return d.GetMask(i); }; };
  const auto listed = [](uint32_t k) {
    return [k](OverlayDefinition& d) { return HostOf((*ListOf(d.GetMask(0), 0))[k]); };
  };
  // Slot 1 of mask 0 holds a single record instead of a list, so its block is cast to the record
  // itself.
  const auto linked = [](OverlayDefinition& d) {
    CParameterMapping* m = d.GetMask(0);
    return HostOf(
        *static_cast<EffectLinkRecord*>(m->GetBlockData(m->values()[1].payload.block.index)));
  };
  // A target has three forms. The short one is mask/entry/type/slot. The list form is
  // mask/entry/effectlist/list slot/word/record/type/slot, where the word may be anything. The
  // link form is mask/entry/effect/link slot/type/slot. So "mask/0/effectlist/0/effect/1/2/1" is
  // slot 1 of the second record in the list in slot 0 of mask 0. The slot 4294967296 is 2 to the
  // power of 32 and would become 0 if cut to 32 bits; it has to be ignored, not wrapped.
  const TargetCase cases[] = {
      {"mask/0/2/5", mask(0), kMaskRenderMix},
      {"mask/1/2/5", mask(1), kMaskRenderMix},
      {"mask/0/effectlist/0/effect/1/2/1", listed(1), 1},
      {"mask/0/effectlist/0/anything/0/2/0", listed(0), 0},
      {"mask/0/effect/1/2/1", linked, 1},
      {"mask/0/x/5", mask(0), kMaskRenderMix},  // a third field but the two names: short form
      {"mask/0/2/5/extra", mask(0), kMaskRenderMix},
      {"mask//2/5", mask(0), kMaskRenderMix},  // an empty field counts as 0
      // Ignored: the capital M, an entry or record past the end, a form with too few
      // fields, a parameter that holds no list or link, a parameter outside the slots, a
      // target that holds a list itself, no overlays at all.
      {"Mask/0/2/5", nullptr, 0},
      {"masks/0/2/5", nullptr, 0},
      {"mask/2/2/5", nullptr, 0},
      {"mask/0/effectlist/0/effect/2/2/1", nullptr, 0},
      {"mask/0/effectlist/0/effect/1/2", nullptr, 0},
      {"mask/0/effect/1/2", nullptr, 0},
      {"mask/0/2", nullptr, 0},
      {"mask/0/effectlist/5/effect/0/2/1", nullptr, 0},
      {"mask/0/effectlist/1/effect/0/2/1", nullptr, 0},  // a link, not a list
      {"mask/0/effect/0/2/1", nullptr, 0},               // a list, not a link
      {"mask/0/effectlist/4/effect/0/2/1", nullptr, 0},  // an empty list
      {"mask/0/2/80", nullptr, 0},
      {"mask/0/2/4294967296", nullptr, 0},
      {"mask/0/11/0", nullptr, 0},
      {"mask/0/9/1", nullptr, 0},
      {"overlay/0/2/3", nullptr, 0},
      {"", nullptr, 0},
      {"/", nullptr, 0},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.target);
    OverlayDefinition definition;
    // A target that leads nowhere does not make the load fail. The definition loads and only the
    // mapping has no effect.
    ASSERT_TRUE(LoadBody(definition, masks + Params(std::string(R"(<parameter type="2">
        <mapping target=")") + c.target + R"(" min="0" max="0.5"/></parameter>)")));
    const BoundComposite composite(definition, {{SliderValue(0.5f), kParamFloat}});
    const auto mapped = MappedSlots(definition);
    if (!c.host) {
      EXPECT_TRUE(mapped.empty());
      continue;
    }
    // Exactly one slot may change, which also catches a mapping that lands in a second place.
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped[0].first, c.host(definition));
    EXPECT_EQ(mapped[0].second, c.parameter);
    ParamValue value{};
    ASSERT_TRUE(mapped[0].first->GetParamValue(c.parameter, &value, kParamFloat));
    // The composite's 0.5 is spread over min 0 to max 0.5: 0 + 0.5 * (0.5 - 0) = 0.25. No slot of
    // these masks stores 0.25, so MappedSlots can see the change.
    EXPECT_FLOAT_EQ(value.payload.slider, 0.25f);
  }
}

// The two group lines take public indexes 0 and 2, so the sliders have 1 and 3. A count that left
// the groups out would read the wrong composite values.
TEST(OverlayDefinition, PublicIndexCountsGroupLinesAndTheLaterMappingWins) {
  OverlayDefinition definition;
  ASSERT_TRUE(LoadBody(definition, kMaskEntry + Params(R"(
      <parameter name="Highlights" type="5" end="0"/>
      <parameter name="Strength" type="2"><mapping target="mask/0/2/5"/></parameter>
      <parameter name="Highlights" type="5" end="1"/>
      <parameter name="Other" type="2"><mapping target="mask/0/2/5" min="1" max="0"/></parameter>)")));
  CParameterMapping* mask = definition.GetMask(0);
  ParamValue value{};
  {
    // The empty values fill the places of the group lines and keep the sliders at indexes 1 and 3.
    const BoundComposite composite(
        definition, {{}, {SliderValue(0.2f), kParamFloat}, {}, {SliderValue(0.45f), kParamFloat}});
    ASSERT_TRUE(mask->GetParamValue(kMaskRenderMix, &value, kParamFloat));
    // The later mapping runs backwards from min 1 to max 0: 1 + 0.45 * (0 - 1) = 0.55. The earlier
    // one would have given 0.2.
    EXPECT_FLOAT_EQ(value.payload.slider, 0.55f);
  }
  {
    // With only the first slider's value given, the later mapping reads nothing.
    const BoundComposite composite(definition, {{}, {SliderValue(0.2f), kParamFloat}});
    ASSERT_TRUE(mask->GetParamValue(kMaskRenderMix, &value, kParamFloat));
    // The later mapping looks for index 3, but the composite has only two values. The result is
    // the stored 1.0 and not the 0.2 of the earlier mapping, so the later one replaces the earlier
    // instead of standing beside it.
    EXPECT_FLOAT_EQ(value.payload.slider, 1.0f);
  }
}

// One parameter drives two slots, and the inversion belongs to the single mapping. kMaskEntry
// stores invert as 1 and show mask as 0, so with the flag set both results, 0 and 1, differ from
// the stored values and can only come from the mappings.
TEST(OverlayDefinition, BoolMappingsInvertWhenMarked) {
  OverlayDefinition definition;
  ASSERT_TRUE(LoadBody(definition, kMaskEntry + Params(R"(
      <parameter type="4"><mapping target="mask/0/4/3" invert="1"/>
                          <mapping target="mask/0/4/7"/></parameter>)")));
  CParameterMapping* mask = definition.GetMask(0);
  ParamPayload set{};
  set.flag = 1;
  const BoundComposite composite(definition, {{set, kParamBool}});
  ParamValue value{};
  ASSERT_TRUE(mask->GetParamValue(kMaskRenderInvert, &value, kParamBool));
  EXPECT_EQ(value.payload.flag, 0);
  ASSERT_TRUE(mask->GetParamValue(kMaskRenderShowMask, &value, kParamBool));
  EXPECT_EQ(value.payload.flag, 1);
}

// With presets, the popup's choice is an index: choice n gives the nth preset of each mapping. One
// popup drives two slots here, each with its own presets.
TEST(OverlayDefinition, PopupPresetsFillTheirChoicesAndTheRestAreZero) {
  OverlayDefinition definition;
  ASSERT_TRUE(LoadBody(definition, kMaskEntry + Params(R"(
      <parameter type="1" choices="None;Highlight Mask;Shadow Mask">
        <mapping target="mask/0/4/7">
          <preset type="4" value="0"/><preset type="4" value="1"/><preset type="4" value="0"/>
        </mapping>
        <mapping target="mask/0/7/2">
          <preset type="7" value="/media/first.png"/><preset/><preset type="0" x="0.5" y="0.25"/>
        </mapping>
      </parameter>)")));
  CParameterMapping* mask = definition.GetMask(0);
  // The composite is bound for this one read only. A block index in the returned value can still
  // be used afterwards, because the block belongs to the mask and not to the composite.
  const auto read = [&](int32_t choice, uint32_t parameter, uint32_t type) {
    ParamPayload p{};
    p.choice = choice;
    const BoundComposite composite(definition, {{p, kParamChoice}});
    ParamValue value{};
    EXPECT_TRUE(mask->GetParamValue(parameter, &value, type));
    return value;
  };
  EXPECT_EQ(read(0, kMaskRenderShowMask, kParamBool).payload.flag, 0);
  EXPECT_EQ(read(1, kMaskRenderShowMask, kParamBool).payload.flag, 1);
  EXPECT_EQ(read(2, kMaskRenderShowMask, kParamBool).payload.flag, 0);
  // Three presets are written, but each mapping has room for ten. Choices 3 to 9 therefore give a
  // zero payload, not the stored value; only choice 10 and above fall outside the table.
  for (int32_t choice = 3; choice < 10; ++choice) {
    const ParamValue value = read(choice, kMaskRenderMediaFile, kParamWideText);
    EXPECT_EQ(value.payload.block.index, 0) << choice;
    EXPECT_EQ(value.payload.block.size, 0u) << choice;
  }
  // Past the presets the stored value stands.
  const ParamValue stored = mask->values()[kMaskRenderMediaFile];
  EXPECT_EQ(read(10, kMaskRenderMediaFile, kParamWideText).payload.block.index,
            stored.payload.block.index);

  // A media preset's path lives in the target's own store.
  const ParamValue path = read(0, kMaskRenderMediaFile, kParamWideText);
  // The size counts characters, not bytes, and is the fixed buffer length whatever the length of
  // the path.
  EXPECT_EQ(path.payload.block.size, 260u);
  EXPECT_STREQ(static_cast<const wchar_t*>(mask->GetBlockData(path.payload.block.index)),
               L"/media/first.png");
  // A preset without type leaves its choice zero; one with a type keeps its payload.
  EXPECT_EQ(read(1, kMaskRenderMediaFile, kParamWideText).payload.block.index, 0);
  const ParamValue point = read(2, kMaskRenderMediaFile, kParamWideText);
  // The payload is handed over without converting it to the slot's type. The point comes back in a
  // text slot as its raw coordinates, so the block index of such a value is no handle.
  EXPECT_FLOAT_EQ(point.payload.point[0], 0.5f);
  EXPECT_FLOAT_EQ(point.payload.point[1], 0.25f);
}

// One call of ReadValue with the element as root. A false result does not by itself mean that the
// payload is unchanged, so both are stated.
struct ValueCase {
  const char* element;
  uint32_t type;
  bool result;
  ParamPayload expected;  // the payload after the call; starts as all bits 0xAB
};

TEST(OverlayDefinition, ReadValueByType) {
  ParamPayload untouched{};
  std::memset(untouched.bytes, 0xAB, sizeof untouched.bytes);
  // Only the named field is overwritten and the other bytes stay 0xAB, so a write wider than the
  // field fails the comparison.
  const auto with = [&](auto fill) {
    ParamPayload p = untouched;
    fill(p);
    return p;
  };
  // A missing attribute gives false and leaves the payload alone, except for a choice, which is
  // set to 0 although the result is false. Text that is no number counts as a value and reads as 0
  // with the result true. A point needs both x and y. Texts, groups and effect lists are not read
  // here even when a value is given.
  const ValueCase cases[] = {
      {R"(<v x="0.5" y="-2"/>)", kParamPoint, true, Point(0.5f, -2.0f)},
      {R"(<v x="0.5"/>)", kParamPoint, false, untouched},
      {R"(<v value="-3"/>)", kParamChoice, true, with([](ParamPayload& p) { p.choice = -3; })},
      {R"(<v/>)", kParamChoice, false, with([](ParamPayload& p) { p.choice = 0; })},
      {R"(<v value="0.75"/>)", kParamFloat, true, with([](ParamPayload& p) { p.slider = 0.75f; })},
      {R"(<v value="x"/>)", kParamFloat, true, with([](ParamPayload& p) { p.slider = 0; })},
      {R"(<v/>)", kParamFloat, false, untouched},
      {R"(<v value="16777215"/>)", kParamColour, true,
       with([](ParamPayload& p) { p.colour = 0xFFFFFF; })},
      {R"(<v value="5"/>)", kParamBool, true, with([](ParamPayload& p) { p.flag = 1; })},
      {R"(<v value="0"/>)", kParamBool, true, with([](ParamPayload& p) { p.flag = 0; })},
      {R"(<v/>)", kParamBool, false, untouched},
      {R"(<v value="text"/>)", kParamText, false, untouched},
      {R"(<v value="1"/>)", kParamGroup, false, untouched},
      {R"(<v value="1"/>)", kParamEffectList, false, untouched},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.element);
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlText(document, c.element));
    // The 77 is a mark that must survive: ReadValue fills the payload and leaves it to its caller
    // to set the type. The store may be null here because none of these types needs a block.
    ParamValue value{untouched, 77};
    EXPECT_EQ(OverlayDefinition::ReadValue(document.RootElement(), &value, c.type, nullptr),
              c.result);
    EXPECT_EQ(std::memcmp(value.payload.bytes, c.expected.bytes, sizeof value.payload), 0);
    EXPECT_EQ(value.type, 77u);
  }
}

TEST(OverlayDefinition, ReadValueStoresMediaPathsCutToTheirBuffer) {
  const ComPtr<host::EffectData> store(new host::EffectData());
  const std::string long_path = "/" + std::string(400, 'a');
  TiXmlDocument document;
  ASSERT_TRUE(ParseXmlText(document, ("<v value=\"" + long_path + "\"/>").c_str()));
  ParamValue value{};
  // A path lives in a block, so without a store there is nowhere to put it and the read fails.
  EXPECT_FALSE(
      OverlayDefinition::ReadValue(document.RootElement(), &value, kParamWideText, nullptr));
  ASSERT_TRUE(
      OverlayDefinition::ReadValue(document.RootElement(), &value, kParamWideText, store.get()));
  EXPECT_EQ(value.payload.block.size, 260u);
  const int32_t handle = value.payload.block.index;
  // The block size is in bytes while the payload's size is in characters, so the two differ by the
  // factor sizeof(wchar_t).
  EXPECT_EQ(store->GetBlockSize(handle), 260 * sizeof(wchar_t));
  const auto* path = static_cast<const wchar_t*>(store->GetBlockData(handle));
  ASSERT_NE(path, nullptr);
  // The path has 401 characters. The buffer of 260 keeps the first 259 and the terminator, so a
  // long path is cut without an error.
  EXPECT_EQ(std::wcslen(path), 259u);
  EXPECT_EQ(std::wstring(path, 3), L"/aa");
}

TEST(OverlayDefinition, CopiesShareEntriesAndSourceByReference) {
  // Each object starts with one reference, which belongs to the test and is given back at the end.
  // The counts below build on it.
  CParameterMapping* mask = new CParameterMapping();
  CParameterMapping* overlay = new CParameterMapping();
  {
    OverlayDefinition copy;
    {
      OverlayDefinition definition;
      definition.AddMask(mask);
      definition.AddOverlay(overlay);
      // A null entry has to be tolerated and must not show up as a second mask.
      definition.AddMask(nullptr);
      ParamInfo& info = definition.AddPublicParam("Strength", kParamFloat);
      // A parameter added by code starts with x at -100, visible and with no width. The returned
      // reference lets the caller fill in the rest.
      EXPECT_EQ(info.x, -100);
      EXPECT_EQ(info.visible, 1);
      EXPECT_EQ(info.width, 0);
      CParameterMappingSource* source = definition.GetMappingSource();
      ASSERT_NE(source, nullptr);
      // Asking again gives the same source, so hosts and mappings that fetched it at different
      // times share one.
      EXPECT_EQ(definition.GetMappingSource(), source);

      // The copy takes references to the same entries and the same source. A change to an entry
      // made through one definition is therefore seen through the other.
      copy.CopyFrom(definition);
      EXPECT_EQ(copy.GetMask(0), mask);
      EXPECT_EQ(copy.GetMask(1), nullptr);
      EXPECT_EQ(copy.GetOverlay(0), overlay);
      EXPECT_EQ(copy.GetMappingSource(), source);
      ParamInfo read{};
      ASSERT_TRUE(copy.GetParamInfo(0, &read));
      EXPECT_STREQ(read.name, "Strength");
      // Ours, the definition's and the copy's.
      EXPECT_EQ(mask->AddRef(), 4u);
      mask->Release();
      // The test holds no reference to the source, because GetMappingSource adds none. The two
      // definitions and the probe make 3.
      EXPECT_EQ(source->AddRef(), 3u);
      source->Release();
    }
    // The original is gone and gave up its reference: the test, the copy and the probe are left.
    EXPECT_EQ(mask->AddRef(), 3u);
    mask->Release();
    // Copying again first lets go of what the copy held.
    OverlayDefinition empty;
    copy.CopyFrom(empty);
    EXPECT_EQ(copy.GetMask(0), nullptr);
    // Only the test and the probe remain, so the copy has released its entries and not just
    // forgotten them.
    EXPECT_EQ(mask->AddRef(), 2u);
    mask->Release();
    copy.AddMask(mask);
    // Clear has to release the mask just added. Otherwise the count at the end would not reach
    // zero.
    copy.Clear();
    EXPECT_EQ(copy.GetMask(0), nullptr);
    ParamInfo info{};
    EXPECT_FALSE(copy.GetParamInfo(0, &info));
  }
  // Zero proves that no definition kept a reference. Releasing through the pointer also shows that
  // none released one too many.
  EXPECT_EQ(mask->Release(), 0u);
  EXPECT_EQ(overlay->Release(), 0u);
}

// The original is destroyed before the copy is used. Entries, sub-effect hosts and the source must
// all stay alive through the copy's references, since the mapping runs through each of them.
TEST(OverlayDefinition, LoadedCopyOutlivesTheOriginal) {
  OverlayDefinition copy;
  {
    OverlayDefinition definition;
    ASSERT_TRUE(LoadBody(definition, kMaskEntry + Params(R"(
        <parameter type="2"><mapping target="mask/0/effectlist/0/effect/1/2/1"/></parameter>)")));
    definition.LinkAll(&GlobalEffectFactory());
    copy.CopyFrom(definition);
  }
  // Binding through the copy works because it shares the source that the mappings were made with.
  const BoundComposite composite(copy, {{SliderValue(0.3f), kParamFloat}});
  CParameterMapping* detail = HostOf((*ListOf(copy.GetMask(0), 0))[1]);
  ParamValue value{};
  ASSERT_TRUE(detail->GetParamValue(1, &value, kParamFloat));
  // The stored value in this slot is 1.0, so 0.3 can only come through the mapping.
  EXPECT_FLOAT_EQ(value.payload.slider, 0.3f);
}

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST(OverlayDefinition, RefusesDefinitionsPastTheLimits) {
  const std::string link = R"(<parameter LibraryName="Zorvane Kestrova" EffectName="Touch Up"/>)";
  const auto masks = [](const std::string& entries) {
    return "<EffectMasks>" + entries + "</EffectMasks>";
  };
  // One mask entry whose slot 0 is a list of n links.
  const auto list = [&](size_t n) {
    return "<EffectMask><parameter type=\"11\">" + Repeat(link, n) + "</parameter></EffectMask>";
  };
  struct LimitCase {
    const char* what;
    std::string within;
    std::string beyond;
  };
  // Each pair sits exactly at a limit and one past it. Links and mappings are also counted over
  // the whole definition: four groups of a quarter each reach the limit, and one more elsewhere
  // breaks it, even a single link of type 9 outside any list. This needs limits divisible by four;
  // otherwise the quarters add up to less and the extra one may still fit.
  const LimitCase cases[] = {
      {"mask entries", masks(Repeat("<EffectMask/>", kMaxDefinitionEntries)),
       masks(Repeat("<EffectMask/>", kMaxDefinitionEntries + 1))},
      {"overlay entries",
       "<Overlays>" + Repeat("<Overlay/>", kMaxDefinitionEntries) + "</Overlays>",
       "<Overlays>" + Repeat("<Overlay/>", kMaxDefinitionEntries + 1) + "</Overlays>"},
      {"links in one list", masks(list(kMaxDefinitionLinks)), masks(list(kMaxDefinitionLinks + 1))},
      {"links in all entries", masks(Repeat(list(kMaxDefinitionLinks / 4), 4)),
       masks(Repeat(list(kMaxDefinitionLinks / 4), 4) +
             "<EffectMask><parameter type=\"9\"/></EffectMask>")},
      {"parameters", Params(Repeat("<parameter/>", kMaxDefinitionParams)),
       Params(Repeat("<parameter/>", kMaxDefinitionParams + 1))},
      {"mappings",
       Params(Repeat(
           "<parameter>" + Repeat("<mapping/>", kMaxDefinitionMappings / 4) + "</parameter>", 4)),
       Params(
           Repeat("<parameter>" + Repeat("<mapping/>", kMaxDefinitionMappings / 4) + "</parameter>",
                  4) +
           "<parameter><mapping/></parameter>")},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    OverlayDefinition definition;
    EXPECT_TRUE(LoadBody(definition, c.within));
    // The same object is loaded again after a success. Going past a limit refuses the whole
    // definition instead of cutting it, and the entries or parameters of the first load are gone
    // as well.
    EXPECT_FALSE(LoadBody(definition, c.beyond));
    ParamInfo info{};
    EXPECT_FALSE(definition.GetParamInfo(0, &info));
    EXPECT_EQ(definition.GetMask(0), nullptr);
    EXPECT_EQ(definition.GetOverlay(0), nullptr);
  }
}

}  // namespace
