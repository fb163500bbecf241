#include "host/gpu/gpu_session.h"

namespace host {

namespace {

// The lowest-addressed row of a frame: where its pixels start in memory order.
uint8_t* FirstMemoryRow(const Frame& frame) {
  return frame.PictureRow(frame.order() == RowOrder::kTopDown ? 0 : frame.height() - 1);
}

// A texture of the services, given back on every way out.
class ScopedTexture {
 public:
  explicit ScopedTexture(VideoGPUHost& services) : services_(services) {}
  ~ScopedTexture() { services_.ReleaseTexture(&frame_); }
  ScopedTexture(const ScopedTexture&) = delete;
  ScopedTexture& operator=(const ScopedTexture&) = delete;
  GPUFrame* get() { return &frame_; }

 private:
  VideoGPUHost& services_;
  GPUFrame frame_{};
};

}  // namespace

std::unique_ptr<GPUSession> GPUSession::Create(std::string* error) {
  std::unique_ptr<GPUSession> session(new GPUSession());
  session->gl_ = HeadlessGL::Create(error);
  if (session->gl_ == nullptr) return nullptr;
  session->context_ = std::make_unique<GLContextObject>();
  if (!session->context_->complete()) {
    if (error != nullptr) *error = "the GL context lacks entry points the library needs";
    return nullptr;
  }
  session->services_ = std::make_unique<VideoGPUHost>(session->context_.get());
  return session;
}

GPUSession::~GPUSession() {
  // The GL objects of the services and the context object go while the context exists.
  services_.reset();
  context_.reset();
}

bool GPUSession::Render(IVideoGPUEffect* effect, IVideoHost* host, const Frame& source,
                        Frame* destination, const FrameInfo& info, std::string* error) {
  auto fail = [error](const char* reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (effect == nullptr || host == nullptr || destination == nullptr || source.empty() ||
      destination->width() != source.width() || destination->height() != source.height() ||
      destination->format() != source.format()) {
    return fail("the GPU render needs an effect, a host and two frames of one size and format");
  }
  // Another session may have been current on this thread since, or gone and left none.
  if (!gl_->MakeCurrent()) return fail("the GL context cannot be made current");
  services_->set_video_host(host);
  GPUCaps caps{};
  if (!effect->InitializeGPU(host, context_.get(), &caps, 0))
    return fail(kGPUPathNotPrepared);
  // A host renders such an effect on the CPU.
  if ((caps.bits & kGPUCapsProgramsReady) == 0) return fail(kGPUPathNotReady);

  ScopedTexture input(*services_);
  ScopedTexture output(*services_);
  if (!services_->CreateTexture(context_.get(), input.get(), nullptr, source.width(),
                                source.height(), source.format(), FirstMemoryRow(source),
                                source.stride(), 0) ||
      !services_->CreateTexture(context_.get(), output.get(), nullptr, source.width(),
                                source.height(), source.format(), nullptr, 0, 0)) {
    return fail("the GPU cannot hold the frame");
  }
  input.get()->orientation = output.get()->orientation =
      source.order() == RowOrder::kTopDown ? 1 : 0;
  if (!effect->ProcessFrameGPU(0, host, context_.get(), input.get(), nullptr, output.get(),
                               &info)) {
    return fail("the effect could not render the frame on the GPU");
  }
  if (!services_->ReadTexture(context_.get(), output.get(), destination->width(),
                              destination->height(), destination->stride(),
                              FirstMemoryRow(*destination))) {
    return fail("the rendered frame could not be read back");
  }
  return true;
}

}  // namespace host
