#pragma once
// Window classes: the kinds of window a module registers by name (a button, a panel)
// before it creates windows of them. A class is registered once per name and module.

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace platform {

using WindowProc = intptr_t (*)(HWND window, uint32_t message, uintptr_t wparam, intptr_t lparam);

enum WindowClassStyle : uint32_t {
  kRedrawOnVerticalSize = 0x0001,
  kRedrawOnHorizontalSize = 0x0002,
};

enum class Cursor { kArrow, kHand };

struct WindowClass {
  std::string name;
  uint32_t style = 0;
  int32_t extra_bytes = 0;  // per window, for the class's own data
  Cursor cursor = Cursor::kArrow;
  intptr_t background = 0;  // a system colour index plus one, or 0 for none
  WindowProc proc = nullptr;
};

// False when the name is empty, proc is null, or the name is already registered for
// module.
bool RegisterWindowClass(HMODULE module, const WindowClass& window_class);
// False when the name is not registered for module.
bool UnregisterWindowClass(const std::string& name, HMODULE module);
// A copy of the class registered under name for module; false when there is none.
bool FindWindowClass(const std::string& name, HMODULE module, WindowClass* out);

}  // namespace platform
