#pragma once
// The parser of the language file "ZVKestrova7Lang.xml": translated names of effects,
// parameters, choice items, presets and tool tips, the texts of the library's dialogs and
// a scale for the host's dialog layout. Every look-up is by the English text, compares
// names without regard to letter case and answers 0 when nothing is found, so that the
// caller shows its English text.
//
//   <Root>
//     <UIDialog scaleX="1.1" scaleY="1.0" lines="2"/>
//     <Lang name="de" force="yes">
//       <Effect name="Auto Pan" value="...">
//         <Param name="Ease" value="..."><Item name="Linear" value="..."/></Param>
//         <Preset name="..." value="..."/>  <ToolTip name="..." value="..."/>
//       </Effect>
//       <Common><InfoDialog><Item name="OK" value="..."/></InfoDialog></Common>
//     </Lang>
//   </Root>

#include <tinyxml.h>

#include <atomic>
#include <cstdint>

#include "platform/win_types.h"

inline constexpr IID IID_ILangXMLParser = {
    0x9898B456, 0x01D6, 0x4E87, {0x9C, 0xA9, 0x3A, 0x48, 0x5D, 0xF9, 0x88, 0x7E}};

// Kinds of GetEffectString.
enum EffectStringKind : uint32_t {
  kEffectName = 1,
  kEffectParam = 2,  // with an item name: a choice item of the parameter
  kEffectPreset = 3,
  kEffectToolTip = 11,
};

// Kinds of GetDialogString, one section of Common each.
enum DialogKind : uint32_t {
  kDialogCustomUI = 4,
  kDialogInfo = 5,
  kDialogUpdate = 8,
  kDialogCommonItems = 10,
  kDialogToolTips = 12,
  kDialogOpenGLDetails = 13,
};

// The caller's record that GetDialogScale updates; the first 24 bytes are the caller's.
struct DialogScale {
  uint8_t caller[24];
  float scaleX;
  float scaleY;
  int32_t lines;
};
static_assert(sizeof(DialogScale) == 36);

class ILangXMLParser : public IUnknown {
 public:
  virtual bool Parse(const char* xml) = 0;
  virtual bool LoadFile(const wchar_t* path) = 0;
  // The translation into out (size characters with the terminator; size 0 asks for the
  // size needed), the number of characters written, or 0.
  virtual uint32_t GetEffectString(const char* language, uint32_t kind, const char* effect,
                                   const char* name, const char* item, wchar_t* out,
                                   int32_t size) = 0;
  virtual uint32_t GetDialogString(const char* language, uint32_t kind, const char* item,
                                   wchar_t* out, int32_t size) = 0;
  // The language that the file forces whatever is asked for (UTF-8, owned by the parser),
  // or null.
  virtual const char* GetForcedLanguage() = 0;
  virtual bool GetDialogScale(DialogScale* scale) = 0;
  // Destroys the parser's document; frees the object when bit 0 of flags is set.
  virtual void DeletingDestructor(uint32_t flags) = 0;

 protected:
  ~ILangXMLParser() = default;
};

class LangXMLParser final : public ILangXMLParser {
 public:
  LangXMLParser() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  bool Parse(const char* xml) override;
  bool LoadFile(const wchar_t* path) override;
  uint32_t GetEffectString(const char* language, uint32_t kind, const char* effect,
                           const char* name, const char* item, wchar_t* out, int32_t size) override;
  uint32_t GetDialogString(const char* language, uint32_t kind, const char* item, wchar_t* out,
                           int32_t size) override;
  const char* GetForcedLanguage() override;
  bool GetDialogScale(DialogScale* scale) override;
  void DeletingDestructor(uint32_t flags) override;

  // The first child element of parent named element whose attribute equals wanted
  // without regard to case (an absent attribute is the empty text); null when parent is.
  static const TiXmlElement* FindSibling(const TiXmlElement* parent, const char* element,
                                         const char* attribute, const char* wanted);
  // The value attribute of element into out (see GetEffectString); 0 without element.
  static uint32_t CopyValue(const TiXmlElement* element, wchar_t* out, int32_t size);

 private:
  ~LangXMLParser() = default;

  const TiXmlElement* FindLanguage(const char* language) const;

  TiXmlDocument document_;
  std::atomic<uint32_t> references_{1};
};

// A new parser with an empty document and reference count 1; null when memory is
// exhausted. The export GetLangXMLParser hands it to the host.
ILangXMLParser* CreateLangXMLParser();
