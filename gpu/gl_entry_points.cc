/*
 * Looks up OpenGL functions by name through EGL and stores their addresses in a block, one feature
 * group at a time. The name list, the ranges in kGroups and the block share one numbering, so the
 * three must change together. LoadAll walks the groups and records in each flag whether LoadGroup
 * found all addresses and the extension. Shader, framebuffer, multitexture and blending groups are
 * required; later ones only leave their flag at 0. The default source reads the current context,
 * so one must be current before loading.
 */
#include "gpu/gl_entry_points.h"

#include <EGL/egl.h>
#include <GL/gl.h>

#include <cstring>
#include <initializer_list>

// A name's position is its index in the block. Inserting one shifts every later range in kGroups,
// and a list that is too short still compiles, with null pointers at its end.
const char* const kGLEntryPointNames[GLEntryPointBlock::kEntryCount] = {
    // 0-24 shader objects
    "glCreateShaderObjectARB", "glCreateProgramObjectARB", "glShaderSourceARB",
    "glCompileShaderARB", "glGetObjectParameterivARB", "glAttachObjectARB", "glDeleteObjectARB",
    "glLinkProgramARB", "glDeleteProgramsARB", "glGetActiveUniformARB", "glGetInfoLogARB",
    "glUseProgramObjectARB", "glGetUniformLocationARB", "glUniform1fARB", "glUniform2fARB",
    "glUniform3fARB", "glUniform4fARB", "glUniform1iARB", "glUniform2iARB", "glUniform3iARB",
    "glUniform4iARB", "glUniformMatrix2fvARB", "glUniformMatrix3fvARB", "glUniformMatrix4fvARB",
    "glGetAttribLocationARB",
    // 25-34 framebuffer objects
    "glGenFramebuffersEXT", "glBindFramebufferEXT", "glFramebufferTexture2DEXT",
    "glCheckFramebufferStatusEXT", "glDeleteFramebuffersEXT", "glGenRenderbuffersEXT",
    "glBindRenderbufferEXT", "glRenderbufferStorageEXT", "glFramebufferRenderbufferEXT",
    "glDeleteRenderbuffersEXT",
    // 35 framebuffer blit, 36 framebuffer multisample
    "glBlitFramebufferEXT", "glRenderbufferStorageMultisampleEXT",
    // 37-38 multitexture
    "glActiveTextureARB", "glMultiTexCoord2fARB",
    // 39-42 blend colour, min/max, separate functions, separate equations
    "glBlendColorEXT", "glBlendEquationEXT", "glBlendFuncSeparateEXT", "glBlendEquationSeparateEXT",
    // 43-47 occlusion queries, 48 timer queries
    "glGenQueriesARB", "glDeleteQueriesARB", "glBeginQueryARB", "glEndQueryARB",
    "glGetQueryObjectivARB", "glGetQueryObjecti64vEXT",
    // 49-56 vertex buffer objects
    "glGenBuffersARB", "glBindBufferARB", "glBufferDataARB", "glBufferSubDataARB",
    "glGetBufferSubDataARB", "glMapBufferARB", "glUnmapBufferARB", "glDeleteBuffersARB",
    // 57-61 vertex programs
    "glVertexAttribPointerARB", "glEnableVertexAttribArrayARB", "glDisableVertexAttribArrayARB",
    "glBindAttribLocationARB", "glGetProgramivARB",
    // 62-63 instanced drawing, 64 geometry programs, 65-66 GPU association
    "glDrawArraysInstancedEXT", "glDrawElementsInstancedEXT", "glProgramParameteriEXT",
    "wglGetGPUIDsAMD", "wglGetGPUInfoAMD"};

