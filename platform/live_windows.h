#pragma once
// The windows alive in the process, dialogs and child windows, so that a stale or foreign
// handle given to a window function finds nothing and does nothing.

#include "platform/win_types.h"

namespace platform {

enum class WindowKind { kDialog, kChild };

void AddLiveWindow(const void* window, WindowKind kind);
void RemoveLiveWindow(const void* window);
// Whether window is alive and of kind.
bool IsLiveWindow(HWND window, WindowKind kind);

}  // namespace platform
