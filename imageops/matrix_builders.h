#pragma once
// Builders of the transform matrices that WarpAffine takes. Each Post call appends its
// transform: with row vectors the new one applies after those already in m.

#include "framework/matrix3.h"

void MatrixSetIdentity(Matrix3* m);
void MatrixPostScale(Matrix3* m, float sx, float sy);
void MatrixPostScaleUniform(Matrix3* m, float s);
void MatrixPostRotate(Matrix3* m, float angle);
void MatrixPostTranslate(Matrix3* m, float tx, float ty);
