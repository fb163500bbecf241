#include "kit/flood_fill.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "kit/image_rows.h"

namespace kit {
namespace {

// A run of filled pixels whose neighbours above and below are still to be looked at.
// A run found from the row above or below (dir -1: from the row below it, +1: from the
// row above) needs no second look at its parent's columns of that row: they are filled.
struct Span {
  int y, left, right;
  int dir;  // 0 for the seed's run
  int parent_left, parent_right;
};

// Every span on the stack is a whole maximal run of seed-valued pixels of the original
// image (a run is filled completely the moment it is found, so none is found twice), and
// a row holds at most (width + 1) / 2 such runs.
int64_t MaxSpans(int width, int height) {
  return static_cast<int64_t>(height) * ((static_cast<int64_t>(width) + 1) / 2);
}

// The first column in from..to (to inclusive) holding value, or to + 1.
template <typename T>
int FindValue(const T* row, int from, int to, T value) {
  if (from > to) return to + 1;
  if constexpr (sizeof(T) == 1) {
    const void* hit = std::memchr(row + from, value, static_cast<size_t>(to - from + 1));
    return hit != nullptr ? static_cast<int>(static_cast<const T*>(hit) - row) : to + 1;
  } else {
    while (from <= to && !(row[from] == value)) ++from;
    return from;
  }
}

// The last column of the run of value that starts at x.
template <typename T>
int RunEnd(const T* row, int x, int width, T value) {
  if constexpr (sizeof(T) == 1) {
    const uint64_t pattern = 0x0101010101010101ull * value;
    while (x + 8 < width) {
      uint64_t word;
      std::memcpy(&word, row + x + 1, sizeof word);
      if (word != pattern) break;
      x += 8;
    }
  }
  while (x + 1 < width && row[x + 1] == value) ++x;
  return x;
}

template <typename T>
class SpanFill {
 public:
  SpanFill(T* image, int stride, int width, int height, T old_value, T new_value, Span* stack)
      : image_(image),
        stride_(stride),
        width_(width),
        height_(height),
        old_(old_value),
        new_(new_value),
        stack_(stack) {}

  void Run(int seed_x, int seed_y, FilledRegion* region) {
    FillRun(seed_x, seed_y, 0, 1, 0);
    while (depth_ > 0) {
      const Span s = stack_[--depth_];
      if (s.dir == 0) {
        ScanRow(s.y - 1, s.left, s.right, -1, s);
        ScanRow(s.y + 1, s.left, s.right, 1, s);
        continue;
      }
      ScanRow(s.y + s.dir, s.left, s.right, s.dir, s);
      ScanRow(s.y - s.dir, s.left, std::min(s.right, s.parent_left - 1), -s.dir, s);
      ScanRow(s.y - s.dir, std::max(s.left, s.parent_right + 1), s.right, -s.dir, s);
    }
    *region = region_;
  }

 private:
  // Fills the run through (x, y), which holds the old value, and stacks it.
  int FillRun(int x, int y, int dir, int parent_left, int parent_right) {
    T* row = RowOf<T>(image_, stride_, y);
    int left = x;
    while (left > 0 && row[left - 1] == old_) --left;
    const int right = RunEnd(row, x, width_, old_);
    std::fill(row + left, row + right + 1, new_);
    stack_[depth_++] = {y, left, right, dir, parent_left, parent_right};
    if (region_.area == 0) region_ = {0, left, y, right, y};
    region_.area += right - left + 1;
    region_.left = std::min(region_.left, left);
    region_.right = std::max(region_.right, right);
    region_.top = std::min(region_.top, y);
    region_.bottom = std::max(region_.bottom, y);
    return right;
  }

  // Fills every run of row y that touches columns left..right, found from parent.
  void ScanRow(int y, int left, int right, int dir, const Span& parent) {
    if (y < 0 || y >= height_) return;
    const T* row = RowOf<T>(image_, stride_, y);
    for (int x = FindValue(row, left, right, old_); x <= right; x = FindValue(row, x, right, old_))
      x = FillRun(x, y, dir, parent.left, parent.right) + 2;
  }

  T* image_;
  int stride_, width_, height_;
  T old_, new_;
  Span* stack_;
  int64_t depth_ = 0;
  FilledRegion region_{};
};

template <typename T>
Status FloodFillOf(T* image, int stride, int width, int height, int seed_x, int seed_y, T new_value,
                   FilledRegion* region, void* buffer) {
  if (Status s = CheckImage(image, stride, width, height, sizeof(T)); s != kOk) return s;
  if (static_cast<int64_t>(width) * static_cast<int64_t>(sizeof(T)) > stride && height > 1)
    return kBadStride;
  if (buffer == nullptr) return kNullPointer;
  if (reinterpret_cast<uintptr_t>(buffer) % alignof(Span) != 0) return kMisaligned;
  if (seed_x < 0 || seed_x >= width || seed_y < 0 || seed_y >= height) return kBadArgument;
  FilledRegion filled{};
  const T old_value = RowOf<T>(image, stride, seed_y)[seed_x];
  // Comparing the two values also keeps a NaN seed out: it equals no pixel, itself
  // included.
  if (old_value == old_value && !(old_value == new_value))
    SpanFill<T>(image, stride, width, height, old_value, new_value, static_cast<Span*>(buffer))
        .Run(seed_x, seed_y, &filled);
  if (region != nullptr) *region = filled;
  return kOk;
}

}  // namespace

Status FloodFillBufferSize(int width, int height, std::size_t* bytes) {
  if (bytes == nullptr) return kNullPointer;
  if (width < 1 || height < 1) return kBadSize;
  const int64_t spans = MaxSpans(width, height);
  if (spans > std::numeric_limits<int64_t>::max() / static_cast<int64_t>(sizeof(Span)))
    return kBadSize;
  *bytes = static_cast<std::size_t>(spans) * sizeof(Span);
  return kOk;
}

Status FloodFill4(uint8_t* image, int stride, int width, int height, int seed_x, int seed_y,
                  uint8_t new_value, FilledRegion* region, void* buffer) {
  return FloodFillOf(image, stride, width, height, seed_x, seed_y, new_value, region, buffer);
}

Status FloodFill4(float* image, int stride, int width, int height, int seed_x, int seed_y,
                  float new_value, FilledRegion* region, void* buffer) {
  return FloodFillOf(image, stride, width, height, seed_x, seed_y, new_value, region, buffer);
}

}  // namespace kit
