// The language file parser on arbitrary text: whatever the file holds, parsing and every
// look-up return without a crash, a leak or undefined behaviour.

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/lang_xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ILangXMLParser* parser = new LangXMLParser();
  parser->Parse(text.c_str());

  wchar_t out[16];
  const char* languages[] = {"en", "de", parser->GetForcedLanguage()};
  for (const char* language : languages) {
    for (uint32_t kind : {kEffectName, kEffectParam, kEffectPreset, kEffectToolTip}) {
      parser->GetEffectString(language, kind, "Chroma Key", "Softness", nullptr, out, 16);
      parser->GetEffectString(language, kind, "Chroma Key", "Softness", "Smooth", out, 16);
      parser->GetEffectString(language, kind, "", "", "", nullptr, 0);
    }
    for (uint32_t kind = 0; kind < 16; ++kind) {
      parser->GetDialogString(language, kind, "OK", out, 16);
      parser->GetDialogString(language, kind, "", nullptr, 0);
    }
  }
  DialogScale scale{};
  parser->GetDialogScale(&scale);
  parser->Release();
  return 0;
}
