/*
 * Feeds a libavformat reading context from a file descriptor. Open creates the descriptor, then
 * the context, which calls back into Read and Seek with this object as opaque, so the object must
 * outlive the context's use. Both callbacks share position_.
 */
#include "media/file_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern "C" {
#include <libavutil/mem.h>
}

#include "platform/regular_file.h"

namespace {

constexpr int kBufferSize = 64 * 1024;

}  // namespace

FileInput::~FileInput() {
  if (context_ != nullptr) {
    // Freed through the context, since libavformat may have replaced the buffer given to it;
    // avio_context_free does not free it.
    av_freep(&context_->buffer);
    avio_context_free(&context_);
  }
  if (fd_ >= 0) close(fd_);
}

bool FileInput::Open(const char* path) {
  if (fd_ >= 0) return false;
  if (path == nullptr) return false;
  struct stat info {};
  // Once this succeeds, fd_ stays set even if a later step fails, so a further Open returns false.
  fd_ = platform::OpenRegularFile(path, &info);
  if (fd_ < 0) return false;
  size_ = info.st_size;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (buffer == nullptr) return false;
  context_ =
      avio_alloc_context(buffer, kBufferSize, 0, this, &FileInput::Read, nullptr, &FileInput::Seek);
  if (context_ == nullptr) {
    av_free(buffer);
    return false;
  }
  return true;
}

int FileInput::Read(void* opaque, uint8_t* buffer, int size) {
  auto* self = static_cast<FileInput*>(opaque);
  for (;;) {
    const ssize_t n = pread(self->fd_, buffer, static_cast<size_t>(size), self->position_);
    if (n > 0) {
      self->position_ += n;
      return static_cast<int>(n);
    }
    // End of file must be reported as AVERROR_EOF, not 0.
    if (n == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

int64_t FileInput::Seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<FileInput*>(opaque);
  int64_t target;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      // A size query: it returns the size taken at Open and leaves position_ alone.
      return self->size_;
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      if (__builtin_add_overflow(self->position_, offset, &target)) return AVERROR(EINVAL);
      break;
    case SEEK_END:
      if (__builtin_add_overflow(self->size_, offset, &target)) return AVERROR(EINVAL);
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (target < 0) return AVERROR(EINVAL);
  self->position_ = target;
  return target;
}