namespace {

// A range of consecutive entries: first 25 and count 10 cover 25 to 34.
struct GroupEntries {
  int first;
  int count;
  const char* extension;  // null: no extension test
};

// Per group flag: the block entries it resolves and the extension it tests. Groups
// without entries are extension tests only.
constexpr GroupEntries kGroups[GLEntryPointBlock::kGroupCount] = {
    {0, 25, "GL_ARB_shader_objects"},
    {25, 10, "GL_EXT_framebuffer_object"},
    {37, 2, "GL_ARB_multitexture"},
    {39, 1, "GL_EXT_blend_color"},
    {40, 1, "GL_EXT_blend_minmax"},
    {41, 1, "GL_EXT_blend_func_separate"},
    {42, 1, "GL_EXT_blend_equation_separate"},
    {35, 1, "GL_EXT_framebuffer_blit"},
    {36, 1, "GL_EXT_framebuffer_multisample"},
    {43, 5, "GL_ARB_occlusion_query"},
    {48, 1, "GL_EXT_timer_query"},
    {0, 0, "GL_ARB_pixel_buffer_object"},
    {49, 8, "GL_ARB_vertex_buffer_object"},
    {57, 5, "GL_ARB_vertex_program"},
    {0, 0, "GL_ATI_meminfo"},
    {0, 0, "GL_NVX_gpu_memory_info"},
    {62, 2, "GL_EXT_draw_instanced"},
    {64, 1, "GL_EXT_geometry_shader4"},
    {65, 2, nullptr},
    {0, 0, "GL_ARB_half_float_vertex"},
};

// EGL may return an address even for a function the context does not support, so a non-null result
// alone proves little; LoadGroup therefore tests the extension too where one is named.
void* ResolveFromEGL(const char* name) {
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace

// Matches whole names only: "GL_EXT_blend_func" is not found in a list that holds just
// "GL_EXT_blend_func_separate". A null list, as glGetString gives without a context, counts as
// lacking the extension.
bool ExtensionListHas(const char* extensions, const char* name) {
  if (extensions == nullptr || name == nullptr || *name == '\0') return false;
  const size_t length = std::strlen(name);
  // Goes on after a partial match, since the exact name may follow a longer one that contains it.
  for (const char* hit = std::strstr(extensions, name); hit != nullptr;
       hit = std::strstr(hit + 1, name)) {
    // The start of the list is tested first, so hit[-1] is never read before the string.
    const bool starts_word = hit == extensions || hit[-1] == ' ';
    // A blank or the end of the string: both give 0 when masked with 0xDF.
    const bool ends_word = (static_cast<unsigned char>(hit[length]) & 0xDF) == 0;
    if (starts_word && ends_word) return true;
  }
  return false;
}

GLProcSource ARBHelper::CurrentContextSource() {
  return {reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), ResolveFromEGL};
}

bool ARBHelper::HasExtension(const char* name) {
  return ExtensionListHas(CurrentContextSource().extensions, name);
}

// Addresses are stored as they are found, so a group that fails halfway, or lacks only its
// extension, still leaves entries in the block. Whether a group is usable is told by its flag, not
// by a non-null entry.
bool ARBHelper::LoadGroup(int group, const GLProcSource& source) {
  if (group < 0 || group >= GLEntryPointBlock::kGroupCount) return false;
  const GroupEntries& g = kGroups[group];
  for (int i = g.first; i < g.first + g.count; ++i) {
    void* entry = source.resolve != nullptr ? source.resolve(kGLEntryPointNames[i]) : nullptr;
    if (entry == nullptr) return false;
    block_.entries[i] = entry;
  }
  // The group with the two wgl names passes on its addresses alone. Groups with count 0 skip the
  // loop and depend only on the test below.
  if (g.extension == nullptr) return true;
  return ExtensionListHas(source.extensions, g.extension);
}

bool ARBHelper::LoadAll() {
  return LoadAll(CurrentContextSource());
}

bool ARBHelper::LoadAll(const GLProcSource& source) {
  auto load = [&](int group) {
    const bool ok = LoadGroup(group, source);
    // Written on failure too, so a repeated load clears an old 1 for each group it reaches.
    block_.group_flags[group] = ok ? 1 : 0;
    return ok;
  };
  // The first failure ends loading, and the flags of the groups after it are not touched.
  for (int group : {kGroupShaderObjects, kGroupFramebufferObject, kGroupMultitexture}) {
    if (!load(group)) return false;
  }
  bool blending = true;
  for (int group = kGroupBlendColor; group <= kGroupBlendEquationSeparate; ++group) {
    // load stands left of && so that all four blending groups are tried and flagged; the other way
    // round, one failure would skip the rest.
    blending = load(group) && blending;
  }
  if (!blending) return false;
  for (int group = kGroupBlendEquationSeparate + 1; group < GLEntryPointBlock::kGroupCount;
       ++group) {
    // The result is dropped on purpose: these groups are optional and report through their flags.
    load(group);
  }
  return true;
}
