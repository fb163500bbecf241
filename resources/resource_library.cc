// The resource library that ships beside the plug-in: the logo bitmap and the dialog
// templates of the product's dialogs. It holds data only and exports its table.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/resources.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint32_t kLogoWidth = 96;
constexpr uint32_t kFrameHeight = 32;
constexpr uint32_t kLogoHeight = 3 * kFrameHeight;

// Three frames of a button, stacked top to bottom: pressed (darkest), hot and normal. Each
// is a blue-to-teal band with a lighter diagonal stripe, opaque, in the bitmap resource
// format (size header, then blue, green, red, alpha rows from the top).
constexpr auto kLogo = [] {
  std::array<uint8_t, 8 + kLogoWidth * kLogoHeight * 4> data{};
  for (int i = 0; i < 4; ++i) {
    data[i] = static_cast<uint8_t>(kLogoWidth >> (8 * i));
    data[4 + i] = static_cast<uint8_t>(kLogoHeight >> (8 * i));
  }
  constexpr uint32_t kFrameLight[] = {40, 80, 60};
  size_t at = 8;
  for (uint32_t y = 0; y < kLogoHeight; ++y) {
    const uint32_t light = kFrameLight[y / kFrameHeight];
    for (uint32_t x = 0; x < kLogoWidth; ++x) {
      const bool stripe = (x + y % kFrameHeight) % 24 < 4;
      data[at++] = static_cast<uint8_t>(140 + light);                        // blue
      data[at++] = static_cast<uint8_t>(light + x * 120 / kLogoWidth);       // green
      data[at++] = static_cast<uint8_t>(stripe ? 120 + light : light - 20);  // red
      data[at++] = 255;                                                      // alpha
    }
  }
  return data;
}();

// The about and options dialog. The option rows are laid out again by the dialog, in
// rows of 24 pixels from box 230; the update row lies 35 units above the button row, and
// hiding every option takes 60 units out of the options group.
constexpr char kOptionsDialog[] =
    "dialog 260 217 Options\n"
    "text 234 110 10 143 10 Zorvane Kestrova VII\n"
    "text 1002 110 24 143 10 Version\n"
    "text 1023 110 38 143 20 \n"
    "group 1004 7 66 246 90 Options\n"
    "check 230 14 78 150 12 Up / Down mouse control of circular knobs\n"
    "check 231 14 93 150 12 Crop Overscan\n"
    "check 1015 14 108 150 12 Force CPU rendering of this product\n"
    "check 1039 14 123 150 12 Force CPU rendering of every Zorvane product\n"
    "button 1016 120 114 70 14 GPU Report...\n"
    "check 233 14 138 150 12 Use Key Frames instead of Presets\n"
    "button 1011 14 162 80 14 Check for Update...\n"
    "text 1012 100 165 150 10 Check for Update.\n"
    "button 1 92 197 50 14 OK\n"
    "button 2 146 197 50 14 Cancel\n"
    "button 9 200 197 50 14 Help\n";

// The update check's message fills the dialog's upper part; without an update the
// Download row is dropped and the dialog loses 200 units.
constexpr char kUpdateDialog[] =
    "dialog 280 260 Update\n"
    "text 1008 7 7 266 220 \n"
    "button 260 7 237 60 14 Download\n"
    "button 2 213 237 60 14 Close\n";

constexpr char kGPUReportDialog[] =
    "dialog 300 200 GPU Report\n"
    "text 1017 7 7 286 160 \n"
    "button 1018 243 179 50 14 Close\n";

constexpr platform::ResourceEntry kEntries[] = {
    {platform::ResourceKind::kBitmap, kLogoBitmapId, kLogo.data(), kLogo.size()},
    {platform::ResourceKind::kDialog, kOptionsDialogId, kOptionsDialog, sizeof kOptionsDialog - 1},
    {platform::ResourceKind::kDialog, kUpdateDialogId, kUpdateDialog, sizeof kUpdateDialog - 1},
    {platform::ResourceKind::kDialog, kGPUReportDialogId, kGPUReportDialog,
     sizeof kGPUReportDialog - 1},
};

constexpr platform::ResourceTable kTable = {std::size(kEntries), kEntries};

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::ResourceTable*
KestrovaResourceTable() {
  return &kTable;
}
