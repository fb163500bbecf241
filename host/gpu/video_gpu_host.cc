/*
 * Serves effects with textures, programs, render targets and read-back on the current GL context.
 * Textures travel inside GPUFrame records, which also give the region to draw in, and
 * IsDrawableRegion checks that region before drawing, resolving or reading. SetRenderTarget picks
 * direct or multisampled drawing; after multisampled drawing, ResolveMultisample must run to bring
 * the pixels into the texture. The framebuffers and the multisample buffer are created on first
 * use, reused by later calls and deleted by the destructor, which therefore needs the context
 * current.
 */
#include "host/gpu/video_gpu_host.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "host/gpu/gl_state.h"
#include "host/gpu/gpu_program.h"
#include "host/gpu/gpu_texture.h"

namespace host {

namespace {

// The downcast relies on the frame's texture having been made by this host.
GPUTexture* TextureOf(const GPUFrame* frame) {
  return frame != nullptr ? static_cast<GPUTexture*>(frame->texture) : nullptr;
}

// The text of one stored program: plain text only (size = length, key 0).
bool PlainText(const char* text, uint32_t size, uint32_t length, uint64_t key, std::string* out) {
  // The size and the length must agree and be non-zero. The search below then refuses text with a
  // null inside, which would otherwise reach the shader compiler.
  if (text == nullptr || key != 0 || size != length || length == 0) return false;
  out->assign(text, length);
  return out->find('\0') == std::string::npos;
}

// Leaves the framebuffer bound to the given binding point, which the callers rely on for their
// status checks and blits.
void AttachColour(GLuint framebuffer, GLenum binding, GLuint texture) {
  glBindFramebuffer(binding, framebuffer);
  glFramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

std::wstring Widen(const char* text) {
  std::wstring out;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes 233 whether or not
    // char is signed.
    out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
  }
  return out;
}

}  // namespace

// Tells whether the frame's region is non-empty and lies wholly inside a valid texture. The offset
// is subtracted rather than added to the width, so large values cannot overflow: with a texture
// 1920 wide and x at 1900, 20 pixels remain and a width of 30 is refused.
bool IsDrawableRegion(const GPUFrame* frame) {
  if (frame == nullptr || frame->texture == nullptr || !frame->texture->IsValid()) return false;
  const GPUTexture* texture = TextureOf(frame);
  return frame->width > 0 && frame->height > 0 && frame->x >= 0 && frame->y >= 0 &&
         frame->width <= texture->width() - frame->x &&
         frame->height <= texture->height() - frame->y;
}

VideoGPUHost::VideoGPUHost(IGLContext* context) : context_(context) {}

VideoGPUHost::~VideoGPUHost() {
  const GLuint framebuffers[] = {framebuffer_, read_framebuffer_, multisample_framebuffer_};
  for (GLuint fb : framebuffers) {
    if (fb != 0) glDeleteFramebuffers(1, &fb);
  }
  if (multisample_buffer_ != 0) glDeleteRenderbuffers(1, &multisample_buffer_);
}

HRESULT VideoGPUHost::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IVideoGPUHost) {
    *out = static_cast<IVideoGPUHost*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t VideoGPUHost::AddRef() {
  return ++references_;
}
uint32_t VideoGPUHost::Release() {
  // Counts only: reaching 0 deletes nothing, so the owner decides when the object goes.
  return --references_;
}

bool VideoGPUHost::CreateTexture(IGLContext*, GPUFrame* out, const char* name, int32_t width,
                                 int32_t height, uint32_t format, const void* pixels,
                                 int32_t bytes_per_row, int32_t) {
  // A named fixed image is made from the pixels it comes with; this host keeps no images
  // of its own under a name.
  if (out == nullptr || (name != nullptr && pixels == nullptr)) return false;
  // The new texture holds one reference, which passes to *out on success; on failure Release
  // destroys it and *out keeps its old value. A texture already in *out is not released here, so
  // the frame should come in empty.
  auto* texture = new GPUTexture(width, height, format);
  if (!texture->IsValid() || (pixels != nullptr && !texture->Upload(pixels, bytes_per_row))) {
    texture->Release();
    return false;
  }
  *out = GPUFrame{};
  out->texture = texture;
  out->format = format;
  // The region starts out as the whole texture, with x and y at 0 from the cleared record.
  out->texture_width = out->width = width;
  out->texture_height = out->height = height;
  ++live_textures_;
  return true;
}

void VideoGPUHost::ReleaseTexture(GPUFrame* frame) {
  if (frame == nullptr || frame->texture == nullptr) return;
  frame->texture->Release();
  // Clearing the pointer makes a second call on the same frame do nothing, so the live count drops
  // once. A copy of the frame would still hold the old pointer.
  frame->texture = nullptr;
  --live_textures_;
}

bool VideoGPUHost::CreateProgram(IGLContext*, IGPUProgram** out, const char* vertex,
                                 const char* fragment, const char* third, uint32_t vertex_size,
                                 uint32_t fragment_size, uint32_t third_size,
                                 uint32_t vertex_length, uint32_t fragment_length,
                                 uint32_t third_length, uint64_t vertex_key, uint64_t fragment_key,
                                 uint64_t third_key) {
  if (out == nullptr) return false;
  *out = nullptr;
  std::string vertex_text, fragment_text;
  // A third stage is refused outright: its pointer, size, length and key must all be zero. On each
  // failure *out stays null and last_program_log_ holds the reason.
  if (third != nullptr || third_size != 0 || third_length != 0 || third_key != 0 ||
      !PlainText(vertex, vertex_size, vertex_length, vertex_key, &vertex_text) ||
      !PlainText(fragment, fragment_size, fragment_length, fragment_key, &fragment_text)) {
    last_program_log_ = "not a stored form this host reads";
    return false;
  }
  auto* program = new GPUProgram(vertex_text, fragment_text);
  if (!program->IsValid()) {
    // The log is copied before Release, which destroys the program.
    last_program_log_ = program->log();
    program->Release();
    return false;
  }
  last_program_log_.clear();
  *out = program;
  ++live_programs_;
  return true;
}

void VideoGPUHost::DeleteProgram(IGPUProgram* program) {
  if (program == nullptr) return;
  program->Release();
  --live_programs_;
}

bool VideoGPUHost::SetRenderTarget(IGLContext*, GPUFrame* target, int64_t samples, uint8_t,
                                   uint8_t) {
  // A null target selects framebuffer 0 and leaves the viewport as it was.
  if (target == nullptr) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }
  if (!IsDrawableRegion(target) || samples < 0) return false;
  GPUTexture* texture = TextureOf(target);
  if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
  AttachColour(framebuffer_, GL_FRAMEBUFFER, texture->id());
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  // Without multisampling the effect draws straight into the texture, and the viewport confines
  // the picture to the target's region.
  if (samples == 0) {
    glViewport(target->x, target->y, target->width, target->height);
    return true;
  }
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // Compared while still 64 bits wide, so the later cast to GLsizei cannot cut the value.
  if (samples > max_samples) return false;
  if (multisample_framebuffer_ == 0) glGenFramebuffers(1, &multisample_framebuffer_);
  if (multisample_buffer_ == 0) glGenRenderbuffers(1, &multisample_buffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, multisample_buffer_);
  const bool stored = NoGLError([&] {
    // Storage is allocated anew on each call, since the region's size, the format or the sample
    // count may have changed. It takes the texture's internal format so that the resolving blit
    // has matching formats.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples),
                                     texture->storage().internal_format, target->width,
                                     target->height);
  });
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, multisample_framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            multisample_buffer_);
  if (!stored || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  // The multisample buffer is only as large as the region, so drawing starts at its origin;
  // ResolveMultisample adds the offset.
  glViewport(0, 0, target->width, target->height);
  return true;
}

