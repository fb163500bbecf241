/*
 * Checks how a mapping answers a sub-effect's parameter reads. A read starts from the mapping's
 * own slot; when a record is attached to that slot, a value fetched through a mapping source from
 * the composite's host is converted and laid over it. Most tests build that path from a real video
 * host, a source and a mapping, then compare the answer with the stored value. The rest cover the
 * mapping as host and block store, where reference counts and allocator calls show who owns what,
 * and the source's hold on its host.
 */
#include "overlay/parameter_mapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "effects/builtin/builtin_catalogue.h"
#include "effects/builtin/builtin_effect.h"
#include "framework/allocators.h"
#include "host/com_ptr.h"
#include "host/video_host.h"
#include "overlay/parameter_mapping_source.h"
#include "tests/support/counted_interfaces.h"

namespace {

using host::ComPtr;

ParamValue Value(ParamPayload payload, uint32_t type) {
  return ParamValue{payload, type};
}
ParamPayload Choice(int32_t k) {
  ParamPayload p{};
  p.choice = k;
  return p;
}
// Sets all eight payload bytes at once, so a case can give a pattern that no single member
// describes, such as a point's two floats.
ParamPayload Bits(uint64_t bits) {
  ParamPayload p{};
  std::memcpy(p.bytes, &bits, sizeof bits);
  return p;
}
// Reads the payload as one integer, so a comparison also catches a change in bytes that the slider
// or choice does not cover.
uint64_t BitsOf(const ParamPayload& p) {
  uint64_t bits;
  std::memcpy(&bits, p.bytes, sizeof bits);
  return bits;
}

// A composite with its parameter values behind one mapping source.
class Composite {
 public:
  // Binds the source to the host before any mapping uses it. The source takes its own reference,
  // and both pointers live as long as the composite, so it must outlive the reads made through its
  // mapping.
  explicit Composite(std::vector<ParamValue> values) : host_(new host::VideoHost()) {
    host_->SetParamValues(std::move(values));
    source_ = ComPtr<CParameterMappingSource>(new CParameterMappingSource());
    source_->SetSource(host_.get());
  }
  CParameterMappingSource* source() const { return source_.get(); }

