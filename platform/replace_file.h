#pragma once
// Putting a whole file in place in one step, so that no reader ever sees half of it and a
// failure leaves the old file as it was.

#include <string>
#include <string_view>

namespace platform {

// Writes contents in full to a temporary file beside path, flushes it to disk and renames
// it over path. An existing file keeps its permissions; a new one gets those of a file
// made by open. False when any step fails; the temporary file is then removed and the
// old file, if any, stays unchanged.
bool ReplaceFile(const std::string& path, std::string_view contents);

}  // namespace platform
