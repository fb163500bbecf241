#pragma once
// Every text an effect shows a host (its name, each parameter and choice, each preset)
// has its entry in the language file beside the plug-in.

#include <gtest/gtest.h>

#include <string>

#include "framework/effect_contract.h"
#include "framework/lang_xml_parser.h"
#include "platform/code_page.h"

namespace testsupport {

inline void ExpectTextsInLanguageFile(IVideoEffect* effect) {
  LangXMLParser* parser = new LangXMLParser();
  const auto path = platform::Utf8ToWide(std::string(KESTROVA_BIN_DIR) + "/ZVKestrova7Lang.xml");
  ASSERT_TRUE(path);
  ASSERT_TRUE(parser->LoadFile(path->c_str()));
  const char* name = effect->GetName();
  wchar_t text[260];
  const auto found = [&](uint32_t kind, const char* entry, const char* item = nullptr) {
    return parser->GetEffectString("en", kind, name, entry, item, text, 260) > 0;
  };
  EXPECT_TRUE(found(kEffectName, nullptr)) << name;
  ParamInfo info{};
  for (uint32_t i = 0; effect->GetParamInfo(i, &info); ++i, info = ParamInfo{}) {
    EXPECT_TRUE(found(kEffectParam, info.name)) << info.name;
    for (int32_t k = 0; info.type == kParamChoice && k < info.data.choice.count; ++k)
      EXPECT_TRUE(found(kEffectParam, info.name, info.data.choice.names[k]))
          << info.data.choice.names[k];
  }
  for (uint32_t p = 0; effect->GetPresetName(p) != nullptr; ++p)
    EXPECT_TRUE(found(kEffectPreset, effect->GetPresetName(p))) << effect->GetPresetName(p);
  parser->Release();
}

}  // namespace testsupport
