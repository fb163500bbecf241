#pragma once
// OverlayDefinition: what a composite effect is made of. Its public parameters are what
// the host shows; its mask entries and overlay entries are each rendered by a render
// effect (COverlayMaskRenderEffect, COverlayRenderEffect) whose parameter values, and
// the sub-effects those values link, live in the entry's own CParameterMapping; and its
// one mapping source carries the composite's values to every mapped parameter of every
// entry and sub-effect.
//
// The XML form, loaded by Load:
//
//   <OverlayFilter>
//     <Meta>free text</Meta>
//     <EffectMasks> <EffectMask> <parameter type=".." .../> ... </EffectMask> ... </EffectMasks>
//     <Overlays> <Overlay> ... </Overlay> ... </Overlays>
//     <Parameters>
//       <parameter name=".." type=".." xPos=".." yPos=".." width=".." height=".." ...>
//         <mapping target="mask/0/effectlist/4/effect/0/2/1" min=".." max=".."/>
//       </parameter>
//     </Parameters>
//   </OverlayFilter>
//
// A definition is built, loaded and linked on a composite's stack and copied into the
// composite (CopyFrom); copies share the entries and the source by counted references.

#include <cstdint>
#include <vector>

#include "framework/effect_contract.h"
#include "framework/effect_factory.h"
#include "framework/zv_string.h"
#include "overlay/parameter_mapping.h"
#include "overlay/parameter_mapping_source.h"

class TiXmlDocument;
class TiXmlElement;

class OverlayDefinition {
 public:
  // No parameters, no entries, no source yet.
  OverlayDefinition();
  // Clear, then the arrays go.
  ~OverlayDefinition();
  OverlayDefinition(const OverlayDefinition&) = delete;
  OverlayDefinition& operator=(const OverlayDefinition&) = delete;

  // Replaces the definition with the document's: its entries, then (once every linked
  // sub-effect has its host) its public parameters and their mappings. Mappings that
  // cannot be resolved are ignored one by one. False, the definition left empty, when the
  // document has no OverlayFilter element or goes past the limits of
  // definition_limits.h.
  bool Load(const TiXmlDocument& doc);
  // Gives every linked sub-effect record of every entry its host and, with a factory, its
  // effect; records that have them keep them. factory may be null.
  void LinkAll(IEffectFactory* factory);
  // The same over entries, whose values are read by the parameters of renderEffect.
  static void LinkNestedEffects(IVideoEffect* renderEffect,
                                const std::vector<CParameterMapping*>& entries,
                                IEffectFactory* factory);

  // Clear, then shares other's parameters, entries, source and meta text (one more
  // reference to each entry and to the source).
  void CopyFrom(const OverlayDefinition& other);
  // Releases the overlay entries, the mask entries and the source; empties everything.
  void Clear();

  // Public parameter index over *info. A parameter without a layout of its own (x of
  // -100) keeps the rectangle info held. False past the last parameter or for null info.
  bool GetParamInfo(uint32_t index, ParamInfo* info) const;
  // Entry i, not counted for the caller; null past the end.
  CParameterMapping* GetOverlay(uint32_t i) const;
  CParameterMapping* GetMask(uint32_t i) const;
  // Appends an entry, taking one reference to it; null is refused.
  void AddOverlay(CParameterMapping* entry);
  void AddMask(CParameterMapping* entry);
  // Appends a public parameter: zero but for its type, its name (cut to fit the field
  // with its terminator), x = -100 and visible. The reference lasts until the next
  // parameter is added. Memory running out throws std::bad_alloc (Load catches it).
  ParamInfo& AddPublicParam(const char* name, uint32_t type);
  // The definition's source, made on first use; null only when memory runs out.
  CParameterMappingSource* GetMappingSource();
  // The text of the document's Meta element; nothing in the library reads it.
  const ZVString& GetMeta() const { return meta_; }

  // Reads the value attributes of element for type into out's payload: 0 "x" and "y",
  // 1 "value" (integer), 2 "value" (decimal), 3 "value" (integer colour), 4 "value"
  // (set when above 0), 7 "value" as a media path in a new block of store. False, out
  // unchanged, for another type, a missing attribute or a type 7 without store; a type 1
  // without "value" stores 0 and gives false.
  static bool ReadValue(const TiXmlElement* element, ParamValue* out, uint32_t type,
                        IEffectData* store);

 private:
  std::vector<ParamInfo> params_;
  std::vector<CParameterMapping*> overlays_;   // one counted reference each
  std::vector<CParameterMapping*> masks_;      // one counted reference each
  CParameterMappingSource* source_ = nullptr;  // one counted reference
  ZVString meta_;
};
