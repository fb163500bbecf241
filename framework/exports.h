#pragma once
// The plug-in's exports, and their signatures as a host looks them up by name.

#include "framework/effect_library.h"
#include "framework/lang_xml_parser.h"

#define KESTROVA_EXPORT extern "C" __attribute__((visibility("default")))

// A new library object (reference count 1, owned by the caller); null when memory is
// exhausted.
KESTROVA_EXPORT IEffectLibrary* GetEffectsLibrary() noexcept;

// True when no library object is alive, so that the host may unload the module.
KESTROVA_EXPORT bool CanUnloadDLLNow() noexcept;

// A new language file parser with an empty document (reference count 1, owned by the
// caller); null when memory is exhausted.
KESTROVA_EXPORT ILangXMLParser* GetLangXMLParser() noexcept;

using GetEffectsLibraryFunction = IEffectLibrary* (*)();
using CanUnloadDLLNowFunction = bool (*)();
using GetLangXMLParserFunction = ILangXMLParser* (*)();
