#pragma once
// The reader and frame objects that the media I/O library hands out, over one
// VideoDecoder each. Every operation catches what the decoder might throw and answers
// with a status.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "media/video_decoder.h"
#include "overlay/media_io_interfaces.h"

class MediaFrame final : public IMediaFrame {
 public:
  // A frame that describes the record given; it does not own the pixels.
  explicit MediaFrame(const HostFrame& frame) : frame_(frame) {}

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t ReservedSlot3() override { return kMediaNotImplemented; }
  int32_t ReservedSlot4() override { return kMediaNotImplemented; }
  int32_t GetBuffer(HostFrame* out) override;

 private:
  ~MediaFrame() = default;

  HostFrame frame_;
  std::atomic<uint32_t> references_{1};
};

class MediaReader final : public IMediaReader {
 public:
  MediaReader() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t Open(const char* path, int32_t stream, int32_t mode, int32_t flags) override;
  int32_t ReservedSlot4() override { return kMediaNotImplemented; }
  int32_t ReservedSlot5() override { return kMediaNotImplemented; }
  int32_t ReadFrame(IMediaFrame** out) override;
  int32_t ReservedSlot7() override { return kMediaNotImplemented; }
  int32_t GetInfo(MediaReaderInfo* out) override;
  int32_t ReservedSlot9() override { return kMediaNotImplemented; }
  int32_t Seek(double seconds) override;

 private:
  ~MediaReader() = default;

  std::mutex lock_;  // a reader may be shared between threads
  VideoDecoder decoder_;
  bool open_ = false;
  std::atomic<uint32_t> references_{1};
};
