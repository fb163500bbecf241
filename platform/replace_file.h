#pragma once
// Putting a whole file in place in one step, so that no reader ever sees half of it and a
// failure leaves the old file as it was.

#include <string>
#include <string_view>

namespace platform {

// Writes contents in full as the file at path.
//
// - A symbolic link (or a chain of them) is followed: the file it names is replaced and
//   the link stays a link. A link to a file that does not exist yet creates that file.
// - A regular file is replaced atomically: the contents go to a new file beside it, are
//   flushed to disk and the new file is renamed over the old one. The new file keeps the
//   old one's permissions and, where the process may set them, its owner and group; a
//   file that did not exist gets the permissions of a file made by open.
// - A FIFO or a character device is written directly, nothing renamed; a FIFO that no
//   process reads fails at once instead of waiting for a reader.
// - Anything else (a folder, a socket, a block device) is refused.
//
// The new contents are written to an unnamed file where the file system offers them, and
// given a name ("<file>.tmp-PID-N") only for the rename; such files left behind by
// processes that no longer run are removed by the next save of the same file.
//
// False when any step fails, with a one-line reason in error when it is given; the old
// file then stays unchanged and no temporary file is left.
bool ReplaceFile(const std::string& path, std::string_view contents, std::string* error = nullptr);

}  // namespace platform
