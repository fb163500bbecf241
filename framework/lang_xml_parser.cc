/*
 * Holds one language document and answers look-ups by walking it from the root down to a single
 * element, whose value is then copied out as wide text. Parsing or loading fills the document, and
 * every later query reads it directly, without a cache. A missing element becomes a null pointer
 * that the next step accepts, so a failed search ends as 0 without checks at each level. The
 * reference count is atomic but the document has no lock, so loading must not overlap a look-up.
 */
#include "framework/lang_xml_parser.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <new>
#include <optional>
#include <string>

#include "framework/xml_file.h"
#include "framework/xml_numbers.h"
#include "platform/code_page.h"

namespace {

// An unknown kind gives null, which GetDialogString turns into the answer 0.
const char* SectionOf(uint32_t kind) {
  switch (kind) {
    case kDialogCustomUI:
      return "CustomUI";
    case kDialogInfo:
      return "InfoDialog";
    case kDialogUpdate:
      return "UpdateDialog";
    case kDialogCommonItems:
      return "CommonDialogItems";
    case kDialogToolTips:
      return "ToolTips";
    case kDialogOpenGLDetails:
      return "OpenGLDetailsDialog";
    default:
      return nullptr;
  }
}

// A decimal attribute; 0 when absent or not a number.
double DecimalAttribute(const TiXmlElement* element, const char* name) {
  return ReadXmlDecimal(element->Attribute(name));
}

// An integer attribute, clamped to the range of int32_t; 0 when absent or not a number.
int32_t IntegerAttribute(const TiXmlElement* element, const char* name) {
  const long long value = ReadXmlInteger(element->Attribute(name));
  // Clamping comes before the cast, so a huge number stays at the nearest limit instead of
  // wrapping round to another sign.
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

HRESULT LangXMLParser::QueryInterface(REFIID iid, void** out) {
  if (iid == IID_IUnknown || iid == IID_ILangXMLParser) {
    *out = static_cast<ILangXMLParser*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t LangXMLParser::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t LangXMLParser::Release() {
  // fetch_sub returns the count before the decrement, so exactly one caller computes 0 and
  // destroys the object.
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) DeletingDestructor(1);
  return count;
}

// With bit 0 clear only the destructor runs and the memory stays with the caller; Release passes 1
// because CreateLangXMLParser allocates with new.
void LangXMLParser::DeletingDestructor(uint32_t flags) {
  if ((flags & 1) != 0) {
    delete this;
  } else {
    this->~LangXMLParser();
  }
}

bool LangXMLParser::Parse(const char* xml) {
  return ParseXmlText(document_, xml);
}

bool LangXMLParser::LoadFile(const wchar_t* path) {
  if (path == nullptr) return false;
  LoadXmlFile(document_, path);
  return !document_.Error();
}

// The first match in document order wins. A null wanted finds nothing, whereas an empty wanted
// matches an element that lacks the attribute.
const TiXmlElement* LangXMLParser::FindSibling(const TiXmlElement* parent, const char* element,
                                               const char* attribute, const char* wanted) {
  if (parent == nullptr || wanted == nullptr) return nullptr;
  for (const TiXmlElement* child = parent->FirstChildElement(element); child != nullptr;
       child = child->NextSiblingElement(element)) {
    const char* text = child->Attribute(attribute);
    if (strcasecmp(text != nullptr ? text : "", wanted) == 0) return child;
  }
  return nullptr;
}

// A forced language beats the requested one: if "de" has force="yes", a request for "fr" or even a
// null language still gets "de".
const TiXmlElement* LangXMLParser::FindLanguage(const char* language) const {
  const TiXmlElement* root = document_.FirstChildElement("Root");
  const TiXmlElement* forced = FindSibling(root, "Lang", "force", "yes");
  return forced != nullptr ? forced : FindSibling(root, "Lang", "name", language);
}

uint32_t LangXMLParser::CopyValue(const TiXmlElement* element, wchar_t* out, int32_t size) {
  if (element == nullptr) return 0;
  const char* value = element->Attribute("value");
  // A value that is no valid text (a character reference to a surrogate) translates
  // nothing.
  const std::optional<std::wstring> text = platform::Utf8ToWide(value != nullptr ? value : "");
  if (!text) return 0;
  // Tested before out, so a caller may pass a null buffer to ask for the size: "Linear" answers 7,
  // terminator included.
  if (size == 0) return static_cast<uint32_t>(text->size() + 1);
  if (size < 0 || out == nullptr) return 0;
  out[0] = L'\0';
  // Text that does not fit is cut: "Linear" with size 4 stores "Lin" and returns 3. The count
  // excludes the terminator, unlike the answer for size 0.
  const size_t count = std::min(static_cast<size_t>(size - 1), text->size());
  std::copy_n(text->data(), count, out);
  out[count] = L'\0';
  return static_cast<uint32_t>(count);
}

// Narrows found from the effect to the element that kind asks for, then copies its value. For
// kEffectName the effect itself is the answer, and name and item are ignored.
uint32_t LangXMLParser::GetEffectString(const char* language, uint32_t kind, const char* effect,
                                        const char* name, const char* item, wchar_t* out,
                                        int32_t size) {
  const TiXmlElement* found = FindSibling(FindLanguage(language), "Effect", "name", effect);
  if (found == nullptr) return 0;
  switch (kind) {
    case kEffectName:
      break;
    case kEffectParam: {
      const TiXmlElement* param = FindSibling(found, "Param", "name", name);
      if (item == nullptr) {
        found = param;
      } else {
        // A choice item that the parameter lacks may be translated as a parameter of
        // the same effect.
        const TiXmlElement* choice = FindSibling(param, "Item", "name", item);
        // The fallback also runs when the parameter itself is missing, since param is then null.
        // The right-hand side still sees found as the effect, because the assignment happens last.
        found = choice != nullptr ? choice : FindSibling(found, "Param", "name", item);
      }
      break;
    }
    case kEffectPreset:
      found = FindSibling(found, "Preset", "name", name);
      break;
    case kEffectToolTip:
      found = FindSibling(found, "ToolTip", "name", name);
      break;
    default:
      return 0;
  }
  return CopyValue(found, out, size);
}

uint32_t LangXMLParser::GetDialogString(const char* language, uint32_t kind, const char* item,
                                        wchar_t* out, int32_t size) {
  // A null language ends the look-up here even if the file forces one, which differs from
  // GetEffectString.
  if (language == nullptr || item == nullptr) return 0;
  const char* section_name = SectionOf(kind);
  if (section_name == nullptr) return 0;
  const TiXmlElement* lang = FindLanguage(language);
  const TiXmlElement* common = lang != nullptr ? lang->FirstChildElement("Common") : nullptr;
  const TiXmlElement* section =
      common != nullptr ? common->FirstChildElement(section_name) : nullptr;
  return CopyValue(FindSibling(section, "Item", "name", item), out, size);
}

// The text belongs to the document, so copy it before parsing or loading again. A forced element
// without a name also gives null.
const char* LangXMLParser::GetForcedLanguage() {
  const TiXmlElement* forced =
      FindSibling(document_.FirstChildElement("Root"), "Lang", "force", "yes");
  return forced != nullptr ? forced->Attribute("name") : nullptr;
}

bool LangXMLParser::GetDialogScale(DialogScale* scale) {
  if (scale == nullptr) return false;
  const TiXmlElement* root = document_.FirstChildElement("Root");
  const TiXmlElement* dialog = root != nullptr ? root->FirstChildElement("UIDialog") : nullptr;
  if (dialog == nullptr) return false;
  const double scale_x = DecimalAttribute(dialog, "scaleX");
  const double scale_y = DecimalAttribute(dialog, "scaleY");
  const int32_t lines = IntegerAttribute(dialog, "lines");
  int stored = 0;
  if (scale_x >= 1.0) {
    // The limit keeps an oversized number finite when it is narrowed to float.
    scale->scaleX = static_cast<float>(std::min(scale_x, double{FLT_MAX}));
    ++stored;
  }
  if (scale_y >= 1.0) {
    scale->scaleY = static_cast<float>(std::min(scale_y, double{FLT_MAX}));
    ++stored;
  }
  if (lines >= 1) {
    scale->lines = lines;
    ++stored;
  }
  return stored == 3;
}

ILangXMLParser* CreateLangXMLParser() {
  return new (std::nothrow) LangXMLParser();
}
