#pragma once
// TranslationHelper: the library's own dialog texts in the user's language. It asks its
// provider (a library object) for IMultiLingual and looks the English text up in the
// language file; without a translation the English text itself is shown.

#include <cstdint>

#include "framework/multi_lingual.h"
#include "platform/win_types.h"

class TranslationHelper {
 public:
  static constexpr int32_t kTextSize = 2048;

  TranslationHelper();
  virtual ~TranslationHelper();
  TranslationHelper(const TranslationHelper&) = delete;
  TranslationHelper& operator=(const TranslationHelper&) = delete;

  // Empties the text and keeps a reference to provider (null: none), then SetLanguage.
  void SetProvider(IUnknown* provider, const char* language);
  // A code of exactly two characters is kept; anything else, null included, gives "en".
  void SetLanguage(const char* code);
  // The provider's IMultiLingual (the caller releases it), or null.
  IMultiLingual* GetMultiLingual() const;
  // The language the provider's file forces, else the object's own code.
  const char* GetLanguage() const;
  // The translation of text in dialog section kind, else alternative (when given), else
  // text. The result lives in the object's buffer until the next call.
  const wchar_t* Translate(uint32_t kind, const char* text, const char* alternative);
  // text converted from the ANSI code page, at most kTextSize - 1 characters, into the
  // buffer (empty when it is not valid in the code page).
  void SetFallback(const char* text);

 private:
  char language_[3];
  wchar_t text_[kTextSize];
  IUnknown* provider_ = nullptr;
};