// Call it with the region last given to SetRenderTarget with samples, as a multisampled blit
// cannot scale. A region of 100 x 50 at (10, 20) is copied from (0, 0)-(100, 50) to (10, 20)-(110,
// 70).
void VideoGPUHost::ResolveMultisample(IGLContext*, GPUFrame* target) {
  if (!IsDrawableRegion(target) || multisample_framebuffer_ == 0) return;
  if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
  AttachColour(framebuffer_, GL_DRAW_FRAMEBUFFER, TextureOf(target)->id());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample_framebuffer_);
  glBlitFramebuffer(0, 0, target->width, target->height, target->x, target->y,
                    target->x + target->width, target->y + target->height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  // Later drawing goes directly into the texture's region, as after SetRenderTarget with 0
  // samples.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(target->x, target->y, target->width, target->height);
}

bool VideoGPUHost::ReadTexture(IGLContext*, const GPUFrame* source, int32_t width, int32_t height,
                               int32_t bytes_per_row, void* pixels) {
  // A read may cover less than the region; it then starts at the region's x and y.
  if (!IsDrawableRegion(source) || pixels == nullptr || width < 1 || height < 1 ||
      width > source->width || height > source->height) {
    return false;
  }
  const TextureStorage& storage = TextureOf(source)->storage();
  if (bytes_per_row < width * storage.bytes_per_pixel) return false;
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  // A framebuffer of its own keeps the read from changing the attachments of the render target,
  // and the previous read binding is restored at the end.
  if (read_framebuffer_ == 0) glGenFramebuffers(1, &read_framebuffer_);
  AttachColour(read_framebuffer_, GL_READ_FRAMEBUFFER, TextureOf(source)->id());
  bool ok = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    auto* rows = static_cast<uint8_t*>(pixels);
    ok = NoGLError([&] {
      // The pack row length is in pixels, so a pitch that is not a whole number of them is read
      // one row at a time.
      if (bytes_per_row % storage.bytes_per_pixel == 0) {
        glPixelStorei(GL_PACK_ROW_LENGTH, bytes_per_row / storage.bytes_per_pixel);
        glReadPixels(source->x, source->y, width, height, GL_BGRA, storage.pixel_type, rows);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
      } else {
        for (int32_t y = 0; y < height; ++y) {
          glReadPixels(source->x, source->y + y, width, 1, GL_BGRA, storage.pixel_type,
                       rows + static_cast<int64_t>(y) * bytes_per_row);
        }
      }
    });
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  return ok;
}

