#pragma once
// Small scopes over GL state that the host's objects share.

#include <GL/gl.h>

namespace host {

// Runs a GL call and tells whether it raised no GL error; errors left by earlier calls
// are dropped first.
template <typename Call>
bool NoGLError(Call call) {
  while (glGetError() != GL_NO_ERROR) {
  }
  call();
  return glGetError() == GL_NO_ERROR;
}

// Binds a texture on the active unit for a moment and puts the unit's binding back, so
// that samplers a program has bound stay bound.
class ScopedTextureBinding {
 public:
  explicit ScopedTextureBinding(GLuint id) {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
    glBindTexture(GL_TEXTURE_2D, id);
  }
  ~ScopedTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }
  ScopedTextureBinding(const ScopedTextureBinding&) = delete;
  ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

 private:
  GLint previous_ = 0;
};

}  // namespace host
