#pragma once
// Resources of a module: the bitmaps and dialog templates that a resource library carries.
// A module holds resources when it exports kResourceTableSymbol, a function that returns
// its table. Resource data is read-only and lives as long as the module stays loaded.
//
//   bitmap   u32 width, u32 height (both 1..4096, little-endian), then width x height
//            pixels of four bytes (blue, green, red, alpha), rows from the top
//   dialog   the text of a dialog template (dialog_template.h)

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/win_types.h"

namespace platform {

enum class ResourceKind : uint32_t { kBitmap = 2, kDialog = 5 };

struct ResourceEntry {
  ResourceKind kind;
  uint32_t id;
  const void* data;
  size_t size;
};

struct ResourceTable {
  size_t count;
  const ResourceEntry* entries;
};

inline constexpr char kResourceTableSymbol[] = "KestrovaResourceTable";
using ResourceTableFunction = const ResourceTable* (*)();

// The data of a resource; empty when the module has no resource table or no such entry.
std::span<const uint8_t> FindResource(HMODULE module, ResourceKind kind, uint32_t id);

// A bitmap decoded from its resource, four bytes per pixel as stored.
struct Bitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};

inline constexpr uint32_t kMaxBitmapSide = 4096;

// The bitmap resource id of module; null when it is missing or its data does not match
// its header (too short, too long, a side of 0 or above kMaxBitmapSide).
std::unique_ptr<Bitmap> LoadBitmapResource(HMODULE module, uint32_t id);

}  // namespace platform
