#pragma once
// A test's own object behind one interface: reference count 1 when made, destroyed by the
// Release that brings it to 0, answering no interface identifier.

#include "platform/counted_object.h"
#include "platform/win_types.h"

namespace test_support {

template <class Interface>
class RefCounted : public platform::CountedObject<Interface> {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
};

}  // namespace test_support
