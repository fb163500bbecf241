// Stand-ins of the media I/O library for the tests of the loader and of the video reader.
// Without a variant it makes readers that play a script: the file opened holds, as
// numbers, width height rate duration kind alpha frame_width frame_height stride reads,
// and the reader reports them and serves frames of that shape (channel 3 = 7) for the
// first `reads` reads. The seeks are recorded for FakeMediaLastSeek.
//
// Variants: FAKE_FACTORY_STATUS (the factory answers 1), FAKE_FACTORY_NULL (0 and no
// object), FAKE_FACTORY_THROWS (the factory throws).

#include <fstream>
#include <stdexcept>
#include <vector>

#include "overlay/media_io_interfaces.h"
#include "tests/support/ref_counted.h"

namespace {

std::vector<double> seeks;

class FakeFrame : public test_support::RefCounted<IMediaFrame> {
 public:
  explicit FakeFrame(const HostFrame& frame) : frame_(frame) {}
  int32_t ReservedSlot3() override { return kMediaNotImplemented; }
  int32_t ReservedSlot4() override { return kMediaNotImplemented; }
  int32_t GetBuffer(HostFrame* out) override {
    *out = frame_;
    return 0;
  }

 private:
  HostFrame frame_;
};

class FakeReader : public test_support::RefCounted<IMediaReader> {
 public:
  int32_t Open(const char* path, int32_t, int32_t, int32_t) override {
    std::ifstream script(path);
    script >> info_.width >> info_.height >> info_.frame_rate >> info_.duration >>
        info_.picture_kind >> info_.has_alpha >> frame_width_ >> frame_height_ >> stride_ >>
        reads_left_;
    if (!script) return kMediaFailed;
    pixels_.assign(static_cast<size_t>(stride_) * frame_height_, 7);
    return 0;
  }
  int32_t ReservedSlot4() override { return kMediaNotImplemented; }
  int32_t ReservedSlot5() override { return kMediaNotImplemented; }
  int32_t ReadFrame(IMediaFrame** out) override {
    if (reads_left_-- <= 0) return kMediaFailed;
    HostFrame frame{};
    frame.pixels = pixels_.data();
    frame.width = frame_width_;
    frame.height = frame_height_;
    frame.stride = stride_;
    frame.bytes_per_pixel = 4;
    frame.format = kFormatBGRA8;
    *out = new FakeFrame(frame);
    return 0;
  }
  int32_t ReservedSlot7() override { return kMediaNotImplemented; }
  int32_t GetInfo(MediaReaderInfo* out) override {
    *out = info_;
    return 0;
  }
  int32_t ReservedSlot9() override { return kMediaNotImplemented; }
  int32_t Seek(double seconds) override {
    seeks.push_back(seconds);
    return 0;
  }

 private:
  MediaReaderInfo info_{};
  int32_t frame_width_ = 0;
  int32_t frame_height_ = 0;
  int32_t stride_ = 0;
  int reads_left_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t CreateZorvaneReadObj(IMediaReader** out) {
#if defined(FAKE_FACTORY_STATUS)
  *out = nullptr;
  return 1;
#elif defined(FAKE_FACTORY_NULL)
  *out = nullptr;
  return 0;
#elif defined(FAKE_FACTORY_THROWS)
  *out = nullptr;
  throw std::runtime_error("factory failure");
#else
  *out = new FakeReader();
  return 0;
#endif
}

// The position of the last seek; -1 before the first.
extern "C" __attribute__((visibility("default"))) double FakeMediaLastSeek() {
  return seeks.empty() ? -1.0 : seeks.back();
}
