#pragma once
// Loading a TinyXML document from a file named by a wide-character path, the one
// operation the library adds to TinyXML. The text must pass XmlTextWithinLimits
// (xml_input_limits.h) before TinyXML parses it.

#include <tinyxml.h>

#include <cstddef>

// False for a null path, leaving the document as it was. The file is opened without
// blocking and read only when it is a regular file: a file that cannot be opened or is not
// a regular file (a FIFO, a device, a folder) sets TinyXML's "Failed to open file" error; a file
// that is too large or fails the check leaves an empty document with a parsing error. Otherwise the
// result of TinyXML's LoadFile on the file's contents.
bool LoadXmlFile(TiXmlDocument& document, const wchar_t* path);

// The same for a narrow path (UTF-8), refusing as too large any file of more than
// max_bytes bytes (at most kMaxXmlBytes counts).
bool LoadXmlFile(TiXmlDocument& document, const char* path, size_t max_bytes);

// TinyXML's Parse of text after the check above; a refused text leaves an empty document
// with a parsing error. True when the document has no error afterwards.
bool ParseXmlText(TiXmlDocument& document, const char* text);
