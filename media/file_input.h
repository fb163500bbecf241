#pragma once
// The byte source of a video file: a regular file read through its own descriptor, so
// that the container library sees exactly that file. A path is never handed to the
// container library, whose URL syntax ("proto:...") would let the path text choose a
// network protocol or another file.

extern "C" {
#include <libavformat/avio.h>
}

#include <cstdint>

class FileInput {
 public:
  FileInput() = default;
  ~FileInput();
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // Opens path (UTF-8) for reading. Only a regular file is opened: a folder, a FIFO or a
  // device is refused without blocking. False when it cannot be opened.
  bool Open(const char* path);

  // The reading context over the file; null before a successful Open.
  AVIOContext* context() const { return context_; }

 private:
  static int Read(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);

  int fd_ = -1;
  int64_t size_ = 0;
  int64_t position_ = 0;
  AVIOContext* context_ = nullptr;
};
