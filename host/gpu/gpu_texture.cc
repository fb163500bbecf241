/*
 * Wraps one GL texture whose size and storage are fixed at construction. The format code selects
 * the storage, which then governs the upload layout and the size of a row. A texture that could
 * not be made keeps id_ at 0, and SetFilter and Upload then return false. Methods that bind the
 * texture restore the active unit's previous binding.
 */
#include "host/gpu/gpu_texture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "host/gpu/gl_state.h"

namespace host {

TextureStorage StorageOf(uint32_t format) {
  switch (format) {
    case kFormatBGRA8:
    case kFormatARGB8:
    case kFormatGPUBGRA:
    case kFormatGPUARGB:
      return {GL_RGBA8, GL_UNSIGNED_BYTE, 4};
    case kFormatBGRAF:
    case kFormatARGBF:
      return {GL_RGBA32F, GL_FLOAT, 16};
    // A zero internal format makes the constructor stop before it touches GL.
    default:
      return {0, 0, 0};
  }
}

GPUTexture::GPUTexture(int32_t width, int32_t height, uint32_t format)
    : storage_(StorageOf(format)), width_(width), height_(height) {
  if (storage_.internal_format == 0 || width < 1 || height < 1) return;
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  if (width > max_size || height > max_size) return;
  GLuint id = 0;
  glGenTextures(1, &id);
  ScopedTextureBinding binding(id);
  const bool ok = NoGLError([&] {
    glTexImage2D(GL_TEXTURE_2D, 0, storage_.internal_format, width, height, 0, GL_BGRA,
                 storage_.pixel_type, nullptr);
  });
  // GL's default minifying filter needs mipmaps, and this texture has only level 0; without these
  // settings it would be incomplete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!ok) {
    // Deleting the bound texture resets the unit to 0; the scope's destructor then puts the
    // earlier binding back.
    glDeleteTextures(1, &id);
    return;
  }
  id_ = id;
}

GPUTexture::~GPUTexture() {
  if (id_ != 0) glDeleteTextures(1, &id_);
}

HRESULT GPUTexture::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown) {
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t GPUTexture::AddRef() {
  return ++references_;
}

uint32_t GPUTexture::Release() {
  const uint32_t left = --references_;
  // Deletes the GL texture too, so the context must be current at the last Release.
  if (left == 0) delete this;
  return left;
}

bool GPUTexture::SetFilter(uint32_t filter) {
  if (id_ == 0 || (filter != GL_NEAREST && filter != GL_LINEAR)) return false;
  ScopedTextureBinding binding(id_);
  return NoGLError([&] {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  });
}

int32_t GPUTexture::GetKind() {
  return static_cast<int32_t>(storage_.internal_format);
}

bool GPUTexture::Upload(const void* pixels, int32_t bytes_per_row) {
  const int32_t row_bytes = width_ * storage_.bytes_per_pixel;
  // The id_ test also guards the modulo below, since an unknown format has 0 bytes per pixel.
  if (id_ == 0 || pixels == nullptr || bytes_per_row < row_bytes) return false;
  ScopedTextureBinding binding(id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto* rows = static_cast<const uint8_t*>(pixels);
  bool ok;
  // GL counts the row length in pixels, so one call works only for a whole number of them. At 4
  // bytes per pixel and width 100, 408 bytes per row gives a row length of 102, while 410 goes row
  // by row.
  if (bytes_per_row % storage_.bytes_per_pixel == 0) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bytes_per_row / storage_.bytes_per_pixel);
    ok = NoGLError([&] {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, storage_.pixel_type, rows);
    });
    // Row length and alignment are context state; they go back to GL's defaults so that later
    // uploads are not skewed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  } else {
    ok = NoGLError([&] {
      for (int32_t y = 0; y < height_; ++y) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, 1, GL_BGRA, storage_.pixel_type,
                        rows + static_cast<int64_t>(y) * bytes_per_row);
      }
    });
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return ok;
}

bool GPUTexture::IsValid() {
  return id_ != 0;
}

}  // namespace host
