#pragma once
// The ids of the resources in the resource library, and of the controls of its dialogs.

#include <cstdint>

inline constexpr uint32_t kLogoBitmapId = 237;
inline constexpr uint32_t kOptionsDialogId = 115;
inline constexpr uint32_t kUpdateDialogId = 259;

// Controls of the update dialog.
enum UpdateDialogItem : int {
  kUpdateMessage = 1008,
  kUpdateDownload = 260,
  kUpdateClose = 2,
};

// Controls of the options dialog.
enum OptionsDialogItem : int {
  kOptionsProductName = 1001,
  kOptionsKnobsDragVertical = 1010,
  kOptionsCropOverscan = 1011,
  kOptionsKeyFramesVsPresets = 1012,
  kOptionsProductForcedCPU = 1013,
  kOptionsGlobalForcedCPU = 1014,
};
