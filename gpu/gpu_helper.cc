/*
 * Carries an effect's drawing from an attached context to a finished quad. Attach supplies the
 * host, context and entry points; SetupView fixes the view whose half-extents give QuadRect its
 * corners; binding a target records the size that is handed to a binder's BeginPass. The DrawQuad
 * calls all end in DrawStrip, which lets the binder in bound_binder_ set up its texture stages
 * first. Detach clears the pointers, after which binding targets and creating textures or programs
 * return false until the next Attach.
 */
#include "gpu/gpu_helper.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstring>

namespace {

// The output copy: the source region sampled through texCoordScale0/Shift0, written in
// the destination's channel order.
constexpr char kOutputCopyVertex[] =
    "varying vec2 texCoord;uniform vec2 texCoordScale0;uniform vec2 texCoordShift0;"
    "void main() {\tgl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;"
    "\ttexCoord\t= texCoordShift0 + gl_MultiTexCoord0.xy * texCoordScale0;}";
// The newline inside the text is required, since a #define runs to the end of its line and would
// swallow the uniforms. The grab swizzle yields (g, r, a, b), which stored in B, G, R, A byte
// order reads A, R, G, B.
constexpr char kOutputCopyFragment[] =
    "#define SWAP_CHANNELS_WTO(swapFlag, src, dst) if (swapFlag==1) dst = src.grab; "
    "else dst = src \nuniform sampler2D Tex;varying vec2 texCoord;uniform int "
    "SwapChannelsDst;void main() {\tSWAP_CHANNELS_WTO(SwapChannelsDst, texture2D(Tex, "
    "texCoord.xy), gl_FragColor);}";
// Any edit that changes the length of a shader text stops the build here; the -1 leaves out the
// terminating zero.
static_assert(sizeof kOutputCopyVertex - 1 == 215);
static_assert(sizeof kOutputCopyFragment - 1 == 260);

using UseProgramObject = void (*)(GLhandleARB);
using MultiTexCoord2f = void (*)(GLenum, GLfloat, GLfloat);

}  // namespace

// Only the pointer is kept, so the text must be zero-terminated and outlive the descriptor.
ProgramDescriptor PlainProgram(const char* text) {
  const auto length = static_cast<uint32_t>(std::strlen(text));
  return {text, length, length, 0};
}

bool GPUHelper::Attach(IVideoGPUHost* host, IGLContext* context) {
  host_ = host;
  context_ = context;
  if (context == nullptr) {
    GLGuard::Restore();
    return true;
  }
  // A null table leaves the block as it was, with entries from an earlier Attach or LoadAll still
  // in use. A non-null one must be readable for the full block size.
  if (const void* entries = context->GetEntryPoints(); entries != nullptr) {
    std::memcpy(&block(), entries, sizeof(GLEntryPointBlock));
  }
  GLGuard::Save(context);
  return true;
}

void GPUHelper::Detach() {
  context_ = nullptr;
  host_ = nullptr;
  bound_binder_ = nullptr;
  // Works although context_ is already null, because the guard keeps its own context pointer.
  GLGuard::Restore();
}

void GPUHelper::PrepareFixedState() {
  // Depth runs in reverse of the GL default: the buffer clears to 0 and larger or equal values
  // pass. A later quad at the same depth therefore still draws over an earlier one.
  glClearDepth(0.0);
  glDepthFunc(GL_GEQUAL);
  if (context_ == nullptr) return;
  context_->Enable(GL_DEPTH_TEST);
  context_->Disable(GL_ALPHA_TEST);
  if (IGLContext* blend = saved_context(); blend != nullptr) blend->Disable(GL_BLEND);
  context_->Disable(GL_LIGHTING);
  context_->Disable(GL_TEXTURE_2D);
  glColor3f(1.0f, 1.0f, 1.0f);
}

void GPUHelper::SetOrtho(float width, float height) {
  quad_depth_ = 0;
  half_width_ = static_cast<double>(width) * 0.5;
  half_height_ = static_cast<double>(height) * 0.5;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-half_width_, half_width_, -half_height_, half_height_, 2.0, 12.0);
}

