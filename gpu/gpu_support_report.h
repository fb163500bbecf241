#pragma once
// The GPU support report of the options dialogs: which of the library's effects the host
// can run on its GPU, followed by the host's own GPU information.

#include "framework/effect_library.h"
#include "framework/zv_string.h"

// Replaces out with the report, lines ended by "\r\n". A null host or library, or a host
// without GPU services, gives one line saying so.
void BuildGPUSupportReport(ZVUnicodeString& out, IEffectLibrary* library, IVideoHost* host);