bool VideoGPUHost::TestEffect(IVideoGPUEffect* effect, GPUCaps* out) {
  // set_video_host must have supplied a host first, because the effect is initialised with it.
  if (effect == nullptr || out == nullptr || video_host_ == nullptr) return false;
  *out = GPUCaps{};
  return effect->InitializeGPU(video_host_, context_, out, 0);
}

uint32_t VideoGPUHost::GetText(uint32_t id, wchar_t* buffer, uint32_t capacity) {
  if (id != kGPUHostInfoText) return 0;
  const std::wstring text =
      L"OpenGL vendor: " + Widen(reinterpret_cast<const char*>(glGetString(GL_VENDOR))) +
      L"\r\nOpenGL renderer: " + Widen(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) +
      L"\r\nOpenGL version: " + Widen(reinterpret_cast<const char*>(glGetString(GL_VERSION))) +
      L"\r\n";
  const auto length = static_cast<uint32_t>(text.size());
  // A null buffer asks for the length, which leaves out the terminator; a caller needs that plus
  // one for the whole text.
  if (buffer == nullptr) return length;
  if (capacity == 0) return 0;
  // One place is kept for the terminator: with a text of 120 characters and a capacity of 50, 49
  // are copied, buffer[49] ends the text and 49 is returned.
  const uint32_t copied = std::min(length, capacity - 1);
  std::wmemcpy(buffer, text.data(), copied);
  buffer[copied] = L'\0';
  return copied;
}

}  // namespace host
