// Every built-in effect's own texts (name, parameters, presets, tool tips) are in the
// shipped language file, each tool tip with the effect's own English text.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "effects/builtin/builtin_catalogue.h"
#include "framework/lang_xml_parser.h"
#include "host/com_ptr.h"
#include "platform/code_page.h"

namespace {

TEST(BuiltinTexts, EveryEffectsTextsAreInTheLanguageFile) {
  LangXMLParser* parser = new LangXMLParser();
  const auto path = platform::Utf8ToWide(std::string(KESTROVA_BIN_DIR) + "/ZVKestrova7Lang.xml");
  ASSERT_TRUE(path);
  ASSERT_TRUE(parser->LoadFile(path->c_str()));
  wchar_t text[260];
  const auto found = [&](uint32_t kind, const char* effect, const char* name) {
    return parser->GetEffectString("en", kind, effect, name, nullptr, text, 260) > 0;
  };
  for (const BuiltinEffectEntry& entry : BuiltinEffects()) {
    const host::ComPtr<IVideoGPUEffect> effect(entry.create());
    ASSERT_TRUE(effect);
    const char* name = effect->GetName();
    EXPECT_TRUE(found(kEffectName, name, nullptr)) << name;
    void* out = nullptr;
    ASSERT_EQ(effect->QueryInterface(IID_IParamToolTip, &out), S_OK);
    const host::ComPtr<IParamToolTip> tips(static_cast<IParamToolTip*>(out));
    // Tips are looked up by the parameter's name, so of parameters that share a name the
    // file answers with one tip for all: it must be one of theirs.
    std::multimap<std::string, std::wstring> tips_by_name;
    ParamInfo info{};
    for (uint32_t i = 0; effect->GetParamInfo(i, &info); ++i, info = ParamInfo{}) {
      EXPECT_TRUE(found(kEffectParam, name, info.name)) << name << ": " << info.name;
      // A group's bounds have no tip of their own.
      if (const char* tip = tips->GetToolTip(i); tip != nullptr)
        tips_by_name.emplace(info.name, platform::Utf8ToWide(tip).value_or(L""));
    }
    for (const auto& [param, tip] : tips_by_name) {
      ASSERT_TRUE(found(kEffectToolTip, name, param.c_str())) << name << ": " << param;
      const auto [first, last] = tips_by_name.equal_range(param);
      EXPECT_TRUE(std::any_of(first, last, [&](const auto& t) { return t.second == text; }))
          << name << ": " << param;
    }
    for (uint32_t p = 0; effect->GetPresetName(p) != nullptr; ++p)
      EXPECT_TRUE(found(kEffectPreset, name, effect->GetPresetName(p)))
          << name << ": " << effect->GetPresetName(p);
  }
  parser->Release();
}

}  // namespace
