#include "framework/multi_lingual.h"

#include <string>

#include "platform/code_page.h"
#include "platform/module.h"

namespace {

// The language file's path in the folder of this module; empty when unknown.
std::wstring LanguageFileBesideModule() {
  const std::string module = platform::ModuleFileName(platform::ThisModule());
  const size_t slash = module.rfind('/');
  if (slash == std::string::npos) return {};
  return platform::Utf8ToWide(module.substr(0, slash + 1) + kLanguageFileName)
      .value_or(std::wstring());
}

}  // namespace

CMultiLingualBase::~CMultiLingualBase() {
  if (parser_ != nullptr) parser_->Release();
}

bool CMultiLingualBase::LoadLanguageFile() {
  return LoadLanguageFileFrom(LanguageFileBesideModule().c_str());
}

bool CMultiLingualBase::LoadLanguageFileFrom(const wchar_t* path) {
  loaded_ = false;
  if (parser_ == nullptr) parser_ = CreateLangXMLParser();
  if (parser_ == nullptr) return false;
  loaded_ = parser_->LoadFile(path);
  if (!loaded_) {
    const std::wstring bare(kLanguageFileName, kLanguageFileName + sizeof kLanguageFileName - 1);
    loaded_ = parser_->LoadFile(bare.c_str());
  }
  return loaded_;
}

uint32_t CMultiLingualBase::GetEffectString(const char* language, uint32_t kind, const char* effect,
                                            const char* name, const char* item, wchar_t* out,
                                            int32_t size) {
  return Ready() ? parser_->GetEffectString(language, kind, effect, name, item, out, size) : 0;
}

uint32_t CMultiLingualBase::GetDialogString(const char* language, uint32_t kind, const char* item,
                                            wchar_t* out, int32_t size) {
  return Ready() ? parser_->GetDialogString(language, kind, item, out, size) : 0;
}

const char* CMultiLingualBase::GetForcedLanguage() {
  return Ready() ? parser_->GetForcedLanguage() : nullptr;
}

bool CMultiLingualBase::GetDialogScale(DialogScale* scale) {
  return Ready() && parser_->GetDialogScale(scale);
}
