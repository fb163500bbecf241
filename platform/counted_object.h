#pragma once
// The reference count of an object behind an interface: 1 when made, destroyed by the
// Release that brings it to 0. The virtual destructor comes after the interface's slots.

#include <atomic>
#include <cstdint>

#include "platform/win_types.h"

namespace platform {

template <class Interface>
class CountedObject : public Interface {
 public:
  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t count = --references_;
    if (count == 0) delete this;
    return count;
  }

 protected:
  virtual ~CountedObject() = default;

 private:
  std::atomic<uint32_t> references_{1};
};

}  // namespace platform
