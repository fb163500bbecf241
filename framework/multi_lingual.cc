/*
 * Answers the host's text look-ups from one parser, created on the first load and released with
 * the object. LoadLanguageFile builds the path, LoadLanguageFileFrom has the parser read it, and
 * each look-up asks Ready() first. A failed load therefore leaves the look-ups with their empty
 * answers.
 */
#include "framework/multi_lingual.h"

#include "framework/paths.h"
#include "platform/module.h"

CMultiLingualBase::~CMultiLingualBase() {
  if (parser_ != nullptr) parser_->Release();
}

bool CMultiLingualBase::LoadLanguageFile() {
  const PathLibrary paths;
  return LoadLanguageFileFrom(
      paths.GetPathBesideModule(platform::ThisModule(), ZVUnicodeString(kLanguageFileName))
          .c_str());
}

bool CMultiLingualBase::LoadLanguageFileFrom(const wchar_t* path) {
  // Cleared first, so that a load that fails after an earlier success stops the look-ups instead
  // of leaving them on.
  loaded_ = false;
  if (parser_ == nullptr) parser_ = CreateLangXMLParser();
  if (parser_ == nullptr) return false;
  // Only the plug-in's own folder: a file of that name in whatever folder the host runs in
  // is never taken for it.
  loaded_ = parser_->LoadFile(path);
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

// Without a loaded file the && stops before the parser call, and scale is not written.
bool CMultiLingualBase::GetDialogScale(DialogScale* scale) {
  return Ready() && parser_->GetDialogScale(scale);
}
