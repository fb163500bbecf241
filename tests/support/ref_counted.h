#pragma once
// A test's own object behind one interface: reference count 1 when made, destroyed by the
// Release that brings it to 0, answering no interface identifier.

#include <atomic>
#include <cstdint>

#include "platform/win_types.h"

namespace test_support {

template <class Interface>
class RefCounted : public Interface {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t count = --references_;
    if (count == 0) delete this;
    return count;
  }

 protected:
  virtual ~RefCounted() = default;

 private:
  std::atomic<uint32_t> references_{1};
};

}  // namespace test_support
