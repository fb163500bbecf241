#pragma once
// An aligned work buffer of the kit, freed when it goes out of scope.

#include <cstddef>

#include "kit/image_memory.h"

namespace kit {

template <typename T>
class WorkBuffer {
 public:
  explicit WorkBuffer(std::size_t count)
      : data_(count != 0 ? static_cast<T*>(AllocateAligned(count * sizeof(T))) : nullptr) {}
  ~WorkBuffer() { FreeAligned(data_); }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;

  T* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  T* data_;
};

}  // namespace kit