 private:
  ComPtr<host::VideoHost> host_;
  ComPtr<CParameterMappingSource> source_;
};

// The slot differs from the composite's parameter index, 0, so mixing the two up would read
// another slot and fail the cases.
constexpr uint32_t kTarget = 4;
// The upper half is not zero, which lets the checks tell an untouched slot from a slider, whose
// float fills only the low four bytes.
constexpr uint64_t kStored = 0x1122334455667788u;

struct ConversionCase {
  const char* what;
  uint32_t slot_type;    // the stored slot holds kStored with this type
  ParamValue composite;  // the composite's parameter 0
  uint32_t outer_type;   // the record's view of it
  // Runs on the record that AddMapping returns, after its source, index and type are set, and adds
  // the range, inversion or presets.
  std::function<void(MappingRecord&)> fill;
  uint32_t asked;
  // The call's answer, separate from the payload: several cases expect true although the stored
  // value stands, and others expect false with the stored value still written out.
  bool result;
  ParamPayload expected;  // kStored when the stored slot stands
};

// A slider in a range becomes minimum + value x (maximum - minimum): 0.45 into [1, 0] gives 1 -
// 0.45 = 0.55. Inverting a check box turns its low byte to 0 or 1 and leaves the rest, so 0x0905
// becomes 0x0900. A popup's choice indexes the presets: 3 reaches an entry that was not filled and
// gives zero, while 10 and -1 fall outside the table and leave the slot alone.
TEST(ParameterMapping, ConvertsTheCompositesValueByTheRecord) {
  const auto none = [](MappingRecord&) {};
  const auto range = [](float lo, float hi) {
    // The limits are captured by value because the inner lambda outlives the call that made it.
    return [lo, hi](MappingRecord& r) {
      r.range.minimum = lo;
      r.range.maximum = hi;
    };
  };
  const auto presets3 = [](MappingRecord& r) {
    // Fills entries 0 to 2 with 0.1, 0.2 and 0.3, so choice 1 must give 0.2.
    for (int k = 0; k < 3; ++k) r.presets[k] = Value(SliderValue(0.1f * (k + 1)), kParamFloat);
  };
  const ConversionCase cases[] = {
      {"slider into [0, 1]", kParamFloat, Value(SliderValue(0.45f), kParamFloat), kParamFloat,
       range(0, 1), kParamFloat, true, SliderValue(0.45f)},
      {"slider into [1, 0] inverts", kParamFloat, Value(SliderValue(0.45f), kParamFloat),
       kParamFloat, range(1, 0), kParamFloat, true, SliderValue(0.55f)},
      {"slider with no range passes", kParamFloat, Value(SliderValue(0.45f), kParamFloat),
       kParamFloat, none, kParamFloat, true, SliderValue(0.45f)},
      {"slider into [0.07, 0.48] at 0", kParamFloat, Value(SliderValue(0.0f), kParamFloat),
       kParamFloat, range(0.07f, 0.48f), kParamFloat, true, SliderValue(0.07f)},
      {"slider into [0.07, 0.48] at 1", kParamFloat, Value(SliderValue(1.0f), kParamFloat),
       kParamFloat, range(0.07f, 0.48f), kParamFloat, true, SliderValue(0.48f)},
      {"range narrower than 1e-5 passes", kParamFloat, Value(SliderValue(0.3f), kParamFloat),
       kParamFloat, range(0.5f, 0.500001f), kParamFloat, true, SliderValue(0.3f)},
      {"check box", kParamBool, Value(FlagValue(true), kParamBool), kParamBool, none, kParamBool,
       true, FlagValue(true)},
      {"inverted check box, off", kParamBool, Value(FlagValue(false), kParamBool), kParamBool,
       [](MappingRecord& r) { r.invert = 1; }, kParamBool, true, FlagValue(true)},
      {"inverted check box, any low byte", kParamBool, Value(Bits(0x0905), kParamBool), kParamBool,
       [](MappingRecord& r) { r.invert = 1; }, kParamBool, true, Bits(0x0900)},
      {"colour passes", kParamColour, Value(Bits(0x84B6F0), kParamColour), kParamColour, none,
       kParamColour, true, Bits(0x84B6F0)},
      {"point passes", kParamPoint, Value(Bits(0x3F0000003E800000u), kParamPoint), kParamPoint,
       none, kParamPoint, true, Bits(0x3F0000003E800000u)},
      {"popup picks its preset", kParamFloat, Value(Choice(1), kParamChoice), kParamChoice,
       presets3, kParamFloat, true, SliderValue(0.2f)},
      {"popup past the given presets", kParamFloat, Value(Choice(3), kParamChoice), kParamChoice,
       presets3, kParamFloat, true, Bits(0)},
      {"popup ignores the asked type", kParamBool, Value(Choice(0), kParamChoice), kParamChoice,
       presets3, kParamColour, true, SliderValue(0.1f)},
      {"popup choice 10", kParamFloat, Value(Choice(10), kParamChoice), kParamChoice, presets3,
       kParamFloat, true, Bits(kStored)},
      {"popup choice -1", kParamFloat, Value(Choice(-1), kParamChoice), kParamChoice, presets3,
       kParamFloat, true, Bits(kStored)},
      {"asked type differs from the record's", kParamFloat, Value(FlagValue(true), kParamBool),
       kParamBool, none, kParamFloat, false, Bits(kStored)},
      {"composite gives a block handle", kParamWideText, Value(Bits(3), kParamWideText),
       kParamWideText, none, kParamWideText, false, Bits(kStored)},
      {"composite gives an effect list", kParamEffectList, Value(Bits(3), kParamEffectList),
       kParamEffectList, none, kParamEffectList, false, Bits(kStored)},
      {"composite has another type", kParamFloat, Value(FlagValue(true), kParamBool), kParamFloat,
       range(0, 1), kParamFloat, true, Bits(kStored)},
  };
  for (const ConversionCase& c : cases) {
    Composite composite({c.composite});
    ComPtr<CParameterMapping> mapping(new CParameterMapping());
    // Written straight into the slot array, so the slot's type and bytes are exactly those of the
    // case before the record is added.
    mapping->values()[kTarget] = Value(Bits(kStored), c.slot_type);
    // The record is filled through the returned reference before the read, since conversion
    // happens when the value is asked for.
    c.fill(mapping->AddMapping(kTarget, composite.source(), 0, c.outer_type));
    ParamValue out{};
    EXPECT_EQ(mapping->GetParamValue(kTarget, &out, c.asked), c.result) << c.what;
    // Only a computed slider is compared with float tolerance. An expected kStored has a non-zero
    // upper half and an expected zero has slider 0, so both go to the exact comparison of all
    // eight bytes.
    if (c.slot_type == kParamFloat && c.expected.slider != 0 && BitsOf(c.expected) >> 32 == 0)
      EXPECT_FLOAT_EQ(out.payload.slider, c.expected.slider) << c.what;
    else
      EXPECT_EQ(BitsOf(out.payload), BitsOf(c.expected)) << c.what;
    EXPECT_EQ(out.type, c.slot_type) << c.what << ": the slot's type stays";
  }
}

// Slot 0 has no record and was not set, so it reads as zero. Slot 1's source has no host and slot
// 2 asks for a parameter the composite lacks; both still answer true with the stored 0.25.
TEST(ParameterMapping, TheStoredValueStandsWhenTheCompositeCannotAnswer) {
  ComPtr<CParameterMapping> mapping(new CParameterMapping());
  const ParamValue stored = Value(SliderValue(0.25f), kParamFloat);
  ASSERT_TRUE(mapping->SetParamValue(1, &stored, 0));
  ASSERT_TRUE(mapping->SetParamValue(2, &stored, 0));
  ComPtr<CParameterMappingSource> unbound(new CParameterMappingSource());
  Composite composite({Value(SliderValue(0.9f), kParamFloat)});
  mapping->AddMapping(1, unbound.get(), 0, kParamFloat).range = {0, 1};
  mapping->AddMapping(2, composite.source(), 7, kParamFloat).range = {0, 1};  // no parameter 7
  for (uint32_t index : {0u, 1u, 2u}) {
    ParamValue out{};
    EXPECT_TRUE(mapping->GetParamValue(index, &out, kParamFloat)) << index;
    EXPECT_EQ(BitsOf(out.payload), BitsOf(index == 0 ? ParamPayload{} : stored.payload)) << index;
  }
  // A second mapping of a target replaces the first.
  mapping->AddMapping(1, composite.source(), 0, kParamFloat).range = {0, 1};
  mapping->AddMapping(1, composite.source(), 0, kParamFloat);
  ParamValue out{};
  EXPECT_TRUE(mapping->GetParamValue(1, &out, kParamFloat));
  // Slot 1 was first mapped to the unbound source, so 0.9 instead of the stored 0.25 shows that
  // the later record is the one used.
  EXPECT_FLOAT_EQ(out.payload.slider, 0.9f);
}

TEST(ParameterMapping, IsTheHostOfItsSubEffectWithinItsSlots) {
  ComPtr<CParameterMapping> mapping(new CParameterMapping());
  void* out = nullptr;
  ASSERT_EQ(mapping->QueryInterface(IID_IVideoHost, &out), S_OK);
  EXPECT_EQ(out, static_cast<IVideoHost*>(mapping.get()));
  ASSERT_EQ(mapping->QueryInterface(IID_IEffectData, &out), S_OK);
  auto* store = static_cast<IEffectData*>(out);
  EXPECT_EQ(store, static_cast<IEffectData*>(mapping.get()));
  // The count goes from 1 at creation to 2 and 3 by the two queries, and this call makes 4. The
  // three releases below bring it back to 1, the reference the ComPtr gives up at the end.
  EXPECT_EQ(store->AddRef(), 4u) << "the store shares the mapping's count";
  store->Release();
  store->Release();
  EXPECT_EQ(mapping->Release(), 1u);
  EXPECT_EQ(mapping->QueryInterface(IID_IMemoryAllocator, &out), E_NOINTERFACE);
  // A refused query must clear the pointer, which still held the store's address from the query
  // above.
  EXPECT_EQ(out, nullptr);

  const HostInfo info = mapping->GetHostInfo();
  EXPECT_EQ(info.host_name, nullptr);
  EXPECT_EQ(info.help, nullptr);
  EXPECT_EQ(info.host_number0 + info.host_number1, 0u);

  const ParamValue value = Value(Bits(kStored), kParamColour);
  EXPECT_TRUE(mapping->SetParamValue(kMappingSlots - 1, &value, 0));
  EXPECT_FALSE(mapping->SetParamValue(kMappingSlots, &value, 0));
  EXPECT_FALSE(mapping->SetParamValue(0, nullptr, 0));
  ParamValue read = value;
  // A slot without a record ignores the asked type: the read succeeds and the colour type comes
  // back, unlike a mapped slot whose record has another type than the one asked.
  EXPECT_TRUE(mapping->GetParamValue(kMappingSlots - 1, &read, kParamFloat));
  EXPECT_EQ(read.type, kParamColour);
  EXPECT_FALSE(mapping->GetParamValue(kMappingSlots, &read, kParamColour));
  // An index past the end fails and also clears the payload, which held kStored from the read
  // before.
  EXPECT_EQ(BitsOf(read.payload), 0u);
  EXPECT_FALSE(mapping->GetParamValue(0, nullptr, kParamColour));
}

TEST(ParameterMapping, FillsItsSlotsFromAnEffectOrAList) {
  ParamValue values[kMappingSlots];
  // The slots start as non-zero junk, so the zeros below can only come from the call, which clears
  // the array even without an effect.
  std::memset(values, 0xA5, sizeof values);
  CParameterMapping::ValuesFromEffect(values, nullptr);
  for (const ParamValue& v : values) EXPECT_EQ(BitsOf(v.payload) | v.type, 0u);

  const ComPtr<IVideoGPUEffect> key(FindBuiltinEffect("Chroma Key")->create());
  CParameterMapping::ValuesFromEffect(values, key.get());
  for (uint32_t i = 0; i < 7; ++i) {
    ParamInfo info{};
    ASSERT_TRUE(key->GetParamInfo(i, &info));
    EXPECT_EQ(values[i].type, info.type) << i;
    // Compares the first four bytes of each default, the part that a slider or a choice fills.
    EXPECT_EQ(std::memcmp(&values[i].payload, &info.default_value, 4), 0) << i;
  }
  // The loop covers parameters 0 to 6; the slot after them must be cleared, not left from the
  // earlier contents.
  EXPECT_EQ(values[7].type, 0u);

  PresetRecord list{};
  for (int i = 0; i < kPresetMaxValues; ++i) list.values[i] = Value(Choice(i + 1), kParamChoice);
  // The order matters: -5 follows a count that filled 80 slots, so finding zeros shows that old
  // values are cleared.
  for (int32_t count : {3, 100, 1000, -5}) {
    list.count = count;
    CParameterMapping::ValuesFromList(values, &list);
    // The count is held to 0 to 80: 3 gives 1, 2, 3 and then zeros, 100 and 1000 both give 80
    // values, and -5 gives none.
    const int32_t taken = count < 0 ? 0 : (count > 80 ? 80 : count);
    for (int32_t i = 0; i < static_cast<int32_t>(kMappingSlots); ++i)
      EXPECT_EQ(values[i].payload.choice, i < taken ? i + 1 : 0) << count << " at " << i;
  }
}

// An allocator that counts what it is asked, and may have nothing to give.
class CountingAllocator final : public CBasicAllocator {
 public:
  explicit CountingAllocator(bool empty = false) : empty_(empty) {}
  bool Allocate(void** out, uint64_t size) override {
    if (empty_) {
      *out = nullptr;
      // Answers failure with a null block, without reaching the base allocator.
      return false;
    }
    return CBasicAllocator::Allocate(out, size);
  }
  void Free(void* block) override {
    // Counted before the block goes back, so a test can tell that the store returned it here and
    // not to the heap.
    ++frees;
    CBasicAllocator::Free(block);
  }
  int frees = 0;

