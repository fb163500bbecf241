#pragma once
// A named pipe as a Unix sequenced-packet socket: one message per write, a write never
// waits, and the writer learns who owns the other end before it writes.

#include <cstddef>
#include <string>

namespace platform {

// The socket standing for a pipe: the last part of the pipe's name (after its last
// backslash) in $XDG_RUNTIME_DIR, else in the user's private folder /tmp/zorvane-UID,
// which is created (mode 0700) when missing and refused unless it is a folder of this
// user that no one else may enter. False when the name is empty, the folder is refused
// or the path does not fit a socket address.
bool PipeSocketPath(const char* pipe_name, std::string* out);

// Makes path a folder that only this user can use: created with mode 0700 when missing;
// false when it is anything but a folder (a link too) owned by this user without access
// for group or others.
bool MakePrivateFolder(const std::string& path);

enum class PipeWrite {
  kWritten,
  kMissing,  // nobody owns the pipe
  kBusy,     // the owner's queue is full
  kRefused,  // the pipe's owner is another user
  kFailed,
};

// The whole message in one packet, without waiting, and only to a pipe that this user's
// own process owns.
PipeWrite WriteToPipe(const std::string& socket_path, const void* data, size_t size);

}  // namespace platform
