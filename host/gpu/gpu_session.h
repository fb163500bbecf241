#pragma once
// The reference host's GPU rendering of one frame: a headless GL context made current on
// the calling thread, the GL context object and the GPU services over it, and the upload,
// the effect's two GPU entries and the read-back that a host performs per frame.

#include <memory>
#include <string>

#include "framework/effect_contract.h"
#include "host/frame.h"
#include "host/gpu/gl_context_object.h"
#include "host/gpu/headless_gl.h"
#include "host/gpu/video_gpu_host.h"

namespace host {

// The reason Render gives for an effect whose start-up test reports its GPU programs not
// ready: a host renders such an effect on the CPU.
inline constexpr char kGPUPathNotReady[] = "the effect's GPU path is not ready";
// The reason Render gives for an effect whose start-up test fails with its GPU services
// at hand (a composite whose sub-effects have no GPU path): a host renders it on the CPU
// too.
inline constexpr char kGPUPathNotPrepared[] = "the effect could not prepare its GPU path";

// Whether Render's reason is one for which a host renders the frame on the CPU instead.
inline bool HostRendersOnCPU(const std::string& reason) {
  return reason == kGPUPathNotReady || reason == kGPUPathNotPrepared;
}

class GPUSession {
 public:
  // A session whose context is current, or null with the reason in *error.
  static std::unique_ptr<GPUSession> Create(std::string* error);
  GPUSession(const GPUSession&) = delete;
  GPUSession& operator=(const GPUSession&) = delete;
  ~GPUSession();

  GLContextObject& context() { return *context_; }
  // The services an IVideoHost hands out for IID_IVideoGPUHost; the host that offers them
  // must be gone before the session.
  VideoGPUHost& services() { return *services_; }

  // Renders source into destination (same size and format) through the effect's
  // InitializeGPU and ProcessFrameGPU; host must answer IID_IVideoGPUHost with services().
  // False with the reason in *error when a step fails: kGPUPathNotPrepared when the
  // effect's start-up test fails, kGPUPathNotReady when it reports its programs not ready.
  bool Render(IVideoGPUEffect* effect, IVideoHost* host, const Frame& source, Frame* destination,
              const FrameInfo& info, std::string* error);

 private:
  GPUSession() = default;

  std::unique_ptr<HeadlessGL> gl_;
  std::unique_ptr<GLContextObject> context_;
  std::unique_ptr<VideoGPUHost> services_;
};

}  // namespace host
