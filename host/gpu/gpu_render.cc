/*
 * Renders one frame through an effect in a fixed order: prepare the effect, upload the source, let
 * the effect draw, read the result back. Each step depends on the one before, and the first
 * failure ends the call with its reason in *error, which must not be null. Both textures are
 * released on return, so the GL context must stay current throughout.
 */
#include "host/gpu/gpu_render.h"

namespace host {
namespace {

// A host texture, given back to the host on every way out.
class Texture {
 public:
  Texture(VideoGPUHost* gpu, GLContextObject* context) : gpu_(gpu), context_(context) {}
  ~Texture() {
    if (frame.texture != nullptr) gpu_->ReleaseTexture(&frame);
  }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // With null pixels the contents start undefined and the stride goes unused.
  bool Make(const Frame& like, const void* pixels) {
    return gpu_->CreateTexture(context_, &frame, nullptr, like.width(), like.height(),
                               like.format(), pixels, like.stride(), 0);
  }

  GPUFrame frame{};

 private:
  VideoGPUHost* gpu_;
  GLContextObject* context_;
};

}  // namespace

bool RenderFrameGPU(IVideoGPUEffect* effect, VideoHost* video_host, GLContextObject* context,
                    VideoGPUHost* gpu, const Frame& source, const FrameInfo& info,
                    Frame* destination, std::string* error) {
  // The upload starts at PictureRow(0) and runs upwards in memory, which covers the picture only
  // when its top row comes first.
  if (source.order() != RowOrder::kTopDown || destination->width() != source.width() ||
      destination->height() != source.height() || destination->format() != source.format()) {
    *error = "the GPU path takes top-down frames of one size and format";
    return false;
  }
  gpu->set_video_host(video_host);
  GPUCaps caps{};
  if (!effect->InitializeGPU(video_host, context, &caps, 0)) {
    *error = "the effect has no GPU path on this host";
    return false;
  }
  // InitializeGPU can succeed while the programs are unusable, so the bit is tested separately.
  if ((caps.bits & kGPUCapsProgramsReady) == 0) {
    *error = "the effect's GPU programs do not compile: " + gpu->last_program_log();
    return false;
  }
  Texture input(gpu, context), output(gpu, context);
  if (!input.Make(source, source.PictureRow(0)) || !output.Make(source, nullptr)) {
    *error = "the host could not make the frame's textures";
    return false;
  }
  if (!effect->ProcessFrameGPU(0, video_host, context, &input.frame, nullptr, &output.frame,
                               &info)) {
    *error = "the effect could not render the frame on the GPU";
    return false;
  }
  if (!gpu->ReadTexture(context, &output.frame, source.width(), source.height(),
                        destination->stride(), destination->PictureRow(0))) {
    *error = "the rendered frame could not be read back";
    return false;
  }
  return true;
}

}  // namespace host
