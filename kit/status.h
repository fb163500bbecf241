#pragma once
// Results of the image-primitive kit: 0 is success, every failure is negative, and a
// positive value is a warning: the work is done but something in the input was off.

namespace kit {

enum Status : int {
  kOk = 0,
  kNegativeSample = 1,  // done; a negative sample had no square root and became NaN
  kNullPointer = -1,    // a required pointer is null
  kBadSize = -2,        // a width or height below 1
  kBadStride = -3,      // a stride below 1, not a whole number of samples, or below a row
  kBadArgument = -4,    // any other argument outside its range
  kNoMemory = -5,       // a work buffer could not be allocated
  kMisaligned = -6,     // a pointer to float samples off a 4-byte boundary
};

}  // namespace kit
