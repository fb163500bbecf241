/*
 * Builds an overlay definition from its XML and holds the result: reference-counted overlay and
 * mask entries, public parameters, and one mapping source. Load reads the entries first, gives
 * their nested effect records hosts through LinkAll, and only then reads the public parameters,
 * whose mappings are resolved against those entries and hosts. LinkAll can run again with a
 * factory to create the nested effects. CopyFrom shares the entries and the source by reference
 * instead of duplicating them.
 */
#include "overlay/overlay_definition.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "framework/preset_xml.h"
#include "overlay/definition_fields.h"
#include "overlay/definition_limits.h"
#include "overlay/linked_records.h"
#include "overlay/mapping_target.h"
#include "overlay/render_effect_objects.h"

namespace {

// A media path's block: 260 wide characters, the last of them the terminator.
constexpr uint32_t kMediaPathChars = 260;
// Stored in x, this marks a parameter without a layout of its own; GetParamInfo tests x alone.
constexpr int32_t kNoLayout = -100;

// Drops one reference instead of deleting, since a definition's list may hold the same mapping.
struct ReleaseMapping {
  void operator()(CParameterMapping* mapping) const { mapping->Release(); }
};
using MappingPtr = std::unique_ptr<CParameterMapping, ReleaseMapping>;
using EffectPtr = std::unique_ptr<IVideoGPUEffect, ReleaseInterface>;

void ReleaseAll(std::vector<CParameterMapping*>& entries) {
  for (CParameterMapping* entry : entries) entry->Release();
  entries.clear();
}

// Space is reserved first, so push_back cannot throw once a reference has been added. On a failed
// reserve no reference has been taken.
void ShareAll(const std::vector<CParameterMapping*>& from, std::vector<CParameterMapping*>& to) {
  to.reserve(from.size());
  for (CParameterMapping* entry : from) {
    entry->AddRef();
    to.push_back(entry);
  }
}

CParameterMapping* EntryAt(const std::vector<CParameterMapping*>& entries, uint32_t i) {
  return i < entries.size() ? entries[i] : nullptr;
}

// The list takes a reference of its own, and only after push_back has succeeded. When memory runs
// out the entry is left out and the caller is not told.
void Append(std::vector<CParameterMapping*>& entries, CParameterMapping* entry) {
  if (entry == nullptr) return;
  try {
    entries.push_back(entry);
    entry->AddRef();
  } catch (const std::bad_alloc&) {
  }
}

// Copies at most size - 1 bytes of text into a field of size bytes that was zero.
void CopyCut(char* field, size_t size, std::string_view text) {
  // No terminator is written: the field's last byte stays zero from before. With size 8, a text of
  // 10 bytes leaves 7 bytes and the zero.
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The render effect's parameter types hold blocks of the entry's store for these: a value
// of another type there would make the render effect read some other block as a path, a
// link or a list.
bool HoldsBlock(uint32_t type) {
  return type == kParamText || type == kParamWideText || type == kParamEffectLink ||
         type == kParamEffectList;
}

// One entry: the render effect's defaults, overwritten by the entry element's values in
// order. Their blocks go into the new mapping's own store.
MappingPtr ReadEntry(const TiXmlElement& element, IVideoEffect& renderEffect) {
  MappingPtr mapping(new CParameterMapping());
  ParamValue* slots = mapping->values();
  // The defaults go in first, so parameters the element does not give keep them.
  CParameterMapping::ValuesFromEffect(slots, &renderEffect);
  PresetRecord read{};
  PresetXml::ReadParameters(&element, &read, mapping.get());
  const int32_t count = std::min<int32_t>(read.count, kMappingSlots);
  for (int32_t i = 0; i < count; ++i) {
    // A skipped value leaves the default in its slot. For example, a float read for a wide-text
    // slot is dropped, while a float read for a choice slot replaces it, type included.
    if (HoldsBlock(slots[i].type) && read.values[i].type != slots[i].type) continue;
    slots[i] = read.values[i];
  }
  return mapping;
}

// The list of entry elements under root's list element, one entry each.
void ReadEntries(const TiXmlElement& root, const char* list, const char* entry,
                 IVideoGPUEffect* (*create)(), OverlayDefinition& definition,
                 void (OverlayDefinition::*add)(CParameterMapping*)) {
  const TiXmlElement* parent = root.FirstChildElement(list);
  if (parent == nullptr) return;
  const EffectPtr renderEffect(create());
  // Reported as lack of memory, which Load turns into an empty definition and false.
  if (renderEffect == nullptr) throw std::bad_alloc();
  // Only the first entry is looked up by name; the elements after it are taken whatever they are
  // called. The add method takes its own reference and the temporary pointer then gives up the one
  // it held, so the list is left as the owner.
  for (const TiXmlElement* e = parent->FirstChildElement(entry); e != nullptr;
       e = e->NextSiblingElement())
    (definition.*add)(ReadEntry(*e, *renderEffect).get());
}

void ReadChoices(const TiXmlElement& element, ParamInfo& info) {
  const char* text = element.Attribute("choices");
  if (text == nullptr) return;
  const auto names = SplitFields(text, ';');
  // Names beyond the room in the array are dropped, and the count covers only those kept.
  const size_t count = std::min(names.size(), std::size(info.data.choice.names));
  info.data.choice.count = static_cast<int32_t>(count);
  for (size_t i = 0; i < count; ++i)
    CopyCut(info.data.choice.names[i], sizeof info.data.choice.names[i], names[i]);
}

// Everything of a public parameter but its default and its mappings.
void ReadDescription(const TiXmlElement& element, ParamInfo& info) {
  // Without the attribute the parameter keeps the visible state AddPublicParam gave it; zero and
  // negative numbers hide it.
  if (const auto visible = IntegerAttribute(element, "visible")) info.visible = *visible > 0;
  info.x = IntegerAttribute(element, "xPos").value_or(kNoLayout);
  info.y = IntegerAttribute(element, "yPos").value_or(0);
  const auto width = IntegerAttribute(element, "width");
  const auto height = IntegerAttribute(element, "height");
  info.width = width.value_or(0);
  info.height = height.value_or(0);
  // A layout needs both sizes. With xPos 10 and a width but no height, x and y are still reset to
  // -100.
  if (!width || !height) info.x = info.y = kNoLayout;
  switch (info.type) {
    case kParamFloat:
      info.data.range.minimum = DecimalAttribute(element, "min").value_or(0.0f);
      info.data.range.maximum = DecimalAttribute(element, "max").value_or(0.0f);
      break;
    case kParamChoice:
      ReadChoices(element, info);
      break;
    case kParamGroup:
      info.data.group_end = IntegerAttribute(element, "end").value_or(0) != 0 ? 1 : 0;
      break;
    default:
      break;
  }
}

// One mapping of public parameter index of type onto the parameter its target names.
void ReadMapping(const TiXmlElement& element, uint32_t index, uint32_t type,
                 OverlayDefinition& definition) {
  const char* path = element.Attribute("target");
  const MappingTarget target = ResolveMappingTarget(path != nullptr ? path : "", definition);
  IParameterMappingSource* source = definition.GetMappingSource();
  // A mapping whose target cannot be resolved is dropped, and reading goes on with the next.
  if (target.host == nullptr || source == nullptr) return;
  MappingRecord& record = target.host->AddMapping(target.parameter, source, index, type);
  switch (type) {
    case kParamFloat:
      record.range.minimum = DecimalAttribute(element, "min").value_or(0.0f);
      record.range.maximum = DecimalAttribute(element, "max").value_or(0.0f);
      break;
    case kParamBool:
      record.invert = IntegerAttribute(element, "invert").value_or(0) != 0 ? 1 : 0;
      break;
    case kParamChoice: {
      // k counts preset elements, not filled records, so a preset keeps its position: when the
      // second of three has no type, records 0 and 2 are filled and record 1 is left as it was.
      int k = 0;
      for (const TiXmlElement* preset = element.FirstChildElement("preset");
           preset != nullptr && k < kMappingPresets;
           preset = preset->NextSiblingElement("preset"), ++k) {
        const auto preset_type = IntegerAttribute(*preset, "type");
        if (!preset_type) continue;
        ParamValue& value = record.presets[k];
        value.type = static_cast<uint32_t>(*preset_type);
        // The target host serves as the store, so a text block is allocated where the mapped
        // parameter will look it up.
        OverlayDefinition::ReadValue(preset, &value, value.type, target.host);
      }
      break;
    }
    default:
      break;
  }
}

void ReadPublicParams(const TiXmlElement& root, OverlayDefinition& definition) {
  const TiXmlElement* parent = root.FirstChildElement("Parameters");
  if (parent == nullptr) return;
  // Counts every element along with AddPublicParam, so after the Clear in Load it equals the
  // parameter's position in params_, the number its mappings carry.
  uint32_t index = 0;
  for (const TiXmlElement* e = parent->FirstChildElement("parameter"); e != nullptr;
       e = e->NextSiblingElement(), ++index) {
    const auto type = static_cast<uint32_t>(IntegerAttribute(*e, "type").value_or(0));
    // The reference points into a vector and holds only until the next parameter is added; it is
    // not used past the mappings of this one.
    ParamInfo& info = definition.AddPublicParam(e->Attribute("name"), type);
    ReadDescription(*e, info);
    // Starts from the present default, so a value that cannot be read leaves it in place. There is
    // no store here, so a wide-text default is not read.
    ParamValue value{info.default_value, type};
    OverlayDefinition::ReadValue(e, &value, type, nullptr);
    info.default_value = value.payload;
    for (const TiXmlElement* m = e->FirstChildElement("mapping"); m != nullptr;
         m = m->NextSiblingElement())
      ReadMapping(*m, index, type, definition);
  }
}

// A record's effect from the factory, and its host with the record's values, or the
// effect's defaults when the record has none.
void LinkRecord(EffectLinkRecord& record, IEffectFactory* factory) {
  // The effect is created only when a factory is given and the record has none yet, so a pass
  // without a factory can come first and a later one fill it in.
  if (factory != nullptr && record.effect == nullptr) {
    // A record filled by other code than the preset reader may lack its terminators.
    char library[sizeof record.LibraryName + 1] = {};
    char name[sizeof record.EffectName + 1] = {};
    std::memcpy(library, record.LibraryName, sizeof record.LibraryName);
    std::memcpy(name, record.EffectName, sizeof record.EffectName);
    record.effect = factory->CreateEffect(library, name);
  }
  // An existing host is kept, so mappings already added to it survive another LinkAll.
  if (record.host != nullptr) return;
  auto* host = new (std::nothrow) CParameterMapping();
  // The record stays without a host, and a later pass tries again.
  if (host == nullptr) return;
  if (record.count > 0) {
    // The slots beyond the record's count must not keep old contents, so all are cleared before
    // the copy.
    CParameterMapping::ClearValues(host->values());
    std::copy_n(record.values, std::min<int32_t>(record.count, kMappingSlots), host->values());
  } else {
    CParameterMapping::ValuesFromEffect(host->values(), record.effect);
  }
  record.host = host;
}

}  // namespace

OverlayDefinition::OverlayDefinition() = default;

OverlayDefinition::~OverlayDefinition() {
  Clear();
}

// The old contents go first, so a refused document also leaves the definition empty. The limits
// are checked before any entry is built, and an allocation failure part way through clears
// whatever was read.
bool OverlayDefinition::Load(const TiXmlDocument& doc) {
  Clear();
  const TiXmlElement* root = doc.FirstChildElement("OverlayFilter");
  if (root == nullptr || !DefinitionWithinLimits(*root)) return false;
  try {
    if (const TiXmlElement* meta = root->FirstChildElement("Meta"))
      meta_ = ZVString(meta->GetText());
    ReadEntries(*root, "Overlays", "Overlay", CreateOverlayRenderEffect, *this,
                &OverlayDefinition::AddOverlay);
    ReadEntries(*root, "EffectMasks", "EffectMask", CreateMaskRenderEffect, *this,
                &OverlayDefinition::AddMask);
    // Sub-effect records get their hosts before any mapping can target them.
    LinkAll(nullptr);
    ReadPublicParams(*root, *this);
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  return true;
}

// The two render effects are made only to list their parameters and are released on return. When
// one cannot be made, its entries are skipped.
void OverlayDefinition::LinkAll(IEffectFactory* factory) {
  const EffectPtr overlay(CreateOverlayRenderEffect());
  LinkNestedEffects(overlay.get(), overlays_, factory);
  const EffectPtr mask(CreateMaskRenderEffect());
  LinkNestedEffects(mask.get(), masks_, factory);
}

void OverlayDefinition::LinkNestedEffects(IVideoEffect* renderEffect,
                                          const std::vector<CParameterMapping*>& entries,
                                          IEffectFactory* factory) {
  if (renderEffect == nullptr) return;
  ParamInfo info{};
  // The walk ends at the first index the render effect does not describe, or at the number of
  // slots a mapping has.
  for (uint32_t n = 0; n < kMappingSlots && renderEffect->GetParamInfo(n, &info); ++n) {
    for (CParameterMapping* entry : entries) {
      void* out = nullptr;
      if (entry->QueryInterface(IID_IEffectData, &out) != S_OK || out == nullptr) continue;
      // QueryInterface added a reference; this pointer gives it back at the end of each round.
      const std::unique_ptr<IEffectData, ReleaseInterface> store(static_cast<IEffectData*>(out));
      ParamValue value{};
      entry->GetParamValue(n, &value, info.type);
      for (EffectLinkRecord& record : LinkedRecords(*store, value)) LinkRecord(record, factory);
    }
  }
}

// Parameters and meta text are copied, while entries and the source are shared, so a change to a
// shared entry shows in both definitions. Copying onto itself must return early, because Clear
// would destroy what is to be copied.
void OverlayDefinition::CopyFrom(const OverlayDefinition& other) {
  if (&other == this) return;
  Clear();
  try {
    params_ = other.params_;
    ShareAll(other.overlays_, overlays_);
    ShareAll(other.masks_, masks_);
    meta_ = other.meta_;
  } catch (const std::bad_alloc&) {
    Clear();
    return;
  }
  // Set only after everything that can throw, so the Clear in the handler finds no source to
  // release.
  source_ = other.source_;
  if (source_ != nullptr) source_->AddRef();
}

// Gives up this definition's references only; entries and a source shared through CopyFrom live on
// while another definition holds them.
void OverlayDefinition::Clear() {
  ReleaseAll(overlays_);
  ReleaseAll(masks_);
  if (source_ != nullptr) source_->Release();
  source_ = nullptr;
  params_.clear();
  meta_.Clear();
}

bool OverlayDefinition::GetParamInfo(uint32_t index, ParamInfo* info) const {
  if (info == nullptr || index >= params_.size()) return false;
  // The caller's layout is saved before the record is overwritten and put back when the parameter
  // has none. A caller that passes x = 40 thus gets 40 back for a parameter without xPos, and the
  // stored x otherwise.
  const int32_t x = info->x, y = info->y, width = info->width, height = info->height;
  *info = params_[index];
  if (info->x == kNoLayout) {
    info->x = x;
    info->y = y;
    info->width = width;
    info->height = height;
  }
  return true;
}

// Null past the end. No reference is added, so the pointer is borrowed from the definition.
CParameterMapping* OverlayDefinition::GetOverlay(uint32_t i) const {
  return EntryAt(overlays_, i);
}

CParameterMapping* OverlayDefinition::GetMask(uint32_t i) const {
  return EntryAt(masks_, i);
}

void OverlayDefinition::AddOverlay(CParameterMapping* entry) {
  Append(overlays_, entry);
}

void OverlayDefinition::AddMask(CParameterMapping* entry) {
  Append(masks_, entry);
}

// The returned reference becomes invalid when the next parameter is added, since the vector may
// move its elements.
ParamInfo& OverlayDefinition::AddPublicParam(const char* name, uint32_t type) {
  ParamInfo& info = params_.emplace_back();
  info.type = type;
  if (name != nullptr) CopyCut(info.name, sizeof info.name, name);
  info.x = kNoLayout;
  info.visible = 1;
  return info;
}

// Made on first use and owned by the definition until Clear. Null when memory runs out, in which
// case the next call tries again.
CParameterMappingSource* OverlayDefinition::GetMappingSource() {
  if (source_ == nullptr) source_ = new (std::nothrow) CParameterMappingSource();
  return source_;
}

// Writes only the payload; setting the type is left to the caller. A false result leaves the
// payload as it was, except for a choice, which becomes 0.
bool OverlayDefinition::ReadValue(const TiXmlElement* element, ParamValue* out, uint32_t type,
                                  IEffectData* store) {
  if (element == nullptr || out == nullptr) return false;
  ParamPayload& payload = out->payload;
  switch (type) {
    case kParamPoint: {
      const auto x = DecimalAttribute(*element, "x"), y = DecimalAttribute(*element, "y");
      // Both coordinates are needed, so a point is never half overwritten.
      if (!x || !y) return false;
      payload.point[0] = *x;
      payload.point[1] = *y;
      return true;
    }
    case kParamChoice: {
      const auto choice = IntegerAttribute(*element, "value");
      payload.choice = choice.value_or(0);
      return choice.has_value();
    }
    case kParamFloat: {
      const auto slider = DecimalAttribute(*element, "value");
      if (slider) payload.slider = *slider;
      return slider.has_value();
    }
    case kParamColour: {
      const auto colour = IntegerAttribute(*element, "value");
      // The cast keeps the bits of a signed number: -1 becomes 0xFFFFFFFF.
      if (colour) payload.colour = static_cast<uint32_t>(*colour);
      return colour.has_value();
    }
    case kParamBool: {
      const auto flag = IntegerAttribute(*element, "value");
      if (flag) payload.flag = *flag > 0 ? 1 : 0;
      return flag.has_value();
    }
    case kParamWideText: {
      const char* text = element->Attribute("value");
      // Checked before the allocation, so a missing attribute takes no block from the store.
      if (store == nullptr || text == nullptr) return false;
      const ZVUnicodeString path = ZVString(text).ToUnicode();
      const int32_t handle =
          store->AllocBlock(static_cast<int32_t>(kMediaPathChars * sizeof(wchar_t)), nullptr);
      if (auto* block = static_cast<wchar_t*>(store->GetBlockData(handle))) {
        // Longer paths are cut to 259 characters, which leaves room for the terminator; the block
        // has the full size however short the text is.
        const size_t length = std::min<size_t>(path.Length(), kMediaPathChars - 1);
        std::wmemcpy(block, path.c_str(), length);
        block[length] = L'\0';
      }
      payload.block = {handle, kMediaPathChars};
      return true;
    }
    default:
      return false;
  }
}
