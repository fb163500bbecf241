#pragma once
// The physical limit the benchmarks are measured against: one memcpy of a frame.

namespace bench {

// The best of several memcpy calls of bytes bytes, in ms; remembered per size.
double MemcpyMs(double bytes);

}  // namespace bench