void GPUHelper::SetupView(float width, float height) {
  PrepareFixedState();
  SetOrtho(width, height);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The eye is 5 units from the origin, so a quad at depth -0.00001 lies about 5 away, inside the
  // 2 to 12 clip range of SetOrtho.
  gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
}

bool GPUHelper::BindRenderTarget(GPUFrame* target, bool multisample, uint8_t) {
  if (host_ == nullptr) return false;
  multisampled_ = target != nullptr && multisample;
  bool ok;
  if (!multisampled_) {
    ok = host_->SetRenderTarget(context_, target, 0, 0, 0);
  } else {
    // Stays 0 without a context, so the first request is then for no samples. A limit of 16 is
    // halved to 8 and then 4; if the host refuses 4, the loop below tries 2 and 1, then gives up.
    int32_t samples = 0;
    if (context_ != nullptr) context_->GetIntegerv(GL_MAX_SAMPLES_EXT, &samples, 1);
    while (samples >= 8) samples /= 2;
    ok = host_->SetRenderTarget(context_, target, samples, 0, 0);
    while (!ok) {
      samples /= 2;
      if (samples <= 0) break;
      ok = host_->SetRenderTarget(context_, target, samples, 0, 0);
    }
  }
  // After a refusal the size of the previous target stays recorded.
  if (ok) {
    target_width_ = target != nullptr ? static_cast<uint32_t>(target->width) : 0;
    target_height_ = target != nullptr ? static_cast<uint32_t>(target->height) : 0;
  }
  return ok;
}

bool GPUHelper::SetRenderTarget(GPUFrame* target) {
  multisampled_ = false;
  if (host_ == nullptr || !host_->SetRenderTarget(context_, target, 0, 0, 0)) return false;
  target_width_ = target != nullptr ? static_cast<uint32_t>(target->width) : 0;
  target_height_ = target != nullptr ? static_cast<uint32_t>(target->height) : 0;
  return true;
}

// Maps a rectangle in 0..1 units to view coordinates; null means the whole view. With a view width
// of 10, x from 0.25 to 0.75 becomes 2 * 0.25 * 5 - 5 = -2.5 to 2.5.
void GPUHelper::QuadRect(float out[4], bool flip, const float rect[4]) const {
  static constexpr float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  if (rect == nullptr) rect = kWhole;
  const double hw = half_width_, hh = half_height_;
  out[0] = static_cast<float>(2.0 * rect[0] * hw - hw);
  out[1] = static_cast<float>(2.0 * rect[1] * hh - hh);
  out[2] = static_cast<float>(2.0 * rect[2] * hw - hw);
  out[3] = static_cast<float>(2.0 * rect[3] * hh - hh);
  // Swaps only the two y values. DrawStrip keeps its texture coordinates fixed, so the image turns
  // over in place.
  if (flip) {
    const float top = out[1];
    out[1] = out[3];
    out[3] = top;
  }
}

float GPUHelper::QuadDepth() const {
  return static_cast<float>(quad_depth_) - 0.00001f;
}

bool GPUHelper::SetupTextureStages(const GPUFrame* stage0, const GPUFrame* stage1,
                                   const GPUFrame* stage2) {
  const GPUFrame* const frames[3] = {stage0, stage1, stage2};
  // Without a bound binder the frames are ignored and the quad is drawn with whatever texture
  // state is current.
  if (bound_binder_ != nullptr) bound_binder_->SetupStagesAutomatically(frames);
  return true;
}

