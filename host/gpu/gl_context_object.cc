/*
 * Gives the library a COM-style object through which it gets GL entry points, reads GL state and
 * changes it. The constructor loads the entry points and keeps in complete_ whether that worked.
 * The calls act on the GL context current on the calling thread, so the right one must be current,
 * from construction on.
 */
#include "host/gpu/gl_context_object.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "host/gpu/gl_state.h"

namespace host {

namespace {

// Large enough for every state value the library asks for (the blend colour has 4).
constexpr uint32_t kMaxStateValues = 16;

}  // namespace

GLContextObject::GLContextObject() {
  complete_ = entries_.LoadAll();
}

HRESULT GLContextObject::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown) {
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t GLContextObject::AddRef() {
  return ++references_;
}
// Only counts: reaching zero deletes nothing, so the object's lifetime is up to its owner.
uint32_t GLContextObject::Release() {
  return --references_;
}

const void* GLContextObject::GetEntryPoints() {
  return hand_out_empty_ ? &empty_ : &entries_.block();
}

// GL writes as many values as name has, whatever count says, so they land in a local array first.
// With count 2, a four-value state gives its first two; with count 20, only 16 entries of out are
// written.
void GLContextObject::GetIntegerv(uint32_t name, int32_t* out, uint32_t count) {
  if (out == nullptr) return;
  GLint values[kMaxStateValues] = {};
  glGetIntegerv(name, values);
  std::copy_n(values, std::min(count, kMaxStateValues), out);
}

void GLContextObject::GetFloatv(uint32_t name, float* out, uint32_t count) {
  if (out == nullptr) return;
  GLfloat values[kMaxStateValues] = {};
  glGetFloatv(name, values);
  std::copy_n(values, std::min(count, kMaxStateValues), out);
}

bool GLContextObject::Enable(uint32_t capability) {
  return NoGLError([&] { glEnable(capability); });
}

bool GLContextObject::Disable(uint32_t capability) {
  return NoGLError([&] { glDisable(capability); });
}

void GLContextObject::BlendColor(float red, float green, float blue, float alpha) {
  glBlendColor(red, green, blue, alpha);
}

bool GLContextObject::BlendEquationSeparate(uint32_t colour_mode, uint32_t alpha_mode) {
  return NoGLError([&] { glBlendEquationSeparate(colour_mode, alpha_mode); });
}

bool GLContextObject::BlendFuncSeparate(uint32_t source_colour, uint32_t destination_colour,
                                        uint32_t source_alpha, uint32_t destination_alpha) {
  return NoGLError([&] {
    glBlendFuncSeparate(source_colour, destination_colour, source_alpha, destination_alpha);
  });
}

// Leaves no program bound and texture unit 0 active; the argument is ignored.
void GLContextObject::EndDrawing(int32_t) {
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace host
