#include "overlay/overlay_definition.h"

#include <tinyxml.h>

#include <cstring>
#include <new>

namespace {

void ReleaseAll(std::vector<CParameterMapping*>& entries) {
  for (CParameterMapping* entry : entries) entry->Release();
  entries.clear();
}

void ShareAll(const std::vector<CParameterMapping*>& from, std::vector<CParameterMapping*>& to) {
  to.reserve(from.size());
  for (CParameterMapping* entry : from) {
    entry->AddRef();
    to.push_back(entry);
  }
}

CParameterMapping* EntryAt(const std::vector<CParameterMapping*>& entries, uint32_t i) {
  return i < entries.size() ? entries[i] : nullptr;
}

void Append(std::vector<CParameterMapping*>& entries, CParameterMapping* entry) {
  if (entry == nullptr) return;
  try {
    entries.push_back(entry);
    entry->AddRef();
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

OverlayDefinition::OverlayDefinition() = default;

OverlayDefinition::~OverlayDefinition() {
  Clear();
}

bool OverlayDefinition::Load(const TiXmlDocument& doc) {
  Clear();
  const TiXmlElement* root = doc.FirstChildElement("OverlayFilter");
  if (root == nullptr) return false;
  if (const TiXmlElement* meta = root->FirstChildElement("Meta")) meta_ = ZVString(meta->GetText());
  return true;
}

void OverlayDefinition::LinkAll(IEffectFactory*) {}

void OverlayDefinition::LinkNestedEffects(IVideoEffect*, const std::vector<CParameterMapping*>&,
                                          IEffectFactory*) {}

void OverlayDefinition::CopyFrom(const OverlayDefinition& other) {
  if (&other == this) return;
  Clear();
  try {
    params_ = other.params_;
    ShareAll(other.overlays_, overlays_);
    ShareAll(other.masks_, masks_);
    meta_ = other.meta_;
  } catch (const std::bad_alloc&) {
    Clear();
    return;
  }
  source_ = other.source_;
  if (source_ != nullptr) source_->AddRef();
}

void OverlayDefinition::Clear() {
  ReleaseAll(overlays_);
  ReleaseAll(masks_);
  if (source_ != nullptr) source_->Release();
  source_ = nullptr;
  params_.clear();
  meta_.Clear();
}

bool OverlayDefinition::GetParamInfo(uint32_t index, ParamInfo* info) const {
  if (info == nullptr || index >= params_.size()) return false;
  const int32_t x = info->x, y = info->y, width = info->width, height = info->height;
  *info = params_[index];
  if (info->x == -100) {
    info->x = x;
    info->y = y;
    info->width = width;
    info->height = height;
  }
  return true;
}

CParameterMapping* OverlayDefinition::GetOverlay(uint32_t i) const {
  return EntryAt(overlays_, i);
}

CParameterMapping* OverlayDefinition::GetMask(uint32_t i) const {
  return EntryAt(masks_, i);
}

void OverlayDefinition::AddOverlay(CParameterMapping* entry) {
  Append(overlays_, entry);
}

void OverlayDefinition::AddMask(CParameterMapping* entry) {
  Append(masks_, entry);
}

ParamInfo& OverlayDefinition::AddPublicParam(const char* name, uint32_t type) {
  ParamInfo& info = params_.emplace_back();
  info.type = type;
  if (name != nullptr) std::strncpy(info.name, name, sizeof info.name - 1);
  info.x = -100;
  info.visible = 1;
  return info;
}

CParameterMappingSource* OverlayDefinition::GetMappingSource() {
  if (source_ == nullptr) source_ = new (std::nothrow) CParameterMappingSource();
  return source_;
}

bool OverlayDefinition::ReadValue(const TiXmlElement*, ParamValue*, uint32_t, IEffectData*) {
  return false;
}