bool GPUHelper::DrawStrip(const GPUFrame* stage0, const GPUFrame* stage1, const GPUFrame* stage2,
                          bool flip, const float rect[4], bool multitexture) {
  const auto multi = Entry<MultiTexCoord2f>(kEntryMultiTexCoord2f);
  // Checked before any stage is set up, so a missing entry point draws nothing. Plain quads do not
  // need the entry and cannot fail here.
  if (multitexture && multi == nullptr) return false;
  SetupTextureStages(stage0, stage1, stage2);
  float corners[4];
  QuadRect(corners, flip, rect);
  const float z = QuadDepth();
  // Each row is x, y, s, t. The zigzag order (left pair, then right pair) makes the strip's two
  // triangles cover the rectangle.
  const float vertices[4][4] = {{corners[0], corners[1], 0, 0},
                                {corners[0], corners[3], 0, 1},
                                {corners[2], corners[1], 1, 0},
                                {corners[2], corners[3], 1, 1}};
  glBegin(GL_TRIANGLE_STRIP);
  for (const auto& v : vertices) {
    if (multitexture) {
      // Only unit 0 receives coordinates, even when two or three stages are in use.
      multi(GL_TEXTURE0, v[2], v[3]);
    } else {
      glTexCoord2f(v[2], v[3]);
    }
    glVertex3f(v[0], v[1], z);
  }
  glEnd();
  return true;
}

bool GPUHelper::DrawQuad(const GPUFrame* stage0, bool flip, const float rect[4]) {
  DrawStrip(stage0, nullptr, nullptr, flip, rect, false);
  return true;
}

bool GPUHelper::DrawQuad2(const GPUFrame* stage0, const GPUFrame* stage1, bool flip,
                          const float rect[4]) {
  return DrawStrip(stage0, stage1, nullptr, flip, rect, true);
}

bool GPUHelper::DrawQuad3(const GPUFrame* stage0, const GPUFrame* stage1, const GPUFrame* stage2) {
  return DrawStrip(stage0, stage1, stage2, false, nullptr, true);
}

bool GPUHelper::DrawFullQuad() {
  return DrawStrip(nullptr, nullptr, nullptr, false, nullptr, false);
}

bool GPUHelper::CreateTexture(GPUFrame* out, int32_t width, int32_t height, uint32_t format,
                              const void* pixels, int32_t bytes_per_row) {
  if (host_ == nullptr || out == nullptr) return false;
  return host_->CreateTexture(context_, out, nullptr, width, height, format, pixels, bytes_per_row,
                              0);
}

bool GPUHelper::CreateNamedTexture(GPUFrame* out, const char* name, int32_t width, int32_t height,
                                   uint32_t format, const void* pixels, int32_t bytes_per_row) {
  // Pixels are mandatory here, whereas CreateTexture also accepts null for them.
  if (host_ == nullptr || out == nullptr || name == nullptr || pixels == nullptr) return false;
  return host_->CreateTexture(context_, out, name, width, height, format, pixels, bytes_per_row, 0);
}

bool GPUHelper::ReleaseTexture(GPUFrame* frame) {
  if (host_ != nullptr && frame != nullptr) host_->ReleaseTexture(frame);
  return true;
}

bool GPUHelper::CreateProgram(ShaderParamHelper& binder, const ProgramDescriptor& vertex,
                              const ProgramDescriptor& fragment) {
  if (host_ == nullptr) return false;
  IGPUProgram* program = nullptr;
  // The arguments are grouped by kind (texts, stored sizes, lengths, keys), each group in the
  // order vertex, fragment and an empty third program.
  if (!host_->CreateProgram(context_, &program, vertex.text, fragment.text, nullptr,
                            vertex.stored_size, fragment.stored_size, 0, vertex.length,
                            fragment.length, 0, vertex.key, fragment.key, 0) ||
      program == nullptr) {
    return false;
  }
  binder.Attach(host_, context_, program);
  // If the binder did not take the program, nothing else holds it, so it is deleted here.
  // Otherwise it stays with the binder until ReleaseProgram.
  if (binder.program() == nullptr) {
    host_->DeleteProgram(program);
    return false;
  }
  return true;
}

bool GPUHelper::ReleaseProgram(ShaderParamHelper& binder) {
  binder.ReleaseProgram();
  return true;
}

bool GPUHelper::ReadTexture(const GPUFrame* source, int32_t width, int32_t height,
                            int32_t bytes_per_row, void* pixels) {
  if (host_ == nullptr) return false;
  return host_->ReadTexture(context_, source, width, height, bytes_per_row, pixels);
}

