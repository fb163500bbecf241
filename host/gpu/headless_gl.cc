#include "host/gpu/headless_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

namespace host {

namespace {

EGLDisplay SurfacelessDisplay() {
  const auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_display == nullptr) return EGL_NO_DISPLAY;
  return get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// The surfaceless display is one per process. It is initialised once and never terminated:
// terminating it unloads the driver, whose remaining allocations the leak checker could
// then no longer name, and the process's end releases it anyway.
bool InitialiseOnce(EGLDisplay display) {
  static std::mutex mutex;
  static bool initialised = false;
  std::lock_guard<std::mutex> lock(mutex);
  EGLint major = 0, minor = 0;
  if (!initialised) initialised = eglInitialize(display, &major, &minor) == EGL_TRUE;
  return initialised;
}

}  // namespace

std::unique_ptr<HeadlessGL> HeadlessGL::Create(std::string* error) {
  auto fail = [error](const char* reason) {
    if (error != nullptr) *error = reason;
    return nullptr;
  };
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (client == nullptr ||
      std::string(client).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
    return fail("EGL has no surfaceless Mesa platform");
  }
  const EGLDisplay display = SurfacelessDisplay();
  if (display == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
  if (!InitialiseOnce(display)) return fail("the surfaceless EGL display cannot be initialised");
  if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL offers no desktop OpenGL");
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  const EGLContext context =
      eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return fail("no compatibility-profile GL context");
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    return fail("the GL context cannot be made current");
  }
  return std::unique_ptr<HeadlessGL>(new HeadlessGL(display, context));
}

HeadlessGL::~HeadlessGL() {
  // Another session's context current on this thread stays current; the thread's EGL
  // state goes only with a context of its own.
  const bool current = eglGetCurrentContext() == context_;
  if (current) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  if (current) eglReleaseThread();
}

bool HeadlessGL::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace host
