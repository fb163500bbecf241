#pragma once
// Preset files: one effect's preset as a small XML document,
//
//   <Preset Name="..." LibraryName="..." EffectName="...">
//       <parameter type="2" value="0.500000" />
//       ...
//   </Preset>
//
// with one parameter element per value in index order, and the parameter-list reader that
// the overlay definitions share. A value element carries its ParamType code as "type" and
// then the attributes of its type:
//
//   0 point          x, y ("%f")          1 choice   value ("%d")
//   2 float          value ("%f")         3 colour   value ("%d" of the 0x00BBGGRR word)
//   4 bool           value "1" or "0"     6, 7 text  value, written empty
//   9 effect link    LibraryName, EffectName, Visible and its own parameter children
//   11 effect list   link elements as children
//
// Numbers are read like atoi and atof: the longest leading number, 0 when there is none;
// "%d" and "%f" and the readers always take '.' as the decimal point, whatever the locale
// of the process (xml_numbers.h).
// Text, media, link and list values live in a block store; without one (every preset-file
// path) they read as block index -1, size 0, and are written by type alone.

#include <cstddef>

#include "framework/allocators.h"
#include "framework/preset_record.h"

class TiXmlElement;

namespace PresetXml {

// Preset files longer than this are refused. A file this library writes stays below
// 32 KiB; the rest is room for files edited by hand.
inline constexpr size_t kMaxPresetFileBytes = 256 * 1024;

// Loads a preset file into record: the names (a name of 260 bytes or more reads as empty)
// and the first 100 values. False, with the record untouched, for a null path or record,
// a missing, unreadable, oversized or malformed file, a document without a Preset element,
// a Preset without values, and a point or float value that is not a finite number.
bool Read(const char* path, PresetRecord* record);

// Writes record as a preset file, replacing any file of that name in one step: a failed
// write leaves no partial file and the old one unchanged. False for a null path or record,
// for a record that Read would refuse (a name that is not UTF-8, a point or float value
// that is not a finite number), and when the file cannot be written.
bool Write(const char* path, const PresetRecord* record);

// Appends the values of element's first "parameter" child and of every element after it,
// whatever its name, to list (its count is not reset), up to 100 values; with a store,
// text, media, link and list values are copied into new blocks of it. True when the list
// holds a value afterwards; false for a null element or list.
bool ReadParameters(const TiXmlElement* element, PresetRecord* list, IEffectData* store);

// Fills link from a link element: names cut to 99 bytes, the visible flag, up to 82 values
// (text, media, link and list values among them read as index -1). With 83 values or
// more the link keeps no values and the result is false; false for null arguments too.
bool ReadLink(const TiXmlElement* element, EffectLinkRecord* link);

// Appends one parameter child per value of list (none for a count of 0 or below, at most
// 100) to element.
void WriteParameters(TiXmlElement* element, const PresetRecord* list);

}  // namespace PresetXml