// The host parameter is only tested for null; programs are made through the attached host_, so
// Attach must come first.
bool GPUHelper::PrecompileShaders(IVideoGPUHost* host, const ProgramDescriptor* const vertex[],
                                  const ProgramDescriptor* const fragment[]) {
  if (host == nullptr || vertex == nullptr || fragment == nullptr) return false;
  // An empty first entry is taken to mean that the block was never filled, so it is loaded from
  // the current context.
  if (block().entries[0] == nullptr && !LoadAll()) return false;
  bool result = true;
  // The vertex list must end with a null pointer. The first failure ends the loop, and an empty
  // list counts as success.
  for (int i = 0; vertex[i] != nullptr; ++i) {
    if (fragment[i] == nullptr || !result) break;
    ShaderParamHelper binder;
    result = CreateProgram(binder, *vertex[i], *fragment[i]);
    ReleaseProgram(binder);
  }
  return result;
}

void GPUHelper::UseNoProgram() {
  if (const auto use = Entry<UseProgramObject>(kEntryUseProgramObject); use != nullptr) use(0);
}

bool GPUHelper::OutputCopy(const GPUFrame* source, GPUFrame* destination) {
  if (source == nullptr || destination == nullptr) return false;
  ShaderParamHelper binder(false);
  if (!CreateProgram(binder, PlainProgram(kOutputCopyVertex), PlainProgram(kOutputCopyFragment))) {
    return false;
  }
  // Must precede BeginPass, which is given the size recorded here.
  SetRenderTarget(destination);
  binder.BeginPass(static_cast<int32_t>(target_width_), static_cast<int32_t>(target_height_));
  // Set before DrawQuad, which reaches the binder's texture stages only through this pointer.
  bound_binder_ = &binder;

  IGPUProgram* program = binder.program();
  program->SetInt("SwapChannelsDst", IsSwappedFormat(destination->format) ? 1 : 0);
  program->SetTexture("Tex", source->texture);
  const float tw = static_cast<float>(source->texture_width);
  const float th = static_cast<float>(source->texture_height);
  // Turns the source region into texture coordinates. A region 640 wide at x = 64 in a texture
  // 1280 wide gives scale 0.5 and shift 0.05, so sampling runs from 0.05 to 0.55.
  program->SetFloat2("texCoordScale0", source->width / tw, source->height / th);
  program->SetFloat2("texCoordShift0", source->x / tw, source->y / th);
  // Turns the image over only when the two row orders differ.
  DrawQuad(source, source->orientation != destination->orientation, nullptr);

  UseNoProgram();
  multisampled_ = false;
  if (host_->SetRenderTarget(context_, nullptr, 0, 0, 0)) {
    target_width_ = 0;
    target_height_ = 0;
  }
  // The binder is a local, so the pointer must be cleared before it goes out of scope.
  bound_binder_ = nullptr;
  ReleaseProgram(binder);
  return true;
}

bool GPUHelper::SeparableBlur(int32_t size_a, int32_t size_b, const GPUFrame* source,
                              GPUFrame* temporary, GPUFrame* destination,
                              ShaderParamHelper* second_pass, ShaderParamHelper* first_pass) {
  struct Pass {
    ShaderParamHelper* binder;
    GPUFrame* target;
    const GPUFrame* input;
    int32_t size;
  };
  // The second pass samples what the first one wrote, so temporary has to be a different texture
  // from source and destination.
  const Pass passes[2] = {{first_pass, temporary, source, size_b},
                          {second_pass, destination, temporary, size_a}};
  for (const Pass& pass : passes) {
    SetRenderTarget(pass.target);
    // A null binder skips the drawing, but its target has already been bound.
    if (pass.binder == nullptr) continue;
    pass.binder->BeginPass(static_cast<int32_t>(target_width_),
                           static_cast<int32_t>(target_height_));
    // The last binder stays set after the return, as does the last target. The binder must outlive
    // that use or be replaced through set_bound_binder.
    bound_binder_ = pass.binder;
    // Size 5 gives blurSize 2 and isOdd 1; size 4 gives 2 and 0, so the shader can tell the two
    // apart.
    pass.binder->SetInt("blurSize", pass.size / 2);
    pass.binder->SetInt("isOdd", pass.size % 2);
    DrawQuad(pass.input);
  }
  return true;
}
