/*
 * Finds a module's resources through the table function it exports and decodes bitmaps from them.
 * LoadBitmapResource gets its bytes from FindResource, which returns a view into the module's own
 * data, and copies the pixels out, so a Bitmap stays usable after the module is unloaded.
 */
#include "platform/resources.h"

#include <new>

#include "platform/module.h"

namespace platform {
namespace {

uint32_t ReadU32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

}  // namespace

std::span<const uint8_t> FindResource(HMODULE module, ResourceKind kind, uint32_t id) {
  const auto table_of =
      reinterpret_cast<ResourceTableFunction>(ModuleSymbol(module, kResourceTableSymbol));
  const ResourceTable* table = table_of != nullptr ? table_of() : nullptr;
  if (table == nullptr || table->entries == nullptr) return {};
  for (size_t i = 0; i < table->count; ++i) {
    const ResourceEntry& entry = table->entries[i];
    // The first match wins; an entry with null data is passed over and the search goes on.
    if (entry.kind == kind && entry.id == id && entry.data != nullptr) {
      return {static_cast<const uint8_t*>(entry.data), entry.size};
    }
  }
  return {};
}

std::unique_ptr<Bitmap> LoadBitmapResource(HMODULE module, uint32_t id) {
  const std::span<const uint8_t> data = FindResource(module, ResourceKind::kBitmap, id);
  if (data.size() < 8) return nullptr;
  const uint32_t width = ReadU32(data.data());
  const uint32_t height = ReadU32(data.data() + 4);
  if (width == 0 || height == 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
    return nullptr;
  }
  const size_t bytes = size_t{width} * height * 4;
  // The size must match exactly: a 2 x 3 bitmap has 24 pixel bytes, so 32 with the header.
  if (data.size() != 8 + bytes) return nullptr;
  try {
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->pixels.assign(data.begin() + 8, data.end());
    return bitmap;
  } catch (const std::bad_alloc&) {
    // Running out of memory looks the same to the caller as a malformed bitmap.
    return nullptr;
  }
}

}  // namespace platform
