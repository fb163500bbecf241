// The media I/O library's one export.

#include <new>

#include "media/media_reader.h"

extern "C" __attribute__((visibility("default"))) int32_t CreateZorvaneReadObj(
    IMediaReader** out) noexcept {
  if (out == nullptr) return kMediaNullPointer;
  *out = new (std::nothrow) MediaReader();
  // A failed allocation leaves null in *out and is reported as a status instead of an exception.
  return *out != nullptr ? kMediaOk : kMediaNoMemory;
}
