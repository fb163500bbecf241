#pragma once
// Running a render effect as a composite runs it: a host whose parameter values start at
// the effect's defaults and whose block store holds the effect lists (each record owning
// its sub-effect and a parameter mapping of the sub-effect's defaults) and the media paths
// the values name.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effects/builtin/builtin_catalogue.h"
#include "framework/allocators.h"
#include "host/com_ptr.h"
#include "host/parameters.h"
#include "host/video_host.h"
#include "overlay/parameter_mapping.h"

namespace rendertest {

class RenderHost {
 public:
  explicit RenderHost(IVideoEffect* effect)
      : host_(new host::VideoHost()), values_(host::ParameterSet(effect).values()) {}

  // A new, empty effect list for parameter index.
  EffectLinkList* List(uint32_t index) {
    host::ComPtr<CEffectListAllocator> owner(new CEffectListAllocator());
    const int32_t handle =
        host_->effect_data()->AllocBlock(static_cast<int32_t>(sizeof(EffectLinkList)), owner.get());
    values_[index].payload.block.index = handle;
    return static_cast<EffectLinkList*>(host_->effect_data()->GetBlockData(handle));
  }
  // Appends a record that takes over effect (may be null), with a mapping of its defaults.
  static CParameterMapping* Add(EffectLinkList* list, IVideoEffect* effect, bool enabled = true) {
    EffectLinkRecord& record = list->emplace_back();
    std::memset(&record, 0, sizeof record);
    auto* mapping = new CParameterMapping();
    CParameterMapping::ValuesFromEffect(mapping->values(), effect);
    record.effect = effect;
    record.host = mapping;
    record.flags = enabled ? kEffectLinkVisible : 0;
    return mapping;
  }
  // The media path of parameter index as a block of wide text with its terminator.
  void Media(uint32_t index, const std::string& path) {
    const std::wstring text(path.begin(), path.end());
    const auto size = static_cast<int32_t>((text.size() + 1) * sizeof(wchar_t));
    const int32_t handle = host_->effect_data()->AllocBlock(size, nullptr);
    std::memcpy(host_->effect_data()->GetBlockData(handle), text.c_str(), size);
    values_[index].payload.block.index = handle;
  }
  void Choice(uint32_t index, int32_t value) { values_[index].payload.choice = value; }
  void Slider(uint32_t index, float value) { values_[index].payload.slider = value; }
  void Flag(uint32_t index, bool value) { values_[index].payload.flag = value ? 1 : 0; }

  host::VideoHost* get() {
    host_->SetParamValues(values_);
    return host_.get();
  }

 private:
  host::ComPtr<host::VideoHost> host_;
  std::vector<ParamValue> values_;
};

inline IVideoGPUEffect* Builtin(const char* name) {
  return FindBuiltinEffect(name)->create();
}

}  // namespace rendertest
