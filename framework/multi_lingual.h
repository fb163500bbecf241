#pragma once
// IMultiLingual, the library object's translated texts for the host, and
// CMultiLingualBase, its implementation over the language file beside the module.

#include <cstdint>

#include "framework/lang_xml_parser.h"
#include "platform/win_types.h"

inline constexpr IID IID_IMultiLingual = {
    0xF6E85D4E, 0xDC38, 0x476C, {0xAC, 0x59, 0xEB, 0x50, 0x0B, 0xA9, 0x3C, 0xDC}};

inline constexpr char kLanguageFileName[] = "ZVKestrova7Lang.xml";

// Slots 3 to 6 are those of ILangXMLParser's slots 5 to 8.
class IMultiLingual : public IUnknown {
 public:
  virtual uint32_t GetEffectString(const char* language, uint32_t kind, const char* effect,
                                   const char* name, const char* item, wchar_t* out,
                                   int32_t size) = 0;
  virtual uint32_t GetDialogString(const char* language, uint32_t kind, const char* item,
                                   wchar_t* out, int32_t size) = 0;
  virtual const char* GetForcedLanguage() = 0;
  virtual bool GetDialogScale(DialogScale* scale) = 0;

 protected:
  ~IMultiLingual() = default;
};

// Leaves QueryInterface, AddRef and Release to the class that derives from it. Until a
// language file is loaded every look-up answers 0, null or false.
class CMultiLingualBase : public IMultiLingual {
 public:
  CMultiLingualBase() = default;
  CMultiLingualBase(const CMultiLingualBase&) = delete;
  CMultiLingualBase& operator=(const CMultiLingualBase&) = delete;

  // Loads "ZVKestrova7Lang.xml" from this module's folder and nowhere else; call once.
  // Returns whether a file was loaded.
  bool LoadLanguageFile();

  uint32_t GetEffectString(const char* language, uint32_t kind, const char* effect,
                           const char* name, const char* item, wchar_t* out, int32_t size) override;
  uint32_t GetDialogString(const char* language, uint32_t kind, const char* item, wchar_t* out,
                           int32_t size) override;
  const char* GetForcedLanguage() override;
  bool GetDialogScale(DialogScale* scale) override;

 protected:
  ~CMultiLingualBase();

  // LoadLanguageFile from the path given.
  bool LoadLanguageFileFrom(const wchar_t* path);

 private:
  bool Ready() const { return loaded_ && parser_ != nullptr; }

  ILangXMLParser* parser_ = nullptr;
  bool loaded_ = false;
};
