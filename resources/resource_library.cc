// The resource library that ships beside the plug-in: the logo bitmap and the dialog
// templates of the product's dialogs. It holds data only and exports its table.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/resources.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint32_t kLogoWidth = 96;
constexpr uint32_t kLogoHeight = 32;

// A blue-to-teal band with a lighter diagonal stripe, opaque, in the bitmap resource
// format (size header, then blue, green, red, alpha rows from the top).
constexpr auto kLogo = [] {
  std::array<uint8_t, 8 + kLogoWidth * kLogoHeight * 4> data{};
  for (int i = 0; i < 4; ++i) {
    data[i] = static_cast<uint8_t>(kLogoWidth >> (8 * i));
    data[4 + i] = static_cast<uint8_t>(kLogoHeight >> (8 * i));
  }
  size_t at = 8;
  for (uint32_t y = 0; y < kLogoHeight; ++y) {
    for (uint32_t x = 0; x < kLogoWidth; ++x) {
      const bool stripe = (x + y) % 24 < 4;
      data[at++] = 200;                                              // blue
      data[at++] = static_cast<uint8_t>(60 + x * 120 / kLogoWidth);  // green
      data[at++] = stripe ? 160 : 40;                                // red
      data[at++] = 255;                                              // alpha
    }
  }
  return data;
}();

constexpr char kOptionsDialog[] =
    "dialog Options\n"
    "text 1001 Zorvane Kestrova VII\n"
    "check 1010 Up/Down Knobs Control\n"
    "check 1011 Crop Overscan\n"
    "check 1012 Key Frames or Presets\n"
    "check 1013 Force CPU rendering of this product\n"
    "check 1014 Force CPU rendering of every Zorvane product\n"
    "button 1 OK\n"
    "button 2 Cancel\n";

constexpr char kUpdateDialog[] =
    "dialog Update\n"
    "text 1008 \n"
    "button 260 Download\n"
    "button 2 Close\n";

constexpr platform::ResourceEntry kEntries[] = {
    {platform::ResourceKind::kBitmap, kLogoBitmapId, kLogo.data(), kLogo.size()},
    {platform::ResourceKind::kDialog, kOptionsDialogId, kOptionsDialog, sizeof kOptionsDialog - 1},
    {platform::ResourceKind::kDialog, kUpdateDialogId, kUpdateDialog, sizeof kUpdateDialog - 1},
};

constexpr platform::ResourceTable kTable = {std::size(kEntries), kEntries};

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::ResourceTable*
KestrovaResourceTable() {
  return &kTable;
}
