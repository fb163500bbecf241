#pragma once
// A check of XML text from outside the library (the language file, a host's text) before
// TinyXML parses it. TinyXML builds the whole document in memory and parses nested
// elements by recursion, so a huge or deeply nested file could exhaust the heap or the
// stack. The check walks the text the way TinyXML will and accepts only plainly formed
// documents within the limits below; anything else is refused before TinyXML sees it.
//
// Accepted: valid UTF-8 up to the first zero byte, at most kMaxXmlBytes; elements with
// ASCII names, quoted attribute values and matching end tags, nested at most
// kMaxXmlDepth deep; comments, CDATA sections, "<!...>" markup and declarations of the
// form <?name attr="value" ...?> whose values hold no quote, blank or angle bracket.

#include <cstddef>

inline constexpr size_t kMaxXmlBytes = size_t{8} << 20;
inline constexpr int kMaxXmlDepth = 64;

// True when text (zero-terminated) may be handed to TinyXML; false for null.
bool XmlTextWithinLimits(const char* text);
