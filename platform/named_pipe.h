#pragma once
// A named pipe as a Unix datagram socket: one message per write, and a write never waits.

#include <cstddef>
#include <string>

namespace platform {

// The socket standing for a pipe: the last part of the pipe's name (after its last
// backslash) in $XDG_RUNTIME_DIR, else in /tmp with the user id appended (so that no other
// user can own it). False when the name is empty or the path does not fit a socket address.
bool PipeSocketPath(const char* pipe_name, std::string* out);

enum class PipeWrite {
  kWritten,
  kMissing,  // nobody owns the pipe
  kBusy,     // the owner's queue is full
  kFailed,
};

// The whole message in one datagram, without waiting.
PipeWrite WriteToPipe(const std::string& socket_path, const void* data, size_t size);

}  // namespace platform
