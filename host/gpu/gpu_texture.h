#pragma once
// The host's texture objects: one GL texture of a fixed size and storage. Four-channel
// textures hold the pixels of every format code exactly as they lie in memory, read as
// blue, green, red, alpha (GL_BGRA); a program therefore sees the swapped codes 1, 4 and 9
// in the order (G, R, A, B), which the swizzle .grab turns into (R, G, B, A) and back.

#include <atomic>
#include <cstdint>

#include "gpu/host_gpu_interfaces.h"

namespace host {

// GL storage of a format code: internal format, and the pixel type of uploads and reads.
struct TextureStorage {
  uint32_t internal_format;  // 0: the code has no texture storage
  uint32_t pixel_type;
  int32_t bytes_per_pixel;
};
TextureStorage StorageOf(uint32_t format);

class GPUTexture : public IGPUTexture {
 public:
  // A texture of width x height in the storage of format with undefined contents; check
  // IsValid.
  GPUTexture(int32_t width, int32_t height, uint32_t format);
  GPUTexture(const GPUTexture&) = delete;
  GPUTexture& operator=(const GPUTexture&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  void Reserved3() override {}
  bool SetFilter(uint32_t filter) override;
  void Reserved5() override {}
  int32_t GetKind() override;
  void Reserved7() override {}
  void Reserved8() override {}
  bool IsValid() override;

  // Fills the whole texture from rows of pixels in its format, bytes_per_row apart.
  bool Upload(const void* pixels, int32_t bytes_per_row);

  uint32_t id() const { return id_; }
  const TextureStorage& storage() const { return storage_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

 protected:
  virtual ~GPUTexture();

 private:
  uint32_t id_ = 0;
  TextureStorage storage_;
  int32_t width_;
  int32_t height_;
  std::atomic<uint32_t> references_{1};
};

}  // namespace host
