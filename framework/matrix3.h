#pragma once
// A 3 x 3 single-precision matrix for 2-D affine transforms of row vectors, and sine and
// cosine read from 629-entry tables.
//
// A point (x, y) is the row vector (x, y, 1) and is transformed as (x, y, 1) x M, so the
// third row holds the translation and the product A x B applies A first, then B.

class Matrix3 {
 public:
  Matrix3() { SetIdentity(); }

  void SetIdentity();
  // this = this x other; other may be this matrix.
  void Multiply(const Matrix3& other);

  void SetScale(float sx, float sy);
  void SetUniformScale(float s);
  // A positive angle turns the x axis towards the y axis: (1, 0) becomes (cos a, sin a).
  void SetRotation(float angle);
  void SetTranslation(float tx, float ty);

  // this = this x (the elementary matrix): the new transform applies after this one.
  void PreScale(float s);
  void PreRotate(float angle);
  void PreTranslate(float tx, float ty);

  float m[9];  // row-major: row 0 is m[0], m[1], m[2]
};

// Table cosine and sine: the angle is reduced to 0..2 pi and the entry round(100 x angle)
// is returned, so results are quantised to the table's step of 2 pi / 628.
float FastCos(float angle);
float FastSin(float angle);