 private:
  bool empty_;
};

TEST(ParameterMapping, KeepsBlocksByHandle) {
  ComPtr<CParameterMapping> mapping(new CParameterMapping());
  IEffectData* store = mapping.get();
  // Without an allocator the block comes from the heap, and such a block can be resized, unlike
  // one that an allocator gave. Handles count up from 0.
  const int32_t text = store->AllocBlock(6, nullptr);
  EXPECT_EQ(text, 0);
  auto* bytes = static_cast<char*>(store->GetBlockData(text));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0\0", 6), 0) << "heap blocks come zero-filled";
  std::memcpy(bytes, "media", 6);
  // Six bytes hold "media" with its terminator, so the string check after the resize also proves
  // that the terminator was carried over.
  ASSERT_TRUE(store->ResizeBlock(text, 12));
  EXPECT_STREQ(static_cast<char*>(store->GetBlockData(text)), "media");
  EXPECT_EQ(store->GetBlockSize(text), 12u);
  // A refused resize must leave the block as it was, so the size is still 12.
  EXPECT_FALSE(store->ResizeBlock(text, -1));
  EXPECT_EQ(store->GetBlockSize(text), 12u);

  // Freed blocks keep their handle: freeing again is fine, and new blocks come after.
  EXPECT_TRUE(store->FreeBlock(text));
  EXPECT_TRUE(store->FreeBlock(text));
  EXPECT_EQ(store->GetBlockData(text), nullptr);
  EXPECT_EQ(store->GetBlockSize(text), 0u);
  EXPECT_EQ(store->AllocBlock(4, nullptr), 1);

  // Handles 0 and 1 have been given out, so 2 is the first one past the end; -1 and the large
  // value test both far sides of the range check.
  for (int32_t handle : {-1, 2, 1 << 30}) {
    EXPECT_EQ(store->GetBlockData(handle), nullptr) << handle;
    EXPECT_EQ(store->GetBlockSize(handle), 0u) << handle;
    EXPECT_FALSE(store->ResizeBlock(handle, 8)) << handle;
    EXPECT_FALSE(store->FreeBlock(handle)) << handle;
  }
  // A negative size yields -1, which the loop above shows to be refused as a handle, so a caller
  // that passes it on gets a plain failure.
  EXPECT_EQ(store->AllocBlock(-1, nullptr), -1);
  EXPECT_EQ(GetEffectDataBlock(nullptr, 1), nullptr);
  EXPECT_EQ(GetEffectDataBlock(store, 1), store->GetBlockData(1));
}

TEST(ParameterMapping, BlocksOfAnAllocatorGoBackToIt) {
  // Both allocators are declared outside the inner scope, so their counts can still be read after
  // the mapping has ended.
  ComPtr<CountingAllocator> allocator(new CountingAllocator());
  ComPtr<CountingAllocator> empty(new CountingAllocator(true));
  {
    ComPtr<CParameterMapping> mapping(new CParameterMapping());
    IEffectData* store = mapping.get();
    const int32_t freed = store->AllocBlock(16, allocator.get());
    const int32_t kept = store->AllocBlock(16, allocator.get());
    // One reference from creation, one for each of the two blocks, and one from this call make 4.
    EXPECT_EQ(allocator->AddRef(), 4u) << "one reference per block";
    allocator->Release();
    EXPECT_FALSE(store->ResizeBlock(kept, 32));
    EXPECT_EQ(store->GetBlockSize(kept), 16u);
    EXPECT_TRUE(store->FreeBlock(freed));
    EXPECT_EQ(allocator->frees, 1);

    // An allocator without memory leaves a block without data, of the size asked.
    const int32_t starved = store->AllocBlock(1220, empty.get());
    EXPECT_EQ(store->GetBlockData(starved), nullptr);
    EXPECT_EQ(store->GetBlockSize(starved), 1220u);
  }
  EXPECT_EQ(allocator->frees, 2) << "the mapping's end frees the block it still held";
  // The starved block has a size but no data, so there is nothing to hand back to its allocator.
  EXPECT_EQ(empty->frees, 0);
  // Creation's reference plus the one taken here: the blocks hold none any more.
  EXPECT_EQ(allocator->AddRef(), 2u) << "every block's reference is released";
  EXPECT_EQ(empty->AddRef(), 2u);
  allocator->Release();
  empty->Release();
}

TEST(ParameterMapping, TheSourceHoldsOneBoundHost) {
  test_support::CountedHost first, second;
  ComPtr<CParameterMappingSource> source(new CParameterMappingSource());
  ParamValue out{};
  EXPECT_FALSE(source->GetValue(0, &out, kParamFloat));
  source->SetSource(&first);
  source->SetSource(&first);
  // A host starts at 1 and the source adds one. Binding the same host twice must not add a second,
  // or the count would stay up after the source lets go.
  EXPECT_EQ(first.references, 2);
  EXPECT_FALSE(source->GetValue(0, &out, kParamFloat)) << "the host does not give it";
  source->SetSource(&second);
  // Rebinding releases the old host as well as taking the new one.
  EXPECT_EQ(first.references, 1);
  EXPECT_EQ(second.references, 2);
  source.Reset();
  EXPECT_EQ(second.references, 1);

  ComPtr<host::VideoHost> composite(new host::VideoHost());
  composite->SetParamValues({Value(SliderValue(0.5f), 99)});
  ComPtr<CParameterMappingSource> typed(new CParameterMappingSource());
  typed->SetSource(composite.get());
  // The asked type equals the stored type 99, so the value is given with that type.
  EXPECT_TRUE(typed->GetValue(0, &out, 99));
  EXPECT_EQ(out.type, 99u);
  // Binding null detaches the source, and reads fail as they did before the first binding.
  typed->SetSource(nullptr);
  EXPECT_FALSE(typed->GetValue(0, &out, 99));
}

}  // namespace
