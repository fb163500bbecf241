/*
 * Wraps the video decoder in reference-counted reader and frame objects, turning its true-or-false
 * results into status codes. ReadFrame, GetInfo and Seek succeed only after Open has, and one lock
 * per reader serializes all four.
 */
#include "media/media_reader.h"

#include <new>

namespace {

template <class Interface>
HRESULT AnswerInterface(Interface* self, REFIID iid, const IID& own, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == own || iid == IID_IUnknown) {
    // The caller receives its own reference and must release it.
    self->AddRef();
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

HRESULT MediaFrame::QueryInterface(REFIID iid, void** out) {
  return AnswerInterface<IMediaFrame>(this, iid, IID_IMediaFrame, out);
}

// Copies the record, not the pixels: they stay in the reader's decoder, where the next decoded
// picture overwrites them.
int32_t MediaFrame::GetBuffer(HostFrame* out) {
  if (out == nullptr) return kMediaNullPointer;
  *out = frame_;
  return kMediaOk;
}

HRESULT MediaReader::QueryInterface(REFIID iid, void** out) {
  return AnswerInterface<IMediaReader>(this, iid, IID_IMediaReader, out);
}

int32_t MediaReader::Open(const char* path, int32_t stream, int32_t mode, int32_t flags) {
  if (path == nullptr) return kMediaNullPointer;
  if (stream != kMediaFirstVideoStream || mode != kMediaDecodeBGRA || flags != kMediaNoFlags)
    return kMediaBadArgument;
  try {
    const std::lock_guard<std::mutex> hold(lock_);
    // An open reader cannot switch files; another file needs another reader.
    if (open_) return kMediaFailed;
    open_ = decoder_.Open(path);
    return open_ ? kMediaOk : kMediaFailed;
  } catch (...) {
    return kMediaFailed;
  }
}

int32_t MediaReader::ReadFrame(IMediaFrame** out) {
  if (out == nullptr) return kMediaNullPointer;
  *out = nullptr;
  try {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!open_) return kMediaNotOpen;
    HostFrame frame{};
    if (!decoder_.Read(&frame)) return kMediaFailed;
    *out = new (std::nothrow) MediaFrame(frame);
    // When allocation fails the decoder has already moved on, so a retry gives the following
    // frame.
    return *out != nullptr ? kMediaOk : kMediaNoMemory;
  } catch (...) {
    return kMediaFailed;
  }
}

int32_t MediaReader::GetInfo(MediaReaderInfo* out) {
  if (out == nullptr) return kMediaNullPointer;
  try {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!open_) return kMediaNotOpen;
    *out = decoder_.info();
    return kMediaOk;
  } catch (...) {
    return kMediaFailed;
  }
}

int32_t MediaReader::Seek(double seconds) {
  try {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!open_) return kMediaNotOpen;
    // Only the target is stored here. Seeking to 100 s in a 10 s video answers kMediaOk, and the
    // next ReadFrame fails.
    return decoder_.Seek(seconds) ? kMediaOk : kMediaBadArgument;
  } catch (...) {
    return kMediaFailed;
  }
}
