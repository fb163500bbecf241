#include "kit/flood_fill.h"

#include <algorithm>
#include <limits>

#include "kit/image_rows.h"

namespace kit {
namespace {

// A run of filled pixels whose neighbours above and below are still to be looked at.
struct Span {
  int y, left, right;
};

// Every span on the stack is a whole maximal run of seed-valued pixels of the original
// image (a run is filled completely the moment it is found, so none is found twice), and
// a row holds at most (width + 1) / 2 such runs.
int64_t MaxSpans(int width, int height) {
  return static_cast<int64_t>(height) * ((static_cast<int64_t>(width) + 1) / 2);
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
    FillRun(seed_x, seed_y);
    while (depth_ > 0) {
      const Span span = stack_[--depth_];
      if (span.y > 0) ScanRow(span.y - 1, span.left, span.right);
      if (span.y + 1 < height_) ScanRow(span.y + 1, span.left, span.right);
    }
    *region = region_;
  }

 private:
  // Fills the run through (x, y), which holds the old value, and stacks it.
  int FillRun(int x, int y) {
    T* row = RowOf<T>(image_, stride_, y);
    int left = x, right = x;
    while (left > 0 && row[left - 1] == old_) --left;
    while (right + 1 < width_ && row[right + 1] == old_) ++right;
    std::fill(row + left, row + right + 1, new_);
    stack_[depth_++] = {y, left, right};
    if (region_.area == 0) region_ = {0, left, y, right, y};
    region_.area += right - left + 1;
    region_.left = std::min(region_.left, left);
    region_.right = std::max(region_.right, right);
    region_.top = std::min(region_.top, y);
    region_.bottom = std::max(region_.bottom, y);
    return right;
  }

  // Fills every run of row y that touches columns left..right.
  void ScanRow(int y, int left, int right) {
    const T* row = RowOf<T>(image_, stride_, y);
    for (int x = left; x <= right; ++x)
      if (row[x] == old_) x = FillRun(x, y) + 1;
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
