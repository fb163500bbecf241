#pragma once
// Results of the image-primitive kit: 0 is success, every failure is negative.

namespace kit {

enum Status : int {
  kOk = 0,
  kNullPointer = -1,  // a required pointer is null
  kBadSize = -2,      // a width or height below 1
  kBadStride = -3,    // a stride below 1 or smaller than one row
  kBadArgument = -4,  // any other argument outside its range
  kNoMemory = -5,     // a work buffer could not be allocated
};

}  // namespace kit
