#pragma once
// A headless desktop-GL context on Mesa (surfaceless EGL platform, compatibility profile),
// made current on the creating thread for the object's lifetime. This is the host's side:
// the library never creates or binds a context.

#include <memory>
#include <string>

namespace host {

class HeadlessGL {
 public:
  // A current context, or null with the reason in *error (no EGL display, no desktop GL,
  // no compatibility context).
  static std::unique_ptr<HeadlessGL> Create(std::string* error);
  ~HeadlessGL();
  HeadlessGL(const HeadlessGL&) = delete;
  HeadlessGL& operator=(const HeadlessGL&) = delete;

  // Makes the context current on the calling thread again.
  bool MakeCurrent();

 private:
  HeadlessGL(void* display, void* context) : display_(display), context_(context) {}

  void* display_;
  void* context_;
};

}  // namespace host
