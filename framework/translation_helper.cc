/*
 * Looks up dialog texts in a provider object and falls back to texts the caller supplies.
 * SetProvider holds one reference to the provider until it is replaced or the helper is destroyed;
 * each lookup asks it afresh for IMultiLingual. Results share one buffer, so a caller uses or
 * copies a text before the next call.
 */
#include "framework/translation_helper.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/code_page.h"

TranslationHelper::TranslationHelper() : language_{'e', 'n', '\0'}, text_{} {}

TranslationHelper::~TranslationHelper() {
  if (provider_ != nullptr) provider_->Release();
}

void TranslationHelper::SetProvider(IUnknown* provider, const char* language) {
  text_[0] = L'\0';
  // Setting the same provider again leaves its count alone and only resets the text and language.
  if (provider != provider_) {
    if (provider_ != nullptr) provider_->Release();
    provider_ = provider;
    if (provider_ != nullptr) provider_->AddRef();
  }
  SetLanguage(language);
}

void TranslationHelper::SetLanguage(const char* code) {
  // The tests stop at the first zero, so short codes are not read past their end: "de" is kept,
  // "deu" becomes "en".
  const bool two = code != nullptr && code[0] != '\0' && code[1] != '\0' && code[2] == '\0';
  language_[0] = two ? code[0] : 'e';
  language_[1] = two ? code[1] : 'n';
  language_[2] = '\0';
}

// The caller must release the returned pointer.
IMultiLingual* TranslationHelper::GetMultiLingual() const {
  if (provider_ == nullptr) return nullptr;
  void* out = nullptr;
  if (provider_->QueryInterface(IID_IMultiLingual, &out) != S_OK) return nullptr;
  return static_cast<IMultiLingual*>(out);
}

const char* TranslationHelper::GetLanguage() const {
  IMultiLingual* multi_lingual = GetMultiLingual();
  if (multi_lingual == nullptr) return language_;
  const char* forced = multi_lingual->GetForcedLanguage();
  multi_lingual->Release();
  return forced != nullptr ? forced : language_;
}

const wchar_t* TranslationHelper::Translate(uint32_t kind, const char* text,
                                            const char* alternative) {
  text_[0] = L'\0';
  if (IMultiLingual* multi_lingual = GetMultiLingual()) {
    const uint32_t found = multi_lingual->GetDialogString(language_, kind, text, text_, kTextSize);
    multi_lingual->Release();
    if (found > 0) return text_;
  }
  const char* fallback = alternative != nullptr ? alternative : text;
  if (fallback == nullptr) {
    // Clears whatever the failed lookup may have left in the buffer.
    text_[0] = L'\0';
    return text_;
  }
  SetFallback(fallback);
  return text_;
}

void TranslationHelper::SetFallback(const char* text) {
  text_[0] = L'\0';
  if (text == nullptr) return;
  const std::optional<std::wstring> wide = platform::Utf8ToWide(text);
  if (!wide) return;
  const size_t count = std::min(wide->size(), static_cast<size_t>(kTextSize - 1));
  std::copy_n(wide->data(), count, text_);
  text_[count] = L'\0';
}
