#pragma once
// The table of OpenGL extension entry points and extension-group flags that the library
// and the host share. The host normally fills the whole block; when it leaves the block
// empty the library loads it itself from the current context.

#include <cstddef>
#include <cstdint>

// The 1,264-byte block exchanged with the host. Its layout is binding.
struct GLEntryPointBlock {
  static constexpr int kEntryCount = 67;
  static constexpr int kGroupCount = 20;

  void* entries[kEntryCount];
  uint8_t reserved0[665];
  uint8_t group_flags[kGroupCount];  // 0 or 1 per extension group
  uint8_t reserved1[43];
};
static_assert(sizeof(GLEntryPointBlock) == 1264);
static_assert(offsetof(GLEntryPointBlock, reserved0) == 536);
static_assert(offsetof(GLEntryPointBlock, group_flags) == 1201);

// Entries the library's own drawing code calls.
constexpr int kEntryUseProgramObject = 11;  // glUseProgramObjectARB
constexpr int kEntryMultiTexCoord2f = 38;   // glMultiTexCoord2fARB

// Extension groups, by flag index.
enum GLExtensionGroup : int {
  kGroupShaderObjects = 0,
  kGroupFramebufferObject = 1,
  kGroupMultitexture = 2,
  kGroupBlendColor = 3,
  kGroupBlendMinMax = 4,
  kGroupBlendFuncSeparate = 5,
  kGroupBlendEquationSeparate = 6,
  kGroupGPUAssociation = 18,
  kGroupHalfFloatVertex = 19,
};

// Where entry points and the extension list come from: the current context normally,
// something else in tests.
struct GLProcSource {
  const char* extensions;              // the context's extension string; null: none
  void* (*resolve)(const char* name);  // null when the entry point is missing
};

// Whole-word test of one extension name against an extension string.
bool ExtensionListHas(const char* extensions, const char* name);

class ARBHelper {
 public:
  // Fills the block and the group flags from the current GL context.
  bool LoadAll();
  bool LoadAll(const GLProcSource& source);

  // Resolves one group's entries in block order; true when all were found and the
  // group's extension is present (group 18: both entries found).
  bool LoadGroup(int group, const GLProcSource& source);

  // Whole-word test against the current context's extension string.
  static bool HasExtension(const char* name);

  // The block's entry as a function of the given type; null when the block lacks it.
  template <typename Function>
  Function Entry(int index) const {
    return reinterpret_cast<Function>(block_.entries[index]);
  }

  GLEntryPointBlock& block() { return block_; }
  const GLEntryPointBlock& block() const { return block_; }

  // The current context as a GLProcSource (glGetString and eglGetProcAddress).
  static GLProcSource CurrentContextSource();

 private:
  GLEntryPointBlock block_{};
};

// The entry-point names in block order.
extern const char* const kGLEntryPointNames[GLEntryPointBlock::kEntryCount];
