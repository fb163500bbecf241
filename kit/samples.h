#pragma once
// The two conversions of single samples between bytes and floats that every operation
// shares, and the rounded division by 255 of a product of two bytes.

#include <cstdint>
#include <cstring>

namespace kit {

// The single-precision number nearest to 1/255 (a correctly rounded division of exact
// values): 255 maps to exactly 1.0f and 128 to 0.50196081f.
inline constexpr float kByteToFloat = 1.0f / 255.0f;

inline float ByteToFloat(uint8_t b) {
  return static_cast<float>(b) * kByteToFloat;
}

// trunc(c * 255 + 0.5) with c = f clamped to 0..1, and 0 for NaN. The clamp runs on the
// sample's bits as an integer: negative numbers, -0 and NaNs with the sign set are not
// above 0, and the other NaNs lie above the bits of +infinity. Selects on floats would be
// folded into the byte result by the vectorizer, at several times the cost.
inline uint8_t FloatToByte(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  constexpr int32_t kOne = 0x3F800000, kInfinity = 0x7F800000;
  int32_t clamped = bits > 0 ? bits : 0;
  clamped = clamped < kOne ? clamped : kOne;
  clamped = bits > kInfinity ? 0 : clamped;
  float c;
  std::memcpy(&c, &clamped, sizeof c);
  return static_cast<uint8_t>(static_cast<int>(c * 255.0f + 0.5f));
}

// (x + (x >> 8) + 1) >> 8: close to x / 255 for x = a * b of two bytes (255 * 255 gives
// 255, 128 * 127 gives 63), at most one below the nearest value.
inline int DivideBy255(int x) {
  return (x + (x >> 8) + 1) >> 8;
}

// What a processor's float-to-int truncation gives: the value toward zero when it fits,
// else the "integer indefinite" 0x80000000 (NaN included). Used where only low bits of
// the result matter, so that no input is undefined behaviour.
inline int32_t TruncateToInt(float f) {
  if (f > -2147483648.0f && f < 2147483648.0f) return static_cast<int32_t>(f);
  return INT32_MIN;
}

// a when c holds, else b, by bit operations: a select that the compiler cannot thread
// back into branches, so loops with many of them still vectorize.
inline float Choose(bool c, float a, float b) {
  uint32_t ua, ub;
  std::memcpy(&ua, &a, sizeof ua);
  std::memcpy(&ub, &b, sizeof ub);
  const uint32_t mask = 0u - static_cast<uint32_t>(c);
  const uint32_t bits = (ua & mask) | (ub & ~mask);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace kit
