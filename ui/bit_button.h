#pragma once
// BitButton: the bitmap push button of the product's dialogs, and the registration of its
// window class "Zorvane BitButton" for the module that holds the dialogs.

#include <cstdint>

#include "platform/win_types.h"

inline constexpr char kBitButtonClassName[] = "Zorvane BitButton";

class BitButton {
 public:
  enum class State { kNormal, kHot, kPressed };

  BitButton() = default;
  BitButton(const BitButton&) = delete;
  BitButton& operator=(const BitButton&) = delete;

  // Remembers module and registers the class for it; true when the class was registered.
  bool RegisterClass(HMODULE module);
  // Unregisters the class for the module remembered at registration.
  void UnregisterClass();

  bool enabled() const { return enabled_; }
  State state() const { return state_; }

 private:
  static intptr_t WindowProc(HWND window, uint32_t message, uintptr_t wparam, intptr_t lparam);

  bool enabled_ = true;
  State state_ = State::kNormal;
  void* bitmap_ = nullptr;
  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  HWND child_ = nullptr;
  HMODULE module_ = nullptr;
};
