#pragma once
// The live-object count behind CanUnloadDLLNow: every object that keeps the module
// loaded derives from DLLDependentObject, which counts itself in and out.

#include <cstdint>

class DLLDependentObject {
 public:
  DLLDependentObject();
  virtual ~DLLDependentObject();
  DLLDependentObject(const DLLDependentObject&) = delete;
  DLLDependentObject& operator=(const DLLDependentObject&) = delete;
};

// Number of DLLDependentObjects alive in the process.
int32_t LiveObjectCount();
