// Every built-in effect's CPU path with each of its allocations failing in turn: a frame
// either comes out as it does with memory enough, or the call answers false and the
// destination is as the host gave it. Nothing is left allocated either way.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/builtin/builtin_catalogue.h"
#include "host/com_ptr.h"
#include "host/frame.h"
#include "host/parameters.h"
#include "host/video_host.h"
#include "tests/support/failing_allocator.h"

namespace {

using test_support::AllocationFaults;
using test_support::FailingAllocator;

constexpr uint32_t kFormats[] = {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF};
constexpr int32_t kWidth = 40, kHeight = 96;

// Sample k of pixel (x, y): edges, gradients and a varying alpha, so that every effect
// has something to key, smooth, sharpen or pixelate.
uint8_t PatternByte(int32_t x, int32_t y, int k) {
  // The right half's alpha climbs by 5 a row and wraps in the cast: row 43 has 255, row 44 has 4.
  if (k == 3) return static_cast<uint8_t>(x < kWidth / 2 ? 255 : 40 + 5 * y);
  // Colours do not wrap: the largest sum, at k = 2, is 200 + 22 + 24 = 246.
  return static_cast<uint8_t>((x > 12 && x < 28 && y > 8 && y < 22 ? 200 : 30) + 11 * k +
                              3 * ((x * 7 + y * 13 + k * 5) % 9));
}

// k counts samples in memory order whatever the format, so sample 3 is alpha only where the format
// stores it last. Pixels of 16 bytes are written as four floats in 0..1, others as four bytes.
void Fill(const host::Frame& frame, uint8_t (*byte)(int32_t, int32_t, int)) {
  for (int32_t y = 0; y < frame.height(); ++y)
    for (int32_t x = 0; x < frame.width(); ++x)
      for (int k = 0; k < 4; ++k) {
        uint8_t* row = frame.PictureRow(y);
        if (frame.bytes_per_pixel() == 16)
          reinterpret_cast<float*>(row)[4 * x + k] = byte(x, y, k) / 255.0f;
        else
          row[4 * x + k] = byte(x, y, k);
      }
}

// What the host's destination holds before the call.
uint8_t Sentinel(int32_t x, int32_t y, int k) {
  // The sum wraps modulo 256, so pixel (0, 0) holds 7, 108, 209, 54. Neighbouring pixels differ,
  // which lets even a small stray write show.
  return static_cast<uint8_t>(x * 31 + y * 17 + k * 101 + 7);
}

// Gathers the picture row by row through PictureRow, so frames compare by their visible bytes
// alone, without anything that may lie between rows.
std::vector<uint8_t> Pixels(const host::Frame& frame) {
  std::vector<uint8_t> pixels;
  const size_t row = static_cast<size_t>(frame.width()) * frame.bytes_per_pixel();
  for (int32_t y = 0; y < frame.height(); ++y)
    pixels.insert(pixels.end(), frame.PictureRow(y), frame.PictureRow(y) + row);
  return pixels;
}

struct Outcome {
  bool result = false;
  std::vector<uint8_t> pixels;
  uint64_t allocations = 0;
  size_t left_allocated = 0;
};

// Renders one frame into a fresh destination with a fresh allocator, so neither pixels nor counts
// carry over between runs. A fail_at of 0 fails nothing; n fails the nth allocation.
Outcome Render(IVideoGPUEffect* effect, const std::vector<ParamValue>& values,
               const host::Frame& source, uint64_t fail_at) {
  host::Frame destination;
  EXPECT_TRUE(
      destination.Allocate(source.width(), source.height(), source.format(), source.order()));
  Fill(destination, Sentinel);
  const host::ComPtr<FailingAllocator> allocator(new FailingAllocator());
  const host::ComPtr<host::VideoHost> video_host(new host::VideoHost());
  video_host->Offer(IID_IMemoryAllocator, static_cast<IMemoryAllocator*>(allocator.get()));
  video_host->SetParamValues(values);
  const HostFrame in = source.ToHostFrame();
  HostFrame out = destination.ToHostFrame();
  const FrameInfo info = host::StillFrameInfo();
  Outcome outcome;
  // The frames, host and values are set up before faults are armed, and Pixels runs after they are
  // disarmed, so the fault and the count concern ProcessFrame and not this helper's own memory.
  AllocationFaults::FailAt(fail_at);
  outcome.result = effect->ProcessFrame(video_host.get(), &in, nullptr, &out, &info);
  outcome.allocations = AllocationFaults::count();
  AllocationFaults::FailAt(0);
  outcome.pixels = Pixels(destination);
  // The effect is still alive here, so memory it kept from this allocator past the frame counts as
  // left over too.
  outcome.left_allocated = allocator->live();
  return outcome;
}

// The effect's defaults, then each of its presets.
std::vector<std::vector<ParamValue>> Settings(IVideoGPUEffect* effect) {
  const host::ParameterSet parameters(effect);
  std::vector<std::vector<ParamValue>> settings = {parameters.values()};
  // Presets have no count to ask for; the first null name ends them.
  for (uint32_t preset = 0; effect->GetPresetName(preset) != nullptr; ++preset) {
    // Starting from a copy of the defaults keeps the rest of each ParamValue; only the payload is
    // handed to the preset to fill.
    std::vector<ParamValue> values = parameters.values();
    for (uint32_t k = 0; k < values.size(); ++k)
      effect->GetPresetValue(preset, k, &values[k].payload);
    settings.push_back(values);
  }
  return settings;
}

// For each effect, format and setting, a run with memory enough supplies the reference pixels and
// the number of allocations; then one run per allocation makes that one fail. An effect that
// allocates 3 times is thus rendered 4 times.
TEST(BuiltinEffects, AFailedAllocationFailsTheFrameAndLeavesTheDestination) {
  for (const BuiltinEffectEntry& entry : BuiltinEffects()) {
    const host::ComPtr<IVideoGPUEffect> effect(entry.create());
    ASSERT_TRUE(effect);
    const std::vector<std::vector<ParamValue>> settings = Settings(effect.get());
    for (const uint32_t format : kFormats) {
      host::Frame source;
      ASSERT_TRUE(source.Allocate(kWidth, kHeight, format, host::RowOrder::kTopDown));
      Fill(source, PatternByte);
      host::Frame untouched;
      ASSERT_TRUE(untouched.Allocate(kWidth, kHeight, format, host::RowOrder::kTopDown));
      Fill(untouched, Sentinel);
      // Render fills its destination with the same pattern, so these bytes are what a failed call
      // must leave behind.
      const std::vector<uint8_t> sentinel = Pixels(untouched);
      for (size_t s = 0; s < settings.size(); ++s) {
        SCOPED_TRACE(testing::Message() << entry.name << ", format " << format << ", "
                                        << (s == 0 ? "defaults" : effect->GetPresetName(s - 1)));
        // The same effect object serves all runs, so anything a failed frame left in its state
        // could also show in the runs after it.
        const Outcome enough = Render(effect.get(), settings[s], source, 0);
        ASSERT_TRUE(enough.result);
        EXPECT_EQ(enough.left_allocated, 0u);
        // Skipped entirely when the effect allocates nothing.
        for (uint64_t n = 1; n <= enough.allocations; ++n) {
          const Outcome short_of_memory = Render(effect.get(), settings[s], source, n);
          EXPECT_EQ(short_of_memory.left_allocated, 0u) << "allocation " << n << " failed";
          // Success is accepted despite the failed allocation, as an effect may manage without
          // that memory, but only with pixels identical to the reference.
          if (short_of_memory.result) {
            EXPECT_TRUE(short_of_memory.pixels == enough.pixels)
                << "allocation " << n << " of " << enough.allocations
                << " failed, and the frame came out otherwise, reported as rendered";
          } else {
            EXPECT_TRUE(short_of_memory.pixels == sentinel)
                << "allocation " << n << " of " << enough.allocations
                << " failed, and the failed frame wrote the destination";
          }
        }
      }
    }
  }
}

}  // namespace
