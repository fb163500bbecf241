// A module with a resource table of good and broken entries, for the resource and dialog
// tests.

#include <cstdint>
#include <iterator>

#include "platform/resources.h"

namespace {

using platform::ResourceKind;

// Six bytes, two fewer than the eight a bitmap spends on its width and height, each 32 bits with
// the low byte first.
constexpr uint8_t kShort[] = {1, 0, 0, 0, 1, 0};
// One pixel by one needs 8 + 4 = 12 bytes; this entry has 13, so its length disagrees with its
// header.
constexpr uint8_t kTooLong[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5};
constexpr uint8_t kZeroWide[] = {0, 0, 0, 0, 1, 0, 0, 0};
// The pixel count is 2^32, which wraps to 0 in 32 bits, so a size check must multiply in 64 bits
// to notice the lack of pixels.
constexpr uint8_t kHuge[] = {0, 0, 1, 0, 0, 0, 1, 0};  // 65536 x 65536, no pixels
constexpr uint8_t kOnePixel[] = {1, 0, 0, 0, 1, 0, 0, 0, 10, 20, 30, 255};
constexpr char kBadDialog[] = "dialog 100 50 Broken\nbutton 0 1 1 10 10 Zero\n";
constexpr char kDialog[] =
    "dialog 160 60 Test\n"
    "text 100 8 8 100 10 Label\n"
    "check 101 8 20 100 12 Option\n"
    "button 1 50 40 50 14 OK\n"
    "button 2 104 40 50 14 Cancel\n";
// The product's dialogs with almost none of their controls, and a logo of one pixel.
constexpr char kSparseOptions[] = "dialog 100 100 Sparse\nbutton 1 0 0 10 10 OK\n";
constexpr char kSparseUpdate[] = "dialog 100 100 Sparse\n";
constexpr char kSparseReport[] = "dialog 100 100 Sparse\n";

// Dialog sizes leave out the terminating zero of the string literal, so a reader gets the text
// alone and must go by the size. Bitmap arrays have no terminator and count in full.
constexpr platform::ResourceEntry kEntries[] = {
    {ResourceKind::kBitmap, 1, kShort, sizeof kShort},
    {ResourceKind::kBitmap, 2, kTooLong, sizeof kTooLong},
    {ResourceKind::kBitmap, 3, kZeroWide, sizeof kZeroWide},
    {ResourceKind::kBitmap, 4, kHuge, sizeof kHuge},
    {ResourceKind::kBitmap, 5, kOnePixel, sizeof kOnePixel},
    {ResourceKind::kDialog, 6, kBadDialog, sizeof kBadDialog - 1},
    {ResourceKind::kDialog, 7, kDialog, sizeof kDialog - 1},
    {ResourceKind::kBitmap, 237, kOnePixel, sizeof kOnePixel},
    {ResourceKind::kDialog, 115, kSparseOptions, sizeof kSparseOptions - 1},
    {ResourceKind::kDialog, 259, kSparseUpdate, sizeof kSparseUpdate - 1},
    {ResourceKind::kDialog, 260, kSparseReport, sizeof kSparseReport - 1},
};

constexpr platform::ResourceTable kTable = {std::size(kEntries), kEntries};

}  // namespace

// C linkage and default visibility keep the symbol exported under its plain name.
extern "C" __attribute__((visibility("default"))) const platform::ResourceTable*
KestrovaResourceTable() {
  return &kTable;
}
