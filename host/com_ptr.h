#pragma once
// An owning pointer to a reference-counted interface: releases its one reference when
// it goes, so a host never leaks or over-releases an object of the plug-in.

#include <utility>

#include "platform/win_types.h"

namespace host {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over one reference that the caller owns (a creator's result).
  explicit ComPtr(T* adopted) : pointer_(adopted) {}
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() {
    if (T* old = std::exchange(pointer_, nullptr)) old->Release();
  }

  // Asks object for another interface; empty when it does not answer.
  template <class U>
  static ComPtr Query(U* object, REFIID iid) {
    void* out = nullptr;
    if (object == nullptr || object->QueryInterface(iid, &out) != S_OK) return ComPtr();
    return ComPtr(static_cast<T*>(out));
  }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace host
