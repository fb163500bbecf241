#pragma once
// An overlay filter over a definition a test builds: mask and overlay entries whose
// sub-effect lists hold inverting probes, so that the picture a frame ends with tells how
// many entries rendered; an entry without sub-effects fails, as a render effect with
// nothing to run does.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/com_ptr.h"
#include "overlay/overlay_filter.h"
#include "overlay/overlay_mask_render_effect.h"
#include "overlay/overlay_render_effect.h"
#include "overlay/render_effect_objects.h"
#include "tests/overlay/probe_effect.h"

namespace filtertest {

class TestFilter final : public COverlayFilter {
 public:
  TestFilter() = default;
  using COverlayFilter::definition;
};

// What one entry of a test definition holds.
struct EntrySpec {
  bool mask = true;            // a mask entry, else an overlay entry
  int probes = 1;              // inverting probes in its list; none makes a mask entry fail
  const char* name = "probe";  // the name its probes log
  std::string media;           // an overlay entry's picture; none makes it fail
};

inline EntrySpec MaskEntry(int probes, const char* name = "probe") {
  return EntrySpec{true, probes, name, {}};
}
inline EntrySpec OverlayEntry(const char* name, std::string media) {
  return EntrySpec{false, 1, name, std::move(media)};
}

class FilterBuilder {
 public:
  explicit FilterBuilder(std::vector<chaintest::ProbeRun>* log) : log_(log) {}

  // The entry wanted, appended to the filter's definition. gpu false gives the
  // probes no GPU path, as the built-in sub-effects have none.
  CParameterMapping* Add(TestFilter* filter, const EntrySpec& wanted, bool gpu = true) {
    const host::ComPtr<IVideoGPUEffect> render(wanted.mask ? CreateMaskRenderEffect()
                                                           : CreateOverlayRenderEffect());
    host::ComPtr<CParameterMapping> entry(new CParameterMapping());
    CParameterMapping::ValuesFromEffect(entry->values(), render.get());
    if (wanted.mask) entry->values()[kMaskRenderMaskSource].payload.choice = kMaskFromNone;
    if (wanted.probes > 0) {
      const uint32_t list_index =
          wanted.mask ? uint32_t{kMaskRenderSourceEffects} : uint32_t{kOverlayRenderEffects};
      EffectLinkList* list = List(entry.get(), list_index);
      for (int i = 0; i < wanted.probes; ++i) {
        EffectLinkRecord& record = list->emplace_back();
        std::memset(&record, 0, sizeof record);
        record.effect = new chaintest::ProbeEffect(wanted.name, log_, gpu);
        auto* mapping = new CParameterMapping();
        CParameterMapping::ValuesFromEffect(mapping->values(), record.effect);
        record.host = mapping;
        record.flags = kEffectLinkVisible;
      }
    }
    if (!wanted.media.empty()) Media(entry.get(), kOverlayRenderMediaFile, wanted.media);
    if (wanted.mask)
      filter->definition().AddMask(entry.get());
    else
      filter->definition().AddOverlay(entry.get());
    return entry.get();
  }

  // A filter whose definition holds the entries in order.
  host::ComPtr<TestFilter> Make(const std::vector<EntrySpec>& entries, bool gpu = true) {
    host::ComPtr<TestFilter> filter(new TestFilter());
    for (const EntrySpec& wanted : entries) Add(filter.get(), wanted, gpu);
    return filter;
  }

  // A filter of mask entries with these numbers of probes.
  host::ComPtr<TestFilter> MakeMasks(const std::vector<int>& probes) {
    std::vector<EntrySpec> entries;
    for (int count : probes) entries.push_back(MaskEntry(count));
    return Make(entries);
  }

  // A filter of one mask entry whose probe's parameter follows the composite's parameter
  // 0 (a slider, passed through).
  host::ComPtr<TestFilter> MakeMapped() {
    host::ComPtr<TestFilter> filter(new TestFilter());
    CParameterMapping* entry = Add(filter.get(), MaskEntry(1));
    auto* list = static_cast<EffectLinkList*>(
        entry->GetBlockData(entry->values()[kMaskRenderSourceEffects].payload.block.index));
    static_cast<CParameterMapping*>(list->front().host)
        ->AddMapping(0, filter->definition().GetMappingSource(), 0, kParamFloat)
        .range = {0.0f, 1.0f};
    return filter;
  }

 private:
  // A new, empty effect list in entry's store for parameter index.
  static EffectLinkList* List(CParameterMapping* entry, uint32_t index) {
    const host::ComPtr<CEffectListAllocator> owner(new CEffectListAllocator());
    const int32_t handle =
        entry->AllocBlock(static_cast<int32_t>(sizeof(EffectLinkList)), owner.get());
    entry->values()[index].payload.block.index = handle;
    return static_cast<EffectLinkList*>(entry->GetBlockData(handle));
  }
  // The media path of parameter index as a block of wide text with its terminator.
  static void Media(CParameterMapping* entry, uint32_t index, const std::string& path) {
    const std::wstring text(path.begin(), path.end());
    const auto size = static_cast<int32_t>((text.size() + 1) * sizeof(wchar_t));
    const int32_t handle = entry->AllocBlock(size, nullptr);
    std::memcpy(entry->GetBlockData(handle), text.c_str(), size);
    entry->values()[index].payload.block.index = handle;
  }

  std::vector<chaintest::ProbeRun>* log_;
};

// The composite's values the mapped probe reads: parameter 0 at 0.25.
inline std::vector<ParamValue> CompositeValues() {
  ParamValue value{};
  value.type = kParamFloat;
  value.payload.slider = 0.25f;
  return {value};
}

// Whether the definition's source reads anything, i.e. is bound to a host.
inline bool SourceBound(TestFilter* filter) {
  ParamValue value{};
  return filter->definition().GetMappingSource()->GetValue(0, &value, kParamFloat);
}

}  // namespace filtertest
