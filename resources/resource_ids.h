#pragma once
// The ids of the resources in the resource library, and of the controls of its dialogs.

#include <cstdint>

inline constexpr uint32_t kLogoBitmapId = 237;
inline constexpr uint32_t kOptionsDialogId = 115;
inline constexpr uint32_t kUpdateDialogId = 259;
inline constexpr uint32_t kGPUReportDialogId = 260;

// Controls of the update dialog.
enum UpdateDialogItem : int {
  kUpdateMessage = 1008,
  kUpdateDownload = 260,
  kUpdateClose = 2,
};

// Controls of the options dialog.
enum OptionsDialogItem : int {
  kOptionsOk = 1,
  kOptionsCancel = 2,
  kOptionsHelp = 9,
  kOptionsKnobsDragVertical = 230,
  kOptionsCropOverscan = 231,
  kOptionsLogo = 232,
  kOptionsKeyFramesVsPresets = 233,
  kOptionsProductName = 234,
  kOptionsVersion = 1002,
  kOptionsOptionsGroup = 1004,
  kOptionsCheckForUpdate = 1011,
  kOptionsCheckForUpdateLabel = 1012,
  kOptionsProductForcedCPU = 1015,
  kOptionsGPUReport = 1016,
  kOptionsLegalNotice = 1023,
  kOptionsGlobalForcedCPU = 1039,
};

// Controls of the GPU report dialog.
enum GPUReportDialogItem : int {
  kGPUReportText = 1017,
  kGPUReportClose = 1018,
};
