/*
 * Builds and combines 2-D transforms, and offers quick sine and cosine from tables filled on first
 * use. Each elementary transform starts from the identity and is multiplied on the right of the
 * current matrix. Rotation matrices use the exact library functions, not the tables.
 */
#include "framework/matrix3.h"

#include <cmath>

namespace {

// 628 steps make a full turn, and one more entry holds the closing angle 2 pi.
constexpr int kTableSize = 629;

struct TrigTables {
  TrigTables() {
    for (int k = 0; k < kTableSize; ++k) {
      const double angle = 2.0 * M_PI * k / 628.0;
      cosine[k] = static_cast<float>(std::cos(angle));
      sine[k] = static_cast<float>(std::sin(angle));
    }
    // The quarter and half turns hold their exact values.
    cosine[0] = cosine[628] = 1.0f;
    // The computed cosine here would be a tiny non-zero number, because pi is rounded.
    cosine[157] = -0.0f;
    cosine[314] = -1.0f;
    sine[157] = 1.0f;
  }
  float cosine[kTableSize];
  float sine[kTableSize];
};

const TrigTables& Tables() {
  static const TrigTables tables;
  return tables;
}

// The table entry of an angle; angles outside 0..2 pi are reduced first. An angle too
// large for the reduction to keep 0..2 pi, infinity or NaN gives the nearest end of the
// table rather than a read outside it.
int TableIndex(float angle) {
  float position;
  if (angle >= 0.0f && angle <= 6.2831855f) {
    // Adding 0.5 makes the later truncation round: angle 1.0 gives 100.5 and so entry 100.
    position = angle * 100.0f + 0.5f;
  } else {
    const double turns = static_cast<double>(angle * 0.15915494f);
    // floor rounds downwards, so negative angles gain a turn: -1.0 has whole = -1, reduces to
    // about 5.283 and reads entry 528.
    const double whole = std::floor(turns);
    const float reduced =
        static_cast<float>(static_cast<double>(angle) - whole * 6.2831854820251465);
    position = reduced * 100.0f + 0.5f;
  }
  // The negated test also catches NaN, whose conversion to int would be undefined.
  if (!(position >= 0.0f)) return 0;
  if (position >= static_cast<float>(kTableSize)) return kTableSize - 1;
  return static_cast<int>(position);
}

}  // namespace

void Matrix3::SetIdentity() {
  for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

void Matrix3::Multiply(const Matrix3& other) {
  // Working from copies keeps the inputs intact while m is overwritten, even when other is this
  // matrix.
  float a[9];
  float b[9];
  for (int i = 0; i < 9; ++i) {
    a[i] = m[i];
    b[i] = other.m[i];
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      m[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}

void Matrix3::SetScale(float sx, float sy) {
  SetIdentity();
  m[0] = sx;
  m[4] = sy;
}

void Matrix3::SetUniformScale(float s) {
  SetScale(s, s);
}

void Matrix3::SetRotation(float angle) {
  SetIdentity();
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  m[0] = c;
  m[1] = s;
  m[3] = static_cast<float>(-static_cast<double>(s));
  m[4] = c;
}

void Matrix3::SetTranslation(float tx, float ty) {
  SetIdentity();
  m[6] = tx;
  m[7] = ty;
}

// The scale also acts on an earlier translation: after a move by (10, 0), PreScale(2) leaves m[6]
// at 20.
void Matrix3::PreScale(float s) {
  Matrix3 t;
  t.SetUniformScale(s);
  Multiply(t);
}

void Matrix3::PreRotate(float angle) {
  Matrix3 t;
  t.SetRotation(angle);
  Multiply(t);
}

void Matrix3::PreTranslate(float tx, float ty) {
  Matrix3 t;
  t.SetTranslation(tx, ty);
  Multiply(t);
}

float FastCos(float angle) {
  return Tables().cosine[TableIndex(angle)];
}
float FastSin(float angle) {
  return Tables().sine[TableIndex(angle)];
}
