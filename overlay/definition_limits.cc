/*
 * Counts what a definition's XML asks for and compares the sums with the fixed limits. Both entry
 * lists add their sub-effect records to one shared total, while parameters and mappings are
 * counted apart. All counting goes through CountList, so the same rule about siblings holds at
 * each level.
 */
#include "overlay/definition_limits.h"

#include <tinyxml.h>

#include "framework/preset_record.h"
#include "overlay/definition_fields.h"

namespace {

// The elements of a list as the loader reads them: the first child named name, then
// every element after it, whatever its name.
template <class Visit>
size_t CountList(const TiXmlElement* parent, const char* name, Visit visit) {
  if (parent == nullptr) return 0;
  size_t count = 0;
  // Only the first element has to bear the name: children x, parameter, y count as 2.
  for (const TiXmlElement* e = parent->FirstChildElement(name); e != nullptr;
       e = e->NextSiblingElement(), ++count)
    visit(*e, count);
  return count;
}

size_t CountList(const TiXmlElement* parent, const char* name) {
  return CountList(parent, name, [](const TiXmlElement&, size_t) {});
}

// The sub-effect records the values of one entry make.
size_t EntryLinks(const TiXmlElement& entry) {
  size_t links = 0;
  CountList(&entry, "parameter", [&links](const TiXmlElement& value, size_t index) {
    // Values past this index add no links to the total.
    if (index >= static_cast<size_t>(kPresetMaxValues)) return;
    const auto type = static_cast<uint32_t>(IntegerAttribute(value, "type").value_or(0));
    if (type == kParamEffectLink) links += 1;
    // One record per nested element: a list of a Touch Up and a Detail Enhancer adds 2.
    if (type == kParamEffectList) links += CountList(&value, "parameter");
  });
  return links;
}

bool EntriesWithinLimits(const TiXmlElement& root, const char* list, const char* entry,
                         size_t& links) {
  const size_t entries =
      CountList(root.FirstChildElement(list), entry, [&links](const TiXmlElement& e, size_t index) {
        // Entries past the limit get the definition refused anyway, so their links need no
        // counting.
        if (index < kMaxDefinitionEntries) links += EntryLinks(e);
      });
  return entries <= kMaxDefinitionEntries;
}

}  // namespace

bool DefinitionWithinLimits(const TiXmlElement& root) {
  size_t links = 0;
  // The link total is compared last, when both lists have added to it.
  if (!EntriesWithinLimits(root, "Overlays", "Overlay", links) ||
      !EntriesWithinLimits(root, "EffectMasks", "EffectMask", links) || links > kMaxDefinitionLinks)
    return false;
  size_t mappings = 0;
  const size_t params = CountList(
      root.FirstChildElement("Parameters"), "parameter",
      [&mappings](const TiXmlElement& param, size_t) { mappings += CountList(&param, "mapping"); });
  return params <= kMaxDefinitionParams && mappings <= kMaxDefinitionMappings;
}
