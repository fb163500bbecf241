#include "framework/preset_xml.h"

#include <tinyxml.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "framework/xml_file.h"
#include "framework/xml_numbers.h"
#include "framework/zv_string.h"
#include "platform/code_page.h"
#include "platform/replace_file.h"

namespace {

constexpr int kLinkNameSize = 100;
// A link record has room for 83 values, but a link of 83 or more is refused.
constexpr int kMaxLinkValues = 82;
constexpr uint32_t kLinkBlockSize = sizeof(EffectLinkRecord);
constexpr uint32_t kListBlockSize = sizeof(EffectLinkList);

constexpr char kPresetTemplate[] =
    "<?xml version=\"1.0\"  standalone='no' >\n<!-- Effect's Preset File -->\n<Preset>\n"
    "</Preset>";
constexpr const char* kNameAttributes[] = {"Name", "LibraryName", "EffectName"};

const char* AttributeText(const TiXmlElement& element, const char* name) {
  const char* text = element.Attribute(name);
  return text != nullptr ? text : "";
}

// atoi's reading, without its undefined result for numbers out of range: the value is
// taken modulo 2^32 of the number held at the range of long long.
int32_t ReadInt(const TiXmlElement& element, const char* name) {
  return static_cast<int32_t>(ReadXmlInteger(AttributeText(element, name)));
}

// atof's reading, narrowed to single precision; numbers beyond its range become infinite.
float ReadFloat(const TiXmlElement& element, const char* name) {
  const double value = ReadXmlDecimal(AttributeText(element, name));
  if (value > FLT_MAX) return INFINITY;
  if (value < -FLT_MAX) return -INFINITY;
  return static_cast<float>(value);
}

// Copies at most size - 1 bytes of text into a zero-filled field of size bytes.
void CopyCut(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  std::strncpy(field, text, size - 1);
}

// A new block of the store owned by a new allocator of type Owner; the store keeps its
// own reference to the owner. -1 when the block cannot be made.
template <class Owner>
int32_t AllocOwnedBlock(IEffectData& store, uint32_t size) {
  Owner* owner = new (std::nothrow) Owner();
  if (owner == nullptr) return -1;
  const int32_t index = store.AllocBlock(static_cast<int32_t>(size), owner);
  owner->Release();
  return index;
}

// A block holding a copy of bytes bytes of data; the index, or what the store returned
// when it gave no block.
int32_t AllocCopyBlock(IEffectData& store, const void* data, size_t bytes) {
  if (bytes > INT32_MAX) return -1;
  const int32_t index = store.AllocBlock(static_cast<int32_t>(bytes), nullptr);
  if (void* block = store.GetBlockData(index)) std::memcpy(block, data, bytes);
  return index;
}

ParamPayload::BlockRef TextBlock(IEffectData& store, const TiXmlElement& element) {
  const char* text = AttributeText(element, "value");
  const size_t length = std::strlen(text);
  return {AllocCopyBlock(store, text, length + 1), static_cast<uint32_t>(length)};
}

ParamPayload::BlockRef WideTextBlock(IEffectData& store, const TiXmlElement& element) {
  ZVUnicodeString text;
  text.AssignUTF8(AttributeText(element, "value"));
  return {AllocCopyBlock(store, text.c_str(), (text.Length() + 1) * sizeof(wchar_t)),
          static_cast<uint32_t>(text.Length())};
}

ParamPayload::BlockRef LinkBlock(IEffectData& store, const TiXmlElement& element) {
  const int32_t index = AllocOwnedBlock<CEffectLinkAllocator>(store, kLinkBlockSize);
  if (void* block = store.GetBlockData(index))
    PresetXml::ReadLink(&element, static_cast<EffectLinkRecord*>(block));
  return {index, kLinkBlockSize};
}

ParamPayload::BlockRef ListBlock(IEffectData& store, const TiXmlElement& element) {
  const int32_t index = AllocOwnedBlock<CEffectListAllocator>(store, kListBlockSize);
  auto* list = static_cast<EffectLinkList*>(store.GetBlockData(index));
  if (list == nullptr) return {index, kListBlockSize};
  for (const TiXmlElement* entry = element.FirstChildElement("parameter"); entry != nullptr;
       entry = entry->NextSiblingElement()) {
    EffectLinkRecord link{};
    PresetXml::ReadLink(entry, &link);
    try {
      list->push_back(link);
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  return {index, kListBlockSize};
}

ParamPayload ReadPayload(const TiXmlElement& element, uint32_t type, IEffectData* store) {
  ParamPayload payload{};
  switch (type) {
    case kParamPoint:
      payload.point[0] = ReadFloat(element, "x");
      payload.point[1] = ReadFloat(element, "y");
      break;
    case kParamChoice:
      payload.choice = ReadInt(element, "value");
      break;
    case kParamFloat:
      payload.slider = ReadFloat(element, "value");
      break;
    case kParamColour:
      payload.colour = static_cast<uint32_t>(ReadInt(element, "value"));
      break;
    case kParamBool:
      payload.flag = ReadInt(element, "value") != 0 ? 1 : 0;
      break;
    case kParamText:
    case kParamWideText:
    case kParamEffectLink:
    case kParamEffectList:
      if (store == nullptr) {
        payload.block = {-1, 0};
      } else if (type == kParamText) {
        payload.block = TextBlock(*store, element);
      } else if (type == kParamWideText) {
        payload.block = WideTextBlock(*store, element);
      } else if (type == kParamEffectLink) {
        payload.block = LinkBlock(*store, element);
      } else {
        payload.block = ListBlock(*store, element);
      }
      break;
    default:
      break;
  }
  return payload;
}

std::string FormatFloat(float value) {
  return FormatXmlDecimal(static_cast<double>(value));
}

void WriteValue(TiXmlElement& element, const ParamValue& value) {
  element.SetAttribute("type", static_cast<int>(value.type));
  const ParamPayload& payload = value.payload;
  switch (value.type) {
    case kParamPoint:
      element.SetAttribute("x", FormatFloat(payload.point[0]));
      element.SetAttribute("y", FormatFloat(payload.point[1]));
      break;
    case kParamChoice:
      element.SetAttribute("value", payload.choice);
      break;
    case kParamFloat:
      element.SetAttribute("value", FormatFloat(payload.slider));
      break;
    case kParamColour:
      element.SetAttribute("value", static_cast<int32_t>(payload.colour));
      break;
    case kParamBool:
      element.SetAttribute("value", payload.bytes[0] != 0 ? "1" : "0");
      break;
    case kParamText:
    case kParamWideText:
      element.SetAttribute("value", "");
      break;
    default:
      break;
  }
}

// The number of values of a list that are read or written: its count, at most 100.
int32_t StoredCount(const PresetRecord& list) {
  return list.count < kPresetMaxValues ? list.count : kPresetMaxValues;
}

// A point or float value that is not a finite number would reach the effect's arithmetic
// as NaN or infinity; such a preset file is refused as a whole, and never written.
bool ValuesAreFinite(const PresetRecord& record) {
  for (int32_t i = 0; i < StoredCount(record); ++i) {
    const ParamValue& value = record.values[i];
    if (value.type == kParamPoint &&
        !(std::isfinite(value.payload.point[0]) && std::isfinite(value.payload.point[1])))
      return false;
    if (value.type == kParamFloat && !std::isfinite(value.payload.slider)) return false;
  }
  return true;
}

// The document as TinyXML's file writer gives it.
bool PrintDocument(const TiXmlDocument& document, std::string* text) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (stream == nullptr) return false;
  const bool printed = document.SaveFile(stream);
  const bool closed = std::fclose(stream) == 0;
  if (printed && closed) text->assign(buffer, size);
  std::free(buffer);
  return printed && closed;
}

}  // namespace

namespace PresetXml {

bool ReadParameters(const TiXmlElement* element, PresetRecord* list, IEffectData* store) {
  if (element == nullptr || list == nullptr) return false;
  // A negative count would index before the values; such a list is taken as empty.
  if (list->count < 0) list->count = 0;
  for (const TiXmlElement* value = element->FirstChildElement("parameter");
       value != nullptr && list->count < kPresetMaxValues; value = value->NextSiblingElement()) {
    const auto type = static_cast<uint32_t>(ReadInt(*value, "type"));
    list->values[list->count] = ParamValue{ReadPayload(*value, type, store), type};
    ++list->count;
  }
  return list->count != 0;
}

bool ReadLink(const TiXmlElement* element, EffectLinkRecord* link) {
  if (element == nullptr || link == nullptr) return false;
  CopyCut(link->LibraryName, kLinkNameSize, AttributeText(*element, "LibraryName"));
  CopyCut(link->EffectName, kLinkNameSize, AttributeText(*element, "EffectName"));
  const char* visible = element->Attribute("Visible");
  link->flags = visible == nullptr || ReadInt(*element, "Visible") >= 1 ? kEffectLinkVisible : 0;
  link->effect = nullptr;
  link->host = nullptr;
  PresetRecord values{};
  ReadParameters(element, &values, nullptr);
  if (values.count > kMaxLinkValues) {
    link->count = 0;
    return false;
  }
  link->count = values.count;
  std::memcpy(link->values, values.values, sizeof(ParamValue) * values.count);
  return true;
}

void WriteParameters(TiXmlElement* element, const PresetRecord* list) {
  if (element == nullptr || list == nullptr) return;
  for (int32_t i = 0; i < StoredCount(*list); ++i) {
    TiXmlElement value("parameter");
    WriteValue(value, list->values[i]);
    element->InsertEndChild(value);
  }
}

bool Read(const char* path, PresetRecord* record) {
  if (path == nullptr || record == nullptr) return false;
  try {
    TiXmlDocument document;
    if (!LoadXmlFile(document, path, kMaxPresetFileBytes)) return false;
    const TiXmlElement* root = document.FirstChildElement("Preset");
    if (root == nullptr) return false;
    // Read into a copy first, so that the host's record changes only when the whole file
    // could be read.
    PresetRecord read{};
    char* const fields[] = {read.Name, read.LibraryName, read.EffectName};
    for (size_t i = 0; i < std::size(kNameAttributes); ++i)
      PresetRecord::SetText(fields[i], root->Attribute(kNameAttributes[i]));
    if (!ReadParameters(root, &read, nullptr) || !ValuesAreFinite(read)) return false;
    *record = read;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool Write(const char* path, const PresetRecord* record) {
  if (path == nullptr || record == nullptr) return false;
  try {
    TiXmlDocument document;
    document.Parse(kPresetTemplate);
    TiXmlElement* root = document.FirstChildElement("Preset");
    if (root == nullptr) return false;
    // What the reader refuses is not written: a saved preset always loads again.
    if (!ValuesAreFinite(*record)) return false;
    const char* fields[] = {record->Name, record->LibraryName, record->EffectName};
    for (size_t i = 0; i < std::size(kNameAttributes); ++i) {
      // A host's field that lacks its terminator is taken up to the field's end.
      const std::string name(fields[i], strnlen(fields[i], kPresetTextSize));
      if (!platform::Utf8ToWide(name)) return false;
      root->SetAttribute(kNameAttributes[i], name);
    }
    WriteParameters(root, record);
    std::string text;
    return PrintDocument(document, &text) && platform::ReplaceFile(path, text);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace PresetXml
