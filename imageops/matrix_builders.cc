/*
 * Each Post call builds a step matrix of its own and multiplies it onto the caller's, so call
 * order matters: scaling by 2 and then translating by 10 takes x = 3 to 16, the reverse order to
 * 26.
 */
#include "imageops/matrix_builders.h"

namespace {

// m = m x step; a null m is left alone.
void Append(Matrix3* m, const Matrix3& step) {
  if (m != nullptr) m->Multiply(step);
}

}  // namespace

void MatrixSetIdentity(Matrix3* m) {
  if (m != nullptr) m->SetIdentity();
}

void MatrixPostScale(Matrix3* m, float sx, float sy) {
  Matrix3 step;
  step.SetScale(sx, sy);
  Append(m, step);
}

void MatrixPostScaleUniform(Matrix3* m, float s) {
  Matrix3 step;
  step.SetUniformScale(s);
  Append(m, step);
}

void MatrixPostRotate(Matrix3* m, float angle) {
  Matrix3 step;
  step.SetRotation(angle);
  Append(m, step);
}

void MatrixPostTranslate(Matrix3* m, float tx, float ty) {
  Matrix3 step;
  step.SetTranslation(tx, ty);
  Append(m, step);
}
