#pragma once
// Whether the English texts of an effect that a host translates (its name, every
// parameter, every choice and every preset) stand in the language file beside the
// plug-in.

#include <gtest/gtest.h>

#include <string>

#include "framework/effect_contract.h"
#include "framework/lang_xml_parser.h"
#include "platform/code_page.h"

namespace test_support {

inline void ExpectTextsInLanguageFile(IVideoGPUEffect* effect) {
  LangXMLParser* parser = new LangXMLParser();
  const auto path = platform::Utf8ToWide(std::string(KESTROVA_BIN_DIR) + "/ZVKestrova7Lang.xml");
  ASSERT_TRUE(path);
  ASSERT_TRUE(parser->LoadFile(path->c_str()));
  const char* effect_name = effect->GetName();
  wchar_t text[260];
  const auto found = [&](uint32_t kind, const char* name, const char* item = nullptr) {
    return parser->GetEffectString("en", kind, effect_name, name, item, text, 260) > 0;
  };
  EXPECT_TRUE(found(kEffectName, nullptr)) << effect_name;
  ParamInfo info{};
  for (uint32_t i = 0; effect->GetParamInfo(i, &info); ++i, info = ParamInfo{}) {
    EXPECT_TRUE(found(kEffectParam, info.name)) << info.name;
    for (int32_t k = 0; info.type == kParamChoice && k < info.data.choice.count; ++k)
      EXPECT_TRUE(found(kEffectParam, info.name, info.data.choice.names[k]));
  }
  for (uint32_t p = 0; effect->GetPresetName(p) != nullptr; ++p)
    EXPECT_TRUE(found(kEffectPreset, effect->GetPresetName(p))) << effect->GetPresetName(p);
  parser->Release();
}

}  // namespace test_support
