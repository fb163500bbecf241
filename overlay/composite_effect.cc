/*
 * Builds a definition in a local object first and copies it over only once it has loaded and
 * linked, so the caller never gets one half built.
 */
#include "overlay/composite_effect.h"

#include <new>

#include "framework/effect_factory.h"
#include "framework/xml_file.h"

namespace composite {

void BuildDefinition(const char* text, OverlayDefinition* definition) {
  definition->Clear();
  try {
    TiXmlDocument document;
    if (!ParseXmlText(document, text)) return;
    OverlayDefinition loaded;
    if (!loaded.Load(document)) return;
    loaded.LinkAll(&GlobalEffectFactory());
    definition->CopyFrom(loaded);
  } catch (const std::bad_alloc&) {
    definition->Clear();
  }
}

}  // namespace composite
