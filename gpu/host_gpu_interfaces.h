#pragma once
// The host's GPU services as the library calls them: the GPU host, its GL context object,
// shader programs and textures, and the record that names a texture region. They live in
// the host; the library only calls them, always on the host's rendering thread with the
// host's GL context current. Slot orders are binding; slots the library does not use are
// reserved and keep their positions.

#include <cstddef>
#include <cstdint>

#include "framework/effect_contract.h"
#include "platform/win_types.h"

class IGPUTexture;

// A texture region on the GPU, filled by the host or by IVideoGPUHost::CreateTexture.
struct GPUFrame {
  IGPUTexture* texture;  // null: the frame has no texture
  uint32_t format;       // pixel format code; 1, 4 and 9 have the swapped channel order
  int32_t texture_width;
  int32_t texture_height;
  int32_t width;  // the image region inside the texture
  int32_t height;
  int32_t x;  // left of the region, in pixels
  int32_t y;  // top of the region (first row in memory order)
  // Row-order flag, set when texture row 0 is the top row of the picture; the output
  // copy between two frames whose flags differ is drawn flipped vertically.
  uint8_t orientation;
  uint8_t reserved[3];
};
static_assert(sizeof(GPUFrame) == 40);
static_assert(offsetof(GPUFrame, orientation) == 36);

// One active uniform as IGPUProgram::GetUniforms reports it; the library reads the name.
struct GPUUniformInfo {
  char name[56];  // NUL-terminated
  uint32_t type;  // GL type of the uniform
  int32_t size;   // array size
  int32_t location;
};
static_assert(sizeof(GPUUniformInfo) == 68);

// Formats 1, 4 and 9 store their channels in the swapped order.
constexpr bool IsSwappedFormat(uint32_t format) {
  return format == kFormatARGB8 || format == kFormatARGBF || format == kFormatGPUARGB;
}

// The format with the same storage and the unswapped channel order.
constexpr uint32_t UnswappedFormat(uint32_t format) {
  switch (format) {
    case kFormatARGB8:
      return kFormatBGRA8;
    case kFormatARGBF:
      return kFormatBGRAF;
    case kFormatGPUARGB:
      return kFormatGPUBGRA;
    default:
      return format;
  }
}

// Texture objects of the host; the first field of a GPUFrame.
class IGPUTexture : public IUnknown {
 public:
  virtual void Reserved3() = 0;
  // GL_NEAREST or GL_LINEAR for every later sampling of the texture.
  virtual bool SetFilter(uint32_t filter) = 0;
  virtual void Reserved5() = 0;
  // Storage kind: two regions may stand in for each other only when width, height and
  // kind are equal.
  virtual int32_t GetKind() = 0;
  virtual void Reserved7() = 0;
  virtual void Reserved8() = 0;
  virtual bool IsValid() = 0;

 protected:
  ~IGPUTexture() = default;
};

// A linked shader program of the host; uniforms are addressed by name.
class IGPUProgram : public IUnknown {
 public:
  virtual void Use() = 0;
  virtual bool SetInt(const char* name, int32_t value) = 0;
  virtual bool SetInt2(const char* name, int32_t x, int32_t y) = 0;
  virtual void Reserved6() = 0;
  virtual void Reserved7() = 0;
  virtual bool SetFloat(const char* name, float value) = 0;
  virtual bool SetFloat2(const char* name, float x, float y) = 0;
  virtual bool SetFloat3(const char* name, float x, float y, float z) = 0;
  virtual bool SetFloat4(const char* name, float x, float y, float z, float w) = 0;
  virtual void Reserved12() = 0;
  virtual void Reserved13() = 0;
  virtual void Reserved14() = 0;
  // Binds the texture to the named sampler.
  virtual bool SetTexture(const char* name, IGPUTexture* texture) = 0;
  // Number of active uniforms; with an array, fills one record per uniform.
  virtual uint32_t GetUniforms(GPUUniformInfo* out) = 0;
  virtual void Reserved17() = 0;
  virtual void Reserved18() = 0;
  // Compiled and linked.
  virtual bool IsValid() = 0;

 protected:
  ~IGPUProgram() = default;
};

