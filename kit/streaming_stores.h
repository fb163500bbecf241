#pragma once
// Outputs too large to stay in the cache are written with streaming stores. A normal store
// to a line out of cache reads the line from memory first, so a frame-sized output costs
// twice its size in traffic; a streaming store sends whole lines straight to memory, and
// leaves the cache to the data the next steps read. Smaller outputs keep normal stores:
// their lines are still in the cache when the next step reads them.

#include <cstddef>

namespace kit {

// Outputs of at least this many bytes are streamed: half the last-level cache, which such
// an output would share with its sources and with what runs after it.
std::size_t StreamedOutputBytes();

}  // namespace kit
