/*
 * Builds a GL program from two shader texts and lists its active uniforms, all in the constructor.
 * After that the list stays fixed: setters look a name up through Find and write straight into the
 * program object, so it need not be current. A failed build leaves a live object without uniforms,
 * on which the setters return false and Use does nothing, while the log holds the reason. The GL
 * context must be current for construction, for use and for the last Release.
 */
#include "host/gpu/gpu_program.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "host/gpu/gpu_texture.h"

namespace host {

namespace {

std::string ShaderLog(GLuint shader) {
  // GL's length counts the terminating null, so the buffer holds all that glGetShaderInfoLog
  // writes.
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log;
}

// A compiled shader, or 0 with its log appended to *log.
GLuint Compile(GLenum kind, const std::string& text, std::string* log) {
  const GLuint shader = glCreateShader(kind);
  const char* source = text.c_str();
  const GLint length = static_cast<GLint>(text.size());
  glShaderSource(shader, 1, &source, &length);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  *log += ShaderLog(shader);
  glDeleteShader(shader);
  return 0;
}

// Only these uniforms get a texture unit. SetTexture binds GL_TEXTURE_2D alone, so another sampler
// type would have to be added in both places.
bool IsSampler(GLenum type) {
  return type == GL_SAMPLER_2D;
}

}  // namespace

GPUProgram::GPUProgram(const std::string& vertex, const std::string& fragment) {
  // Both shaders are compiled even if the first fails, so that log_ collects the errors of both.
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, &log_);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, &log_);
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    if (fs != 0) glDeleteShader(fs);
    return;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // While attached, the shaders are only marked for deletion; GL frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &linked);
  // id_ stays set after a failed link so that the destructor still deletes the program; linked_
  // alone tells whether it can be used.
  if (linked != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(id_, length, nullptr, log.data());
    log_ += log;
    return;
  }
  linked_ = true;

  GLint count = 0, longest = 0;
  glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(id_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // The extra char keeps the buffer non-empty when there are no active uniforms and longest is 0.
  std::vector<char> name(static_cast<size_t>(longest) + 1);
  int32_t units = 0;
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    GLsizei length = 0;
    glGetActiveUniform(id_, static_cast<GLuint>(i), longest + 1, &length, &size, &type,
                       name.data());
    Uniform u{std::string(name.data(), static_cast<size_t>(length)), type, size,
              glGetUniformLocation(id_, name.data()), -1};
    // Samplers take units 0, 1, 2 and so on in GL's listing order: a float, a sampler, an int and
    // a sampler get -1, 0, -1 and 1. The unit is written into the program once, so SetTexture has
    // only to bind a texture there.
    if (IsSampler(type)) {
      u.unit = units++;
      glProgramUniform1i(id_, u.location, u.unit);
    }
    uniforms_.push_back(std::move(u));
  }
}

GPUProgram::~GPUProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

HRESULT GPUProgram::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown) {
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t GPUProgram::AddRef() {
  return ++references_;
}

uint32_t GPUProgram::Release() {
  const uint32_t left = --references_;
  // The count starts at 1 for the maker, so one Release without any AddRef destroys the object.
  if (left == 0) delete this;
  return left;
}

void GPUProgram::Use() {
  if (linked_) glUseProgram(id_);
}

const GPUProgram::Uniform* GPUProgram::Find(const char* name,
                                            std::initializer_list<uint32_t> types) const {
  if (name == nullptr) return nullptr;
  for (const Uniform& u : uniforms_) {
    if (u.name != name) continue;
    for (uint32_t type : types) {
      if (u.type == type) return &u;
    }
    // Uniform names are unique within a program, so a match of the wrong type ends the search.
    // SetFloat on an int uniform thus returns false and raises no GL error.
    return nullptr;
  }
  return nullptr;
}

bool GPUProgram::SetInt(const char* name, int32_t value) {
  // GL accepts integer values for bool uniforms, so one setter serves both types.
  const Uniform* u = Find(name, {GL_INT, GL_BOOL});
  if (u == nullptr) return false;
  glProgramUniform1i(id_, u->location, value);
  return true;
}

bool GPUProgram::SetInt2(const char* name, int32_t x, int32_t y) {
  const Uniform* u = Find(name, {GL_INT_VEC2, GL_BOOL_VEC2});
  if (u == nullptr) return false;
  glProgramUniform2i(id_, u->location, x, y);
  return true;
}

bool GPUProgram::SetFloat(const char* name, float value) {
  const Uniform* u = Find(name, {GL_FLOAT});
  if (u == nullptr) return false;
  glProgramUniform1f(id_, u->location, value);
  return true;
}

bool GPUProgram::SetFloat2(const char* name, float x, float y) {
  const Uniform* u = Find(name, {GL_FLOAT_VEC2});
  if (u == nullptr) return false;
  glProgramUniform2f(id_, u->location, x, y);
  return true;
}

bool GPUProgram::SetFloat3(const char* name, float x, float y, float z) {
  const Uniform* u = Find(name, {GL_FLOAT_VEC3});
  if (u == nullptr) return false;
  glProgramUniform3f(id_, u->location, x, y, z);
  return true;
}

bool GPUProgram::SetFloat4(const char* name, float x, float y, float z, float w) {
  const Uniform* u = Find(name, {GL_FLOAT_VEC4});
  if (u == nullptr) return false;
  glProgramUniform4f(id_, u->location, x, y, z, w);
  return true;
}

bool GPUProgram::SetTexture(const char* name, IGPUTexture* texture) {
  const Uniform* u = Find(name, {GL_SAMPLER_2D});
  if (u == nullptr || texture == nullptr || !texture->IsValid()) return false;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u->unit));
  // The cast holds only for textures made by this host.
  glBindTexture(GL_TEXTURE_2D, static_cast<GPUTexture*>(texture)->id());
  glActiveTexture(GL_TEXTURE0);
  return true;
}

// Returns the count even for a null out, so a caller can ask for it first. No capacity is passed:
// out must have room for that many records.
uint32_t GPUProgram::GetUniforms(GPUUniformInfo* out) {
  if (out != nullptr) {
    for (size_t i = 0; i < uniforms_.size(); ++i) {
      GPUUniformInfo& record = out[i];
      std::memset(&record, 0, sizeof record);
      // The record is already zeroed and its last byte is left alone, so a name too long for the
      // field is cut but still terminated.
      std::strncpy(record.name, uniforms_[i].name.c_str(), sizeof record.name - 1);
      record.type = uniforms_[i].type;
      record.size = uniforms_[i].size;
      record.location = uniforms_[i].location;
    }
  }
  return static_cast<uint32_t>(uniforms_.size());
}

bool GPUProgram::IsValid() {
  return linked_;
}

}  // namespace host