// The host's GL context; the context argument of the GPU entries. The library does not
// count references on it.
class IGLContext : public IUnknown {
 public:
  virtual void Reserved3() = 0;
  virtual void Reserved4() = 0;
  // The 1,264-byte GL entry-point block (gpu/gl_entry_points.h), copied at once.
  virtual const void* GetEntryPoints() = 0;
  virtual void GetIntegerv(uint32_t name, int32_t* out, uint32_t count) = 0;
  virtual void GetFloatv(uint32_t name, float* out, uint32_t count) = 0;
  virtual bool Enable(uint32_t capability) = 0;
  virtual bool Disable(uint32_t capability) = 0;
  virtual void BlendColor(float red, float green, float blue, float alpha) = 0;
  virtual bool BlendEquationSeparate(uint32_t colour_mode, uint32_t alpha_mode) = 0;
  virtual bool BlendFuncSeparate(uint32_t source_colour, uint32_t destination_colour,
                                 uint32_t source_alpha, uint32_t destination_alpha) = 0;
  // Called with 0 after the last pass of a frame, before the render target is unbound.
  virtual void EndDrawing(int32_t flags) = 0;

 protected:
  ~IGLContext() = default;
};

inline constexpr IID IID_IVideoGPUHost = {
    0x3C31DE30, 0x7F89, 0x4A56, {0xAB, 0x76, 0xB0, 0x50, 0xB2, 0x9F, 0x29, 0xCB}};

// Text id of the host's GPU information text (IVideoGPUHost::GetText).
constexpr uint32_t kGPUHostInfoText = 7;

// The host's GPU services, obtained by QueryInterface of the IVideoHost of a GPU entry
// and released before that entry returns.
class IVideoGPUHost : public IUnknown {
 public:
  virtual void Reserved3() = 0;
  virtual void Reserved4() = 0;
  virtual void Reserved5() = 0;
  virtual void Reserved6() = 0;
  virtual void Reserved7() = 0;
  virtual void Reserved8() = 0;
  // A new texture of that size and format whose region covers it at (0, 0). name is null
  // or the upper-case name of a fixed image; pixels null leaves the contents undefined.
  virtual bool CreateTexture(IGLContext* context, GPUFrame* out, const char* name, int32_t width,
                             int32_t height, uint32_t format, const void* pixels,
                             int32_t bytes_per_row, int32_t reserved) = 0;
  virtual void Reserved10() = 0;
  virtual void Reserved11() = 0;
  // A linked program from stored program texts (size, length and key per text; plain
  // text has size = length and key 0).
  virtual bool CreateProgram(IGLContext* context, IGPUProgram** out, const char* vertex,
                             const char* fragment, const char* third, uint32_t vertex_size,
                             uint32_t fragment_size, uint32_t third_size, uint32_t vertex_length,
                             uint32_t fragment_length, uint32_t third_length, uint64_t vertex_key,
                             uint64_t fragment_key, uint64_t third_key) = 0;
  virtual void Reserved13() = 0;
  virtual void ReleaseTexture(GPUFrame* frame) = 0;
  virtual void Reserved15() = 0;
  virtual void DeleteProgram(IGPUProgram* program) = 0;
  // Later drawing lands in the target's region; null: the host's default target.
  virtual bool SetRenderTarget(IGLContext* context, GPUFrame* target, int64_t samples,
                               uint8_t reserved0, uint8_t reserved1) = 0;
  // After drawing into a multisampled target: the target's texture holds the image.
  virtual void ResolveMultisample(IGLContext* context, GPUFrame* target) = 0;
  // The region's pixels in the frame's format, row by row.
  virtual bool ReadTexture(IGLContext* context, const GPUFrame* source, int32_t width,
                           int32_t height, int32_t bytes_per_row, void* pixels) = 0;
  // On true, bit 0 of the caps tells whether the host will run that effect on the GPU.
  virtual bool TestEffect(IVideoGPUEffect* effect, GPUCaps* out) = 0;
  virtual void Reserved21() = 0;
  virtual void Reserved22() = 0;
  virtual void Reserved23() = 0;
  // Length of a text without its terminator; with a null buffer, the length needed.
  virtual uint32_t GetText(uint32_t id, wchar_t* buffer, uint32_t capacity) = 0;

 protected:
  ~IVideoGPUHost() = default;
};
