/*
 * Forwards parameter reads to whichever host is currently bound, and holds one reference to that
 * host until it is replaced or the source dies.
 */
#include "overlay/parameter_mapping_source.h"

CParameterMappingSource::~CParameterMappingSource() {
  if (host_ != nullptr) host_->Release();
}

uint32_t CParameterMappingSource::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t CParameterMappingSource::Release() {
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

bool CParameterMappingSource::GetValue(uint32_t index, ParamValue* out, uint32_t type) {
  if (host_ == nullptr || out == nullptr || !host_->GetParamValue(index, out, type)) return false;
  out->type = type;
  return true;
}

void CParameterMappingSource::SetSource(IVideoHost* host) {
  // The new host is counted first: it may be the one already bound.
  if (host != nullptr) host->AddRef();
  IVideoHost* previous = host_;
  // The member changes before the old host is released, so code run by that release cannot find
  // the old pointer here.
  host_ = host;
  if (previous != nullptr) previous->Release();
}
