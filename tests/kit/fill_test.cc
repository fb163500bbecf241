// Fills of outputs too large for the cache go by streaming stores: every row of such a fill
// must hold what a small fill of the same row holds, whatever the row's alignment, and the
// bytes between rows must stay as they were.
#include "kit/fill.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/status.h"
#include "kit/streaming_stores.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;

struct FillCase {
  const char* name;
  int channels;
  bool floats;
  int stride_past_row;  // the row starts step through every alignment the samples allow
};

kit::Status Fill(uint8_t* image, int stride, int width, int height, const FillCase& c) {
  static const uint8_t kBytes[4] = {0x40, 0x00, 0xFF, 0x80};
  static const float kFloats[4] = {0.25f, -1.5f, 1e-40f, 3.0f};
  return c.floats ? kit::Fill(image, stride, width, height, c.channels, kFloats)
                  : kit::Fill(image, stride, width, height, c.channels, kBytes);
}

TEST(Fill, StreamedFrameMatchesAFillOfOneRow) {
  const FillCase cases[] = {
      {"gray bytes", 1, false, 7},
      {"four bytes", 4, false, 5},
      {"gray floats", 1, true, 4},
      {"four floats", 4, true, 20},
  };
  constexpr int kWidth = 1001;
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int row_bytes = kWidth * c.channels * (c.floats ? 4 : 1);
    const int stride = row_bytes + c.stride_past_row;
    const int height = static_cast<int>(kit::StreamedOutputBytes() / row_bytes) + 1;
    // Four bytes in front put the first row off every 16-byte boundary.
    constexpr int kFront = 4;
    std::vector<uint8_t> frame(kFront + static_cast<std::size_t>(stride) * height, kUntouched);
    std::vector<uint8_t> row(row_bytes, kUntouched);
    ASSERT_EQ(Fill(frame.data() + kFront, stride, kWidth, height, c), kit::kOk);
    ASSERT_EQ(Fill(row.data(), row_bytes, kWidth, 1, c), kit::kOk);
    int wrong_rows = 0, touched_gaps = 0;
    for (int y = 0; y < height; ++y) {
      const uint8_t* r = frame.data() + kFront + static_cast<std::size_t>(y) * stride;
      wrong_rows += std::memcmp(r, row.data(), row_bytes) != 0;
      for (int i = row_bytes; i < stride; ++i) touched_gaps += r[i] != kUntouched;
    }
    EXPECT_EQ(wrong_rows, 0);
    EXPECT_EQ(touched_gaps, 0);
    for (int i = 0; i < kFront; ++i) EXPECT_EQ(frame[i], kUntouched);
  }
}

}  // namespace
