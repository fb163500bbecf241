#pragma once
// The reader and frame objects that the media I/O library hands out, over one
// VideoDecoder each. Every operation catches what the decoder might throw and answers
// with a status.

#include <cstdint>
#include <mutex>

#include "media/video_decoder.h"
#include "overlay/media_io_interfaces.h"
#include "platform/counted_object.h"

class MediaFrame final : public platform::CountedObject<IMediaFrame> {
 public:
  // A frame that describes the record given; it does not own the pixels.
  explicit MediaFrame(const HostFrame& frame) : frame_(frame) {}

  HRESULT QueryInterface(REFIID iid, void** out) override;
  int32_t ReservedSlot3() override { return kMediaNotImplemented; }
  int32_t ReservedSlot4() override { return kMediaNotImplemented; }
  int32_t GetBuffer(HostFrame* out) override;

 private:
  ~MediaFrame() override = default;

  HostFrame frame_;
};

class MediaReader final : public platform::CountedObject<IMediaReader> {
 public:
  MediaReader() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  int32_t Open(const char* path, int32_t stream, int32_t mode, int32_t flags) override;
  int32_t ReservedSlot4() override { return kMediaNotImplemented; }
  int32_t ReservedSlot5() override { return kMediaNotImplemented; }
  int32_t ReadFrame(IMediaFrame** out) override;
  int32_t ReservedSlot7() override { return kMediaNotImplemented; }
  int32_t GetInfo(MediaReaderInfo* out) override;
  int32_t ReservedSlot9() override { return kMediaNotImplemented; }
  int32_t Seek(double seconds) override;

 private:
  ~MediaReader() override = default;

  std::mutex lock_;  // a reader may be shared between threads
  VideoDecoder decoder_;
  bool open_ = false;
};
